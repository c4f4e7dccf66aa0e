#include "settings/SettingsPanel.h"

#include <string>

#include "audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Haptics.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "settings/AudioSettings.h"
#include "settings/FeelSettings.h"
#include "settings/GraphicsSettings.h"

namespace fl {

namespace {

// Label and button are handled separately, so a switch with only one of them still shows its
// state.
void ShowSwitch(const Ref<Button>& button, const Ref<Label>& text, const char* what, bool on,
                const glm::vec4& onColor, const glm::vec4& offColor) {
    if (text) text->SetText(std::string(what) + (on ? ": On" : ": Off"));
    if (!button) return;
    if (Image* image = button->gameObject().GetComponent<Image>()) image->SetColor(on ? onColor : offColor);
}

}  // namespace

// The strings are the names by which methods and fields are known outside the code, so renaming
// one breaks whatever refers to it.
void SettingsPanel::Describe(TypeBuilder<SettingsPanel>& t) {
    t.Method("Open", &SettingsPanel::Open);
    t.Method("Close", &SettingsPanel::Close);
    t.Method("ToggleMusic", &SettingsPanel::ToggleMusic);
    t.Method("ToggleSound", &SettingsPanel::ToggleSound);
    t.Method("ToggleShake", &SettingsPanel::ToggleShake);
    t.Method("ToggleVibration", &SettingsPanel::ToggleVibration);
    t.Method("ToggleGraphics", &SettingsPanel::ToggleGraphics);
    t.Field("openButton", &SettingsPanel::openButton);
    t.Field("panel", &SettingsPanel::panel);
    t.Field("closeButton", &SettingsPanel::closeButton);
    t.Field("musicButton", &SettingsPanel::musicButton);
    t.Field("musicText", &SettingsPanel::musicText);
    t.Field("soundButton", &SettingsPanel::soundButton);
    t.Field("soundText", &SettingsPanel::soundText);
    t.Field("shakeButton", &SettingsPanel::shakeButton);
    t.Field("shakeText", &SettingsPanel::shakeText);
    t.Field("vibrationButton", &SettingsPanel::vibrationButton);
    t.Field("vibrationText", &SettingsPanel::vibrationText);
    t.Field("graphicsButton", &SettingsPanel::graphicsButton);
    t.Field("graphicsText", &SettingsPanel::graphicsText);
    t.Field("onColor", &SettingsPanel::onColor);
    t.Field("offColor", &SettingsPanel::offColor);
}

void SettingsPanel::Start() {
    BindClick(openButton, *this, &SettingsPanel::Open);
    BindClick(closeButton, *this, &SettingsPanel::Close);
    BindClick(musicButton, *this, &SettingsPanel::ToggleMusic);
    BindClick(soundButton, *this, &SettingsPanel::ToggleSound);
    BindClick(shakeButton, *this, &SettingsPanel::ToggleShake);
    BindClick(vibrationButton, *this, &SettingsPanel::ToggleVibration);
    BindClick(graphicsButton, *this, &SettingsPanel::ToggleGraphics);
    Show();
}

// Keeps the panel object from staying open once the component that controls it is disabled.
void SettingsPanel::OnDisable() {
    Close();
}

void SettingsPanel::Open() {
    // Refreshed before it appears, as settings may have changed while the panel was closed.
    Show();
    if (panel) panel->SetActive(true);
}

void SettingsPanel::Close() {
    if (panel) panel->SetActive(false);
}

void SettingsPanel::ToggleMusic() {
    const bool on = !AudioSettings::MusicOn();
    AudioSettings::SetMusicOn(on);
    // The stored value alone does not reach a running sound manager, so it is told directly;
    // without one, only the setting changes.
    if (SoundManager::Instance) SoundManager::Instance->SetMusicOn(on);
    Show();
}

void SettingsPanel::ToggleSound() {
    const bool on = !AudioSettings::SoundOn();
    AudioSettings::SetSoundOn(on);
    if (SoundManager::Instance) SoundManager::Instance->SetSoundOn(on);
    Show();
}

void SettingsPanel::ToggleShake() {
    // Nothing else is notified here, so whatever shakes the camera has to read the setting itself.
    FeelSettings::SetShakeOn(!FeelSettings::ShakeOn());
    Show();
}

void SettingsPanel::ToggleVibration() {
    FeelSettings::SetVibrationOn(!FeelSettings::VibrationOn());
    Show();
}

void SettingsPanel::ToggleGraphics() {
    // An unreadable stored number counts as Auto, so a stored 7 moves on to High and is saved as
    // 1.
    GraphicsSettings::SetQuality(engine(), GraphicsSettings::Next(GraphicsSettings::Quality()));
    Show();
}

void SettingsPanel::Show() {
    ShowSwitch(musicButton, musicText, "Music", AudioSettings::MusicOn(), onColor, offColor);
    ShowSwitch(soundButton, soundText, "Sound", AudioSettings::SoundOn(), onColor, offColor);
    ShowSwitch(shakeButton, shakeText, "Screen shake", FeelSettings::ShakeOn(), onColor, offColor);
    ShowSwitch(vibrationButton, vibrationText, "Vibration", FeelSettings::VibrationOn(), onColor, offColor);
    // The switch keeps its stored value for a device that has a vibrator; this one says it has none, in a
    // smaller type so that the line fits the row.
    const Haptics* haptics = Haptics::Current();
    const bool none = haptics && !haptics->available();
    if (vibrationText) {
        if (vibrationFontSize_ <= 0.0f) vibrationFontSize_ = vibrationText->fontSize();
        vibrationText->SetFontSize(none ? vibrationFontSize_ * 0.6f : vibrationFontSize_);
        if (none) vibrationText->SetText("Vibration: not available on this device");
    }
    if (none && vibrationButton)
        if (Image* image = vibrationButton->gameObject().GetComponent<Image>()) image->SetColor(offColor);
    if (graphicsText)
        graphicsText->SetText(std::string("Graphics: ") + QualityChoiceName(GraphicsSettings::Quality()));
}

}  // namespace fl
