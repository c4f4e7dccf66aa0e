#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "ads/Age.h"
#include "game/support/GameWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace fl::test {
namespace {

// The menu's age panel: a slider from 0 to 100 and its label, with the router already in the run.
struct AgeWorld : AdsWorld {
    MultipleAdsManager& router;
    GameObject* panel = nullptr;
    Slider* slider = nullptr;
    Label* label = nullptr;
    Ref<Age> gate;

    // A negative age stores nothing, which stands for a first run; void() gives both branches of
    // the conditional the same type.
    explicit AgeWorld(int storedAge = -1)
        : router((storedAge >= 0 ? StoreAge(storedAge) : void(), MakeRouter())) {
        panel = CreateUiObject(engine, "AgePanel");
        // Kept inactive while it is put together, so that Age does not wake before its slider and
        // label are assigned.
        panel->SetActive(false);
        GameObject* s = CreateUiObject(engine, "Slider", &panel->transform());
        slider = s->AddComponent<Slider>();
        slider->SetMaxValue(100.0f);
        label = CreateUiObject(engine, "AgeText", &panel->transform())->AddComponent<Label>();
        Age* age = panel->AddComponent<Age>();
        age->age = slider;
        age->ageText = label;
        // Tests read this Ref as a bool to learn whether the component still exists, which a raw
        // pointer could not tell them.
        gate = age;
        panel->SetActive(true);
        Frames(1);
    }
};

TEST(AgeGate, FirstRunShowsThePanelAndTheLabelFollowsTheSlider) {
    AgeWorld w;
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Age not yet confirmed. Showing Age Panel."));
    EXPECT_TRUE(w.gate);
    EXPECT_EQ(w.label->text(), "0");
    w.slider->SetValue(18.0f);
    EXPECT_EQ(w.label->text(), "18");
    w.slider->SetValue(17.9f);
    EXPECT_EQ(w.label->text(), "17.9");
    EXPECT_EQ(w.admob().initializeCalls, 0) << "no ads before an age is given";
}

TEST(AgeGate, ConfirmIgnoresZeroAndStoresWholeYears) {
    AgeWorld w;
    w.gate->Confirm();  // slider at 0
    w.Frames(1);
    EXPECT_FALSE(Prefs::HasKey(Age::AgeKey));
    EXPECT_TRUE(w.gate) << "the panel stays";

    w.slider->SetValue(17.9f);
    w.gate->Confirm();
    // Cut down, not rounded: 17.9 becomes 17, where rounding would give 18. The default of -1
    // exposes a missing key.
    EXPECT_EQ(Prefs::GetInt(Age::AgeKey, -1), 17);
    EXPECT_EQ(w.admob().initializeCalls, 1) << "the ads start";
    // The panel is switched off within Confirm, but `gate` is checked for emptiness only after the
    // next frame.
    EXPECT_FALSE(w.panel->activeSelf());
    w.Frames(1);
    EXPECT_FALSE(w.gate) << "and the panel is gone";
}

// The shipped menu on a first run: Confirm stays unusable while the slider gives no age, so a press at 0 is
// visibly refused rather than silently ignored, and comes back as soon as there is an age.
TEST(AgeGate, TheMenusConfirmIsUsableExactlyWhileTheSliderGivesAnAge) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(1));
    auto* confirm = world.Get<Button>("Canvas/AgePanel/Box/Confirm");
    auto* slider = world.Get<Slider>("Canvas/AgePanel/Box/Slider");
    ASSERT_TRUE(confirm && slider);
    EXPECT_FALSE(confirm->IsInteractable());
    ASSERT_TRUE(world.Click("Canvas/AgePanel/Box/Confirm"));
    EXPECT_FALSE(Prefs::HasKey(Age::AgeKey));
    slider->SetValue(12.0f);
    EXPECT_TRUE(confirm->IsInteractable());
    slider->SetValue(0.0f);
    EXPECT_FALSE(confirm->IsInteractable());
    slider->SetValue(30.0f);
    ASSERT_TRUE(world.Click("Canvas/AgePanel/Box/Confirm"));
    EXPECT_EQ(Prefs::GetInt(Age::AgeKey, -1), 30);
}

TEST(AgeGate, StoredAgeStartsAdsAndRemovesThePanelUnseen) {
    AgeWorld w(30);
    EXPECT_EQ(w.admob().initializeCalls, 1);
    EXPECT_FALSE(w.gate);
    EXPECT_FALSE(w.log.Contains(LogLevel::Info, "Age not yet confirmed. Showing Age Panel."));
}

TEST(AgeGate, WithoutARouterTheAgeIsStillStored) {
    AdsWorld w;
    GameObject* panel = CreateUiObject(w.engine, "AgePanel");
    panel->SetActive(false);
    Age* age = panel->AddComponent<Age>();
    Slider* slider = CreateUiObject(w.engine, "Slider", &panel->transform())->AddComponent<Slider>();
    slider->SetMaxValue(100.0f);
    age->age = slider;
    // ageText is left unset here, so waking and moving the slider must also work without a label.
    panel->SetActive(true);
    w.Frames(1);
    slider->SetValue(40.0f);
    age->Confirm();
    EXPECT_EQ(Prefs::GetInt(Age::AgeKey, -1), 40);
    EXPECT_TRUE(w.log.Contains(LogLevel::Warning, "Age: no ad router is registered; ads are not started."));
}

}  // namespace
}  // namespace fl::test
