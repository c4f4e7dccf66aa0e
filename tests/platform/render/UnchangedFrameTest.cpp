// A still screen is built each frame but drawn only when what it would draw changes: a tween, a press or a
// routine brings the drawing back on the frame it changes something, and nothing else does. And a panel that
// opens in play finds its glyphs already in the atlas, rasterised when its scene loaded.
#include <gtest/gtest.h>

#include "../ui/UiWorld.h"
#include "platform/core/Routine.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTweens.h"

namespace fl::test {
namespace {

class CountingBackend : public RenderBackend {
  public:
    int draws = 0;
    void Draw(RenderFrame& frame) override {
        ++draws;
        frame.stats.drawCalls = CountDrawCalls(frame);
    }
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
};

// Writes its label once, after a wait.
class LateWriter : public Component {
  public:
    Label* label = nullptr;
    void Start() override { StartRoutine(WriteLater()); }
    Routine WriteLater() {
        co_await WaitForSeconds(0.5f);
        label->SetText("Go");
    }
};

struct StillScreen {
    UiWorld w;
    CountingBackend* backend = new CountingBackend;
    RenderService& render =
        w.engine.AddService<RenderService>(w.engine, std::unique_ptr<RenderBackend>(backend));
    RectTransform& canvas = w.MakeCanvas();
    int clicks = 0;
    Button& button = w.MakeButton("Play", canvas, clicks);  // at the screen's centre
    Label& label = *w.MakeBox("Title", canvas, {0, 400}).gameObject().AddComponent<Label>();

    StillScreen() {
        label.SetText("Ready");
        button.SetTargetGraphic(button.gameObject().GetComponent<Image>());
        render.SetSkippingUnchanged(true);
    }
    // Frames run and how many of them were drawn.
    int DrawnOf(int frames) {
        int before = backend->draws;
        for (int i = 0; i < frames; ++i)
            w.Frame();
        return backend->draws - before;
    }
};

TEST(UnchangedFrame, AStillScreenIsDrawnOnceUntilATweenMovesIt) {
    StillScreen s;
    EXPECT_EQ(s.DrawnOf(30), 1);
    EXPECT_TRUE(s.render.lastFrame().stats.drawCalls > 0) << "a skipped frame reports the picture it keeps";
    EXPECT_FALSE(s.render.drewLastFrame());

    FadeTo(s.label, 0.0f, 0.25f);  // 15 frames
    EXPECT_EQ(s.DrawnOf(1), 1);
    EXPECT_EQ(s.DrawnOf(14), 14);
    EXPECT_EQ(s.DrawnOf(30), 0) << "the tween ended: the faded picture stays";

    s.render.RedrawNext();
    EXPECT_EQ(s.DrawnOf(2), 1);
}

TEST(UnchangedFrame, APressAndItsReleaseAreDrawnAndTheHoldIsNot) {
    StillScreen s;
    s.DrawnOf(5);
    int before = s.backend->draws;
    s.w.Press(glm::vec2(270, 480));
    EXPECT_EQ(s.backend->draws - before, 1) << "the pressed button is drawn tinted";
    EXPECT_EQ(s.DrawnOf(20), 0);
    before = s.backend->draws;
    s.w.Release(glm::vec2(270, 480));
    EXPECT_EQ(s.backend->draws - before, 1);
    EXPECT_EQ(s.clicks, 1);
}

TEST(UnchangedFrame, ARoutineThatWritesALabelIsDrawnOnTheFrameItWrites) {
    StillScreen s;
    LateWriter* writer = s.canvas.gameObject().AddComponent<LateWriter>();
    writer->label = &s.label;
    EXPECT_EQ(s.DrawnOf(29), 1);
    EXPECT_EQ(s.label.text(), "Ready");
    int drawn = 0, frames = 0;
    while (s.label.text() == "Ready" && frames < 10) {
        drawn += s.DrawnOf(1);
        ++frames;
    }
    EXPECT_EQ(s.label.text(), "Go");
    EXPECT_EQ(drawn, 1) << "drawn on the frame the text changed, not before";
    EXPECT_EQ(s.DrawnOf(30), 0);
}

// A scene's labels have their glyphs in the atlas once it is loaded, those of its hidden panels too: the
// panel that opens in play rasterises nothing new.
TEST(UnchangedFrame, AHiddenPanelsTextIsRasterisedWhenTheSceneLoads) {
    StillScreen s;
    RectTransform& panel = s.w.MakeBox("WinPanel", s.canvas, {0, 0}, {900, 600});
    Label* title = s.w.MakeBox("Title", panel).gameObject().AddComponent<Label>();
    title->SetText("Level complete! 3 stars, 120 coins");
    title->SetFontSize(90);
    panel.gameObject().SetActive(false);
    s.render.OnSceneLoaded(s.w.engine.activeScene());
    s.DrawnOf(1);
    uint64_t rasterised = s.render.fonts().rasterised();
    panel.gameObject().SetActive(true);
    EXPECT_EQ(s.DrawnOf(1), 1);
    EXPECT_EQ(s.render.fonts().rasterised(), rasterised) << "the panel's glyphs were rasterised as it opened";
}

}  // namespace
}  // namespace fl::test
