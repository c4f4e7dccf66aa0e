#pragma once
// WinResultsPanel: what the win panel says about the win, filled each time the panel is shown. The level's
// name, its stars filling one by one (a chime each, on real time: the game is frozen behind the panel), the
// coins earned, this win's time or moves left beside the best, and "New best!" when it beat one. Its Replay
// and Menu buttons first save the next level as Next would, so that leaving through them keeps the progress;
// Replay then plays this level again through the retry's interstitial, Menu goes to the main menu.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Image;
class Label;

class WinResultsPanel : public Component {
  public:
    static void Describe(TypeBuilder<WinResultsPanel>& t);

    std::vector<Ref<Image>> stars;  // left to right
    Ref<Label> nameText;
    Ref<Label> coinsText;
    Ref<Label> resultText;
    Ref<Label> bestText;
    Ref<GameObject> newBest;
    Ref<Button> replayButton;
    Ref<Button> menuButton;
    glm::vec4 emptyStarColor{0.78f, 0.76f, 0.72f, 1.0f};
    glm::vec4 starColor{1.0f, 0.8f, 0.16f, 1.0f};
    float firstStarDelay = 0.5f;  // seconds of real time after the panel shows: its pop-in is over
    float starInterval = 0.35f;

    void Awake() override;
    void OnEnable() override;

    // Saves the next level, then plays this one again or goes to the menu.
    void Replay();
    void Menu();

    int starsShown() const { return starsShown_; }

  private:
    void Fill();
    Routine FillStars(int count);
    void SaveNextLevel();

    int starsShown_ = 0;
};

}  // namespace fl
