#pragma once
// SettingsPanel: the player's settings behind a gear button: "Music", "Sound", "Screen shake" and
// "Vibration", each on or off, and "Graphics", Auto, High or Low (GraphicsSettings.h), which the renderer
// takes at once. A sound toggle applies at once through the sound manager (when there is one);
// every toggle is stored (AudioSettings.h, FeelSettings.h) and read where it acts, so the
// choice holds for the rest of the run and after a restart. The panel shows the stored state each time it
// opens, so a menu panel and a pause panel never disagree. The buttons are wired here, not in scene data.
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class GameObject;
class Label;

class SettingsPanel : public Component {
  public:
    static void Describe(TypeBuilder<SettingsPanel>& t);

    Ref<Button> openButton;  // the gear
    Ref<GameObject> panel;   // shown by the gear, hidden by the close button
    Ref<Button> closeButton;
    Ref<Button> musicButton;
    Ref<Label> musicText;
    Ref<Button> soundButton;
    Ref<Label> soundText;
    Ref<Button> shakeButton;
    Ref<Label> shakeText;
    Ref<Button> vibrationButton;
    Ref<Label> vibrationText;
    Ref<Button> graphicsButton;
    Ref<Label> graphicsText;
    // The toggle buttons' image colour for on and off, so the state reads without the words.
    glm::vec4 onColor{0.16f, 0.51f, 0.27f, 1.0f};
    glm::vec4 offColor{0.4f, 0.41f, 0.47f, 1.0f};

    void Start() override;
    // A hidden settings control leaves its panel closed: the pause panel reopens on the gear.
    void OnDisable() override;

    void Open();
    void Close();
    void ToggleMusic();
    void ToggleSound();
    void ToggleShake();
    void ToggleVibration();
    void ToggleGraphics();  // Auto, High, Low, Auto...

  private:
    void Show();
    float vibrationFontSize_ = 0.0f;  // the label's own, kept while it shows the longer "not available" line
};

}  // namespace fl
