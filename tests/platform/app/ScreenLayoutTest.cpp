#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/ScreenLayout.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

// A 540 x 960 screen (the 1080 x 1920 canvas at half size) and a camera at (0, 0, -10) looking along +z.
struct LayoutScene {
    // The render service is built from engine, so engine must be declared before it.
    Engine engine{EngineSettings{.screenWidth = 540, .screenHeight = 960}};
    RenderService& render = engine.AddService<RenderService>(engine, nullptr);
    LayoutScene() {
        engine.AddService<PhysicsWorld>();
        GameObject* camera = engine.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetPosition({0, 0, -10});
        camera->AddComponent<Camera>();
    }
    // The radius in the world is 0.5 times the scale: scale 2 gives a sphere of radius 1.
    GameObject* Sphere(const char* name, glm::vec3 at, float scale) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(at);
        go->transform().SetLocalScale(glm::vec3(scale));
        go->AddComponent<SphereCollider>()->SetRadius(0.5f);
        return go;
    }
    // The order matters: labels are drawn from the rectangles the canvases have just computed, and
    // lastFrame holds what OnRender produced. Calling these directly, without Engine::Frame, lets
    // no game time pass.
    nlohmann::json Layout() {
        for (Canvas* c : engine.FindObjectsOfType<Canvas>())
            c->UpdateLayout();
        render.OnRender();
        return nlohmann::json::parse(ScreenLayoutJson(engine, render.lastFrame()));
    }
};

TEST(ScreenLayout, SpheresAreWhereTheCameraSeesThemInThePicturesPixels) {
    LayoutScene s;
    s.Sphere("Middle", {0, 0, 0}, 2.0f);  // radius 1, 10 units ahead
    s.Sphere("UpRight", {2, 3, 0}, 1.0f);
    s.Sphere("Hidden", {0, 0, 0}, 1.0f)->SetActive(false);
    s.Sphere("Claimed", {0, 0, 0}, 1.0f)->GetComponent<SphereCollider>()->SetEnabled(false);
    nlohmann::json layout = s.Layout();
    EXPECT_EQ(layout["width"], 540);
    EXPECT_EQ(layout["height"], 960);
    std::map<std::string, nlohmann::json> byName;
    for (const nlohmann::json& sphere : layout["spheres"])
        byName[sphere["name"]] = sphere;
    ASSERT_EQ(byName.size(), 4u) << "every sphere, its collider on or not: " << layout.dump();
    const nlohmann::json& middle = byName["Middle"];
    const nlohmann::json& upRight = byName["UpRight"];
    EXPECT_EQ(middle["colliderOn"], true);
    EXPECT_EQ(middle["active"], true);
    EXPECT_EQ(byName["Claimed"]["colliderOn"], false);
    EXPECT_EQ(byName["Claimed"]["active"], true);
    EXPECT_EQ(byName["Hidden"]["colliderOn"], false);
    EXPECT_EQ(byName["Hidden"]["active"], false);
    EXPECT_NEAR(middle["centre"][0].get<double>(), 270, 0.01);
    EXPECT_NEAR(middle["centre"][1].get<double>(), 480, 0.01);
    EXPECT_NEAR(middle["depth"].get<double>(), 10, 1e-4);
    // 1 unit at 10 units' depth under a 60 degree vertical field of view, 960 pixels high.
    EXPECT_NEAR(middle["radius"].get<double>(), 480 / std::tan(M_PI / 6) / 10, 0.01);
    // Up in the world is up the picture: its rows run down from the top.
    EXPECT_GT(upRight["centre"][0].get<double>(), 270);
    EXPECT_LT(upRight["centre"][1].get<double>(), 480);
    EXPECT_NEAR(upRight["radius"].get<double>(), middle["radius"].get<double>() / 2, 0.01);
}

TEST(ScreenLayout, LabelsAsDrawnWithTheirLinesGlyphsInkAndPlate) {
    LayoutScene s;
    GameObject* canvas = CreateUiObject(s.engine, "Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* hint = CreateUiObject(s.engine, "Hint", &canvas->transform());
    auto& rect = static_cast<RectTransform&>(hint->transform());
    // In canvas units; on this screen the rectangle is 400 by 50 pixels.
    rect.SetSizeDelta({800, 100});
    rect.SetAnchoredPosition({0, 800});  // 400 pixels above the middle: near the top of the picture
    auto* label = hint->AddComponent<Label>();
    // The tags are markup, not text: what is drawn is "Pull back", with "back" in red.
    label->SetText("Pull <color=#FF0000>back</color>");
    label->SetAlignment(TextAlignment::MiddleCenter);
    label->backdrop = {0, 0, 0, 0.8f};
    // The group's alpha multiplies that of everything in it: the plate's 0.8 becomes 0.4 and the
    // ink's 1 becomes 0.5.
    hint->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* empty = CreateUiObject(s.engine, "Empty", &canvas->transform());
    empty->AddComponent<Label>();  // draws nothing

    EXPECT_TRUE(s.Layout()["labels"].empty()) << "labels are recorded only when asked";
    // Recording has to be on before the frame is rendered, hence a second call to Layout.
    s.render.SetRecordingLabels(true);
    nlohmann::json layout = s.Layout();
    ASSERT_EQ(layout["labels"].size(), 1u) << layout.dump();
    const nlohmann::json& drawn = layout["labels"][0];
    EXPECT_EQ(drawn["path"], "Canvas/Hint");
    EXPECT_EQ(drawn["text"], "Pull back");
    // The box is left, top, right, bottom, so 1 and 3 are its upper and lower edges.
    const nlohmann::json& box = drawn["box"];
    EXPECT_LT(box[1].get<double>(), 80 - 5);  // the lines' middle is 80 pixels down from the top
    EXPECT_GT(box[3].get<double>(), 80 + 5);
    // The rectangle reaches 25 pixels below its middle at row 80, to row 105; one more pixel is
    // allowed for rounding.
    EXPECT_LT(box[3].get<double>(), 80 + 25 + 1);  // within the label's 50-pixel-high rectangle
    const nlohmann::json& plate = drawn["plate"]["box"];
    for (int i : {0, 1})
        EXPECT_LT(plate[i].get<double>(), box[i].get<double>()) << "the plate reaches round the lines";
    for (int i : {2, 3})
        EXPECT_GT(plate[i].get<double>(), box[i].get<double>()) << "the plate reaches round the lines";
    EXPECT_NEAR(drawn["plate"]["color"][3].get<double>(), 0.4, 1e-4) << "the plate fades with the label";
    const nlohmann::json& glyphs = drawn["glyphs"];
    ASSERT_EQ(glyphs.size(), 8u) << "one a letter, none for the space";
    // Exact equality works because 0, 0.5 and 1 have exact binary forms; the plate's 0.4 has none
    // and needs a tolerance.
    EXPECT_EQ(glyphs[0]["color"], nlohmann::json({1.0, 1.0, 1.0, 0.5}));
    // Glyph 4 is the "b" of "back": the four letters of "Pull" are 0 to 3, and the space takes no
    // number.
    EXPECT_EQ(glyphs[4]["color"], nlohmann::json({1.0, 0.0, 0.0, 0.5})) << "the colour tag's ink";
    for (const nlohmann::json& g : glyphs) {
        // Two pixels of slack, as a glyph's own box may stand slightly outside the lines' box.
        EXPECT_GE(g["box"][0].get<double>(), box[0].get<double>() - 2);
        EXPECT_LE(g["box"][2].get<double>(), box[2].get<double>() + 2);
    }
    EXPECT_LT(glyphs[0]["box"][0].get<double>(), glyphs[7]["box"][0].get<double>()) << "left to right";
}

}  // namespace
}  // namespace fl::test
