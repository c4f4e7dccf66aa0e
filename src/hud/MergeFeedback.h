#pragma once
// MergeFeedback: what a player sees and feels at a merge, scaled by the tier it makes. It hears each merge
// as it starts (PiecesMerged) and
//   - bursts particles at the merge point as the pair meets there, more and larger the higher the new tier
//     (rank 1 for the second tier up to maxRank for the top one);
//   - floats the new tier's name up from just above the new piece, fading out over labelDuration of real
//     time; names shown at once never overlap each other or the combo (a later one gives way downwards);
//   - from the second step of a chain of merges (MergeCombo) pops up "Combo x2", "Combo x3", ..., which
//     fades out over comboFade of game time once the chain can no longer go on, and goes at once when the
//     level is won or lost and when a win piece is built, so nothing stale sits over the celebration or a
//     panel;
//   - keeps its labels off a win piece's show: no name floats up from it and, while it rises and comes back
//     to rest, no combo is up (the win piece is counted with WinPieceBuilt);
//   - shakes the picture (the main camera's draw offset only: pointer rays, the drag plane and the hammer
//     keep the camera's rest pose) by up to maxShake world units for shakeDuration of real time, and puts
//     it back exactly at rest when the shake ends, when the switch is on ("ShakeOn");
//   - sends a vibration pulse, when the switch is on ("VibrationOn").
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

struct PiecesMerged;
struct WinPieceBuilt;
class Camera;
class GameObject;
class Label;

class MergeFeedback : public Component {
  public:
    static void Describe(TypeBuilder<MergeFeedback>& t);

    Ref<GameObject> burstPrefab;  // a burst whose emitters wait to be played (playOnAwake off)
    int burstBaseCount = 10;      // particles at rank 0, per emitter of the burst
    int burstCountPerRank = 8;
    float burstSizePerRank = 0.25f;  // the burst's scale grows by this a rank, from 1
    float burstDelay = 0.1f;         // seconds of game time: the burst comes as the pair meets (MergeStaging)
    std::vector<Ref<Label>> tierLabels;  // floating names, used in turn
    float labelRise = 160.0f;            // UI units
    float labelDuration = 0.8f;          // seconds of real time
    float labelLift = 110.0f;            // UI units above the merge point: the name starts over the piece
    Ref<Label> comboText;                // "Combo xN"
    float comboFade = 0.4f;              // seconds of game time, once the chain's window has passed
    int maxRank = 5;                     // the top tier's rank
    float maxShake = 0.2f;               // world units, at maxRank
    float shakeDuration = 0.22f;         // seconds of real time
    float shakeFrequency = 14.0f;        // swings a second
    float vibrationBase = 0.3f;          // strength at rank 0
    float vibrationPerRank = 0.12f;
    int vibrationMilliseconds = 60;

    void OnPiecesMerged(const PiecesMerged& merge);
    void OnWinPieceBuilt(const WinPieceBuilt&);

    // The chain step of the last merge shown.
    int chainStep() const { return chainStep_; }
    bool isShaking() const { return shakeLeft_ > 0.0f; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Burst(const glm::vec3& at, int rank);
    void FloatLabel(size_t index, const glm::vec3& at, const std::string& text);
    void UpdateTierLabels(float dt);
    void UpdateCombo();
    void HideCombo();
    void StartShake(int rank);
    void ApplyShake(Camera& cam);

    // A floating name: where it starts in its parent, how long it has been up, and how far it has given way.
    struct Floating {
        glm::vec2 start{0.0f};
        float age = 0.0f;  // seconds of real time
        float drop = 0.0f;
        uint64_t order = 0;  // when it was shown: older names keep their place
    };

    int chainStep_ = 0;
    int showsRunning_ = 0;  // win pieces in their show, made and not yet counted
    size_t nextLabel_ = 0;
    uint64_t shown_ = 0;
    std::vector<Floating> floating_;
    float comboLastMerge_ = 0.0f;  // game time
    float comboWindow_ = 2.0f;     // the chain's window, read from the level's MergeCombo at each merge
    Ref<Camera> shakenCamera_;
    float shakeAmplitude_ = 0.0f;
    float shakeLeft_ = 0.0f;  // seconds of real time
    float shakePhase_ = 0.0f;
};

}  // namespace fl
