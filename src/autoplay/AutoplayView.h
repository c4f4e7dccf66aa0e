#pragma once
// What the autoplay bot sees of the running game: the game's components and the platform's (transforms,
// bodies, colliders, UI) read through their own classes, so that a renamed field breaks the build rather
// than a run. A snapshot is valid for the frame it was taken in: its object pointers are not kept across
// frames.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace fl {

class Collider;
class Engine;
class GameObject;

// One piece in the play area: a live object with an enabled MergeOnContact that is neither queue slot.
struct PieceView {
    GameObject* object = nullptr;
    uint64_t id = 0;
    std::string tier;  // the object's name without "(Clone)", trimmed
    int rank = -1;     // place in the tier chain, 0 for the lowest launchable tier; -1 when not in the chain
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float radius = 0.5f;
    float mass = 1.0f;
    bool kinematic = false;
    bool merging = false;  // claimed by a merge that is under way
};

struct SlingshotView {
    bool present = false;
    bool holding = false;  // a piece is assigned
    bool dragging = false;
    glm::vec3 rest{0.0f};  // the rest point (middle of the fork tips)
    float maxStretch = 2.0f;
    float shootForce = 30.0f;
};

// The level scene: rules, play state, the queue, the board and the controls the bot can press.
struct LevelView {
    bool present = false;  // the scene has a LevelManager
    uint64_t id = 0;       // of the LevelManager: a reloaded level has a new one
    std::string title;
    bool timed = false;
    float timeLimit = 0.0f;
    float elapsed = 0.0f;
    bool movesLimited = false;
    int movesLeft = 0;
    int winPieces = 0;
    int winPiecesRequired = 1;
    int freeSmash = 0, freeSwap = 0, freeDrop = 0;  // free uses left of the power-ups the level offers
    int coins = 0;
    bool paused = false;
    bool gameOver = false;  // the game-over countdown runs or the level is lost
    bool smashActive = false;
    uint32_t ballLayer = ~0u;              // the layers the hammer's ray sees
    const Collider* dangerZone = nullptr;  // the trigger whose pieces start the countdown
    float stuckHeight = 7.0f;              // a piece resting above this starts the countdown
    bool winShown = false;
    bool freeDropPending = false;

    GameObject* objectivePanel = nullptr;
    GameObject* closeObjective = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* resumeButton = nullptr;
    GameObject* menuButton = nullptr;
    GameObject* gameOverPanel = nullptr;
    GameObject* retryButton = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* nextButton = nullptr;
    GameObject* smashButton = nullptr;
    GameObject* swapButton = nullptr;
    GameObject* freeDropButton = nullptr;
    GameObject* skipButton = nullptr;
    GameObject* adConsentPanel = nullptr;  // the question before a power-up's rewarded ad
    GameObject* adConsentWatch = nullptr;
    GameObject* continueButton = nullptr;  // the game-over panel's rewarded Continue, when offered
    GameObject* continuePrompt = nullptr;  // "Tap to continue" after it was granted
    bool continueRefused = false;          // the panel says no ad can be shown

    SlingshotView slingshot;
    std::optional<PieceView> current;  // on the slingshot
    std::optional<PieceView> next;     // the preview
    std::vector<PieceView> board;
    std::vector<std::string> tiers;  // the chain from the lowest launchable tier up to the win piece
};

// The screens before a level: the age prompt, the menu.
struct MenuView {
    GameObject* agePanel = nullptr;  // an Age prompt that is on screen
    GameObject* playButton = nullptr;
};

class AutoplayView {
  public:
    explicit AutoplayView(Engine& engine) : engine_(engine) {}

    LevelView ReadLevel() const;
    MenuView ReadMenu() const;

  private:
    // The scene's component of exactly type T (the persistent scene's too), an active one first.
    template <class T>
    const T* Find() const;

    Engine& engine_;
};

// Whether the object is on screen and can be pressed: active in the hierarchy, and interactable when it is a
// control.
bool Pressable(const GameObject* object);

}  // namespace fl
