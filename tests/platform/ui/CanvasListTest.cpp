#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/ScreenSpace.h"

namespace fl::test {
namespace {

// The UI system reaches its canvases through the list they keep themselves on rather than by searching the
// scene: every way a canvas comes and goes must reach that list.
struct Canvases : UiWorld {
    Canvases() {
        engine.SetSceneList({{"First", ""}, {"Second", ""}},
                            [](Engine&, const SceneEntry&, Scene&) { return Status::Ok(); });
        EXPECT_TRUE(engine.LoadSceneNow(0).ok());
    }
    std::string Top() const {
        std::vector<Canvas*> found;
        UiSystem::TopCanvasesInDrawOrder(engine, found);
        std::string names;
        for (Canvas* c : found)
            names += (names.empty() ? "" : " ") + c->gameObject().name();
        return names;
    }
};

TEST(CanvasList, FollowsCanvasesAsTheyComeAndGo) {
    Canvases w;
    RectTransform& kept = w.MakeCanvas("Kept");
    RectTransform& panel = w.MakeCanvas("Panel", -1);
    EXPECT_EQ(w.Top(), "Panel Kept");

    panel.gameObject().SetActive(false);
    EXPECT_EQ(w.Top(), "Kept");
    panel.gameObject().SetActive(true);
    panel.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(w.Top(), "Kept");
    panel.GetComponent<Canvas>()->SetEnabled(true);

    // A canvas inside another sorts with its top canvas and is not one itself.
    w.MakeBox("Inner", kept).gameObject().AddComponent<Canvas>();
    EXPECT_EQ(w.Top(), "Panel Kept");

    // Destroyed: gone at once, though its memory lasts to the frame's end.
    w.engine.Destroy(&panel.gameObject());
    EXPECT_EQ(w.Top(), "Kept");
    w.Frame();
    EXPECT_EQ(w.Top(), "Kept");

    // Across a scene load only the canvas kept across loads stays; the scene's own go with it.
    w.MakeCanvas("OfTheScene");
    w.engine.DontDestroyOnLoad(kept.gameObject());
    ASSERT_TRUE(w.engine.LoadSceneNow(1).ok());
    EXPECT_EQ(w.Top(), "Kept");
    int clicks = 0;
    Button& button = w.MakeButton("Button", kept, clicks);
    w.Click(ScreenCenter(w.Rect(button.gameObject())));
    EXPECT_EQ(clicks, 1);

    // Another engine's canvases are its own.
    UiWorld other;
    other.MakeCanvas("Elsewhere");
    EXPECT_EQ(w.Top(), "Kept");
}

}  // namespace
}  // namespace fl::test
