/*
 * Checks that a button's bound calls, which name a method by text, run before listeners added in
 * code and stay when those are removed. A click looks up the registered type on the target object
 * and calls the method, which notes its turn in a shared list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/ScreenSpace.h"

namespace fl::test {
namespace {

class Target : public Component {
  public:
    std::vector<std::string>* order = nullptr;
    // The name given here must match the call's `method` text below.
    static void Describe(TypeBuilder<Target>& t) { t.Method("Hit", &Target::Hit); }
    void Hit() { order->push_back("bound"); }
};

TEST(ButtonBinding, BoundCallsRunFirstAndSurviveRemoveAllListeners) {
    UiWorld w;
    TypeRegistry::Global().Register<Target>("TestTarget");
    RectTransform& canvas = w.MakeCanvas();
    int clicks = 0;
    Button& button = w.MakeButton("Button", canvas, clicks);
    std::vector<std::string> order;
    auto* target = w.engine.CreateObject("Target")->AddComponent<Target>();
    // Set before any click, since Hit uses the pointer without checking it.
    target->order = &order;
    PersistentCall call;
    call.target.Reset(&target->gameObject());
    call.type = "TestTarget";
    call.method = "Hit";
    button.boundCalls.push_back(call);
    button.onClick().AddListener([&order] { order.push_back("runtime"); });
    w.Frame();

    glm::vec2 at = ScreenCenter(static_cast<RectTransform&>(button.transform()));
    w.Click(at);
    EXPECT_EQ(order, (std::vector<std::string>{"bound", "runtime"}));
    button.onClick().RemoveAllListeners();
    w.Click(at);
    EXPECT_EQ(order, (std::vector<std::string>{"bound", "runtime", "bound"}));
}

}  // namespace
}  // namespace fl::test
