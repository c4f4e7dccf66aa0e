// Draws a small scene through the GLES 3 back end in a hidden window and checks pixels of the result. Needs a
// display: ctest runs it under a virtual display; elsewhere without one it is skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

constexpr int kWidth = 270, kHeight = 480;

class GlesRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // With a stencil the window's depth is one Low's cached background can be blitted into; without,
        // Xvfb gives a 32-bit one that no depth texture matches, and Low draws its copy in.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        std::string error;
        auto backend = MakeGlesBackend({}, &error);
        ASSERT_NE(backend, nullptr) << error;
        render_ = &engine_.AddService<RenderService>(engine_, std::move(backend));
    }
    void TearDown() override {
        if (render_) render_->SetBackend(nullptr);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    GameObject* Object(const char* name, const glm::vec3& at, Transform* parent = nullptr) {
        GameObject* go = engine_.CreateObject(name, parent);
        go->transform().SetPosition(at);
        return go;
    }
    MeshRenderer* Mesh(const char* name, const char* mesh, const glm::vec3& at, const glm::vec4& colour,
                       int queue = kRenderQueueGeometry) {
        auto* r = Object(name, at)->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(std::make_shared<Material>(MaterialSettings{name, colour, queue}));
        return r;
    }
    // RGBA of the pixel at screen point (x, y), origin bottom-left.
    glm::vec4 Pixel(glm::vec2 p) const {
        int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
        const uint8_t* px = &pixels_[static_cast<size_t>((y * kWidth + x) * 4)];
        return glm::vec4(px[0], px[1], px[2], px[3]) / 255.0f;
    }
    void Draw(const char* png, int frames) {
        for (int i = 0; i < frames; ++i)
            engine_.Frame(1.0f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(render_->backend().ReadPixels(w, h, pixels_));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        WritePng(std::string(FL_BINARY_DIR) + "/" + png, w, h, pixels_, nullptr);
    }

    // The main camera (camera_), looking down at the origin from behind, and a sun from the side.
    Light* CameraAndSun() {
        GameObject* cam = Object("Main Camera", {0, 6, -9});
        cam->SetTag("MainCamera");
        cam->transform().SetRotation(QuatFromEuler({30, 0, 0}));
        camera_ = cam->AddComponent<Camera>();
        camera_->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
        Light* sun = Object("Sun", {})->AddComponent<Light>();
        sun->transform().SetRotation(QuatFromEuler({60, -30, 0}));
        return sun;
    }

    void LitMeshesShadowsTransparencyEffectsAndText(QualityChoice quality, const char* png);

    Engine engine_{EngineSettings{.screenWidth = kWidth, .screenHeight = kHeight}};
    RenderService* render_ = nullptr;
    Camera* camera_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::vector<uint8_t> pixels_;
};

// The scene every tier draws: lit meshes, a shadow on the ground, glass, a line, particles and a title.
void GlesRender::LitMeshesShadowsTransparencyEffectsAndText(QualityChoice quality, const char* png) {
    render_->SetQualityChoice(quality);
    Light* sun = CameraAndSun();
    Camera* camera = camera_;

    MeshRenderer* ground = Mesh("Ground", "box", {0, -0.25f, 0}, {0.8f, 0.8f, 0.75f, 1});
    ground->transform().SetLocalScale({10, 0.5f, 10});
    ground->castShadows = false;  // it only receives them, as the game's floor
    MeshRenderer* red = Mesh("Red", "sphere", {-1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    red->transform().SetLocalScale(glm::vec3(1.5f));
    Mesh("Green", "cylinder", {1.5f, 0.5f, 0}, {0.1f, 0.8f, 0.2f, 1});
    Mesh("Torus", "torus", {0, 0.2f, -2}, {0.9f, 0.7f, 0.1f, 1});
    Mesh("Cone", "cone", {2.5f, 0.5f, 2.5f}, {0.6f, 0.2f, 0.8f, 1});
    MeshRenderer* glass = Mesh("Glass", "box", {0, 1, -3.5f}, {0.2f, 0.4f, 1, 0.4f}, kRenderQueueTransparent);
    glass->material();

    auto* line = Object("Aim", {})->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0.1f, -3}, {3, 0.1f, -3}});
    line->SetWidth(0.3f);
    line->SetColor({1, 0, 1, 1});
    auto* pop = Object("Pop", {-2, 2.5f, -1})->AddComponent<ParticleEmitter>();
    pop->palette = {{1, 0.3f, 0.3f, 1}, {1, 1, 0.3f, 1}};

    GameObject* canvas = CreateUiObject(engine_, "Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* text = CreateUiObject(engine_, "Title", &canvas->transform());
    static_cast<RectTransform&>(text->transform()).SetSizeDelta({1000, 200});
    static_cast<RectTransform&>(text->transform()).SetAnchoredPosition({0, 800});
    Label* label = text->AddComponent<Label>();
    label->SetText("<b>Flingdom</b>");
    label->SetFontSize(120);
    label->SetAlignment(TextAlignment::MiddleCenter);
    canvas->GetComponent<Canvas>()->UpdateLayout();

    Draw(png, 12);

    glm::vec4 sky = Pixel({2, kHeight - 2});
    EXPECT_NEAR(sky.b, 0.5f, 0.02f) << "the camera's background";
    glm::vec4 redPx = Pixel(glm::vec2(camera->WorldToScreenPoint(red->transform().position())));
    EXPECT_GT(redPx.r, 2 * redPx.g) << "the lit red sphere";
    EXPECT_GT(redPx.r, 0.3f);
    // Where the light through the red sphere's centre meets the ground lies in its shadow, darker than open
    // ground the same distance to the other side.
    glm::vec3 d = sun->transform().forward(), c = red->transform().position();
    glm::vec3 shadowAt = c + d * (-c.y / d.y), openAt = c - (shadowAt - c) * glm::vec3(1, 0, 1);
    glm::vec4 shade = Pixel(glm::vec2(camera->WorldToScreenPoint(shadowAt)));
    glm::vec4 open = Pixel(glm::vec2(camera->WorldToScreenPoint(openAt)));
    EXPECT_LT(shade.g, open.g * 0.8f) << "a shadow on the ground";
    glm::vec4 lineMid = Pixel(glm::vec2(camera->WorldToScreenPoint({0, 0.1f, -3})));
    EXPECT_GT(lineMid.r, 0.8f);
    EXPECT_LT(lineMid.g, 0.3f) << "the magenta line";
    int bright = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = kHeight - 60; y < kHeight; ++y)
            bright += Pixel({x, y}).r > 0.9f && Pixel({x, y}).g > 0.9f;
    EXPECT_GT(bright, 200) << "the title's glyphs";
    EXPECT_EQ(render_->lastFrame().transparent.size(), 1u);
}

TEST_F(GlesRender, LitMeshesShadowsTransparencyEffectsAndText) {
    LitMeshesShadowsTransparencyEffectsAndText(QualityChoice::High, "gles-scene.png");
    EXPECT_EQ(render_->lastFrame().quality, RenderQuality::High);
}

// Low draws the same scene (its shadow a blob), and keeps its background in a cached picture: what stands
// behind the backdrop stays hidden behind it, and a camera that moves (a shake included) redraws it.
TEST_F(GlesRender, LowDrawsTheSameSceneFromACachedBackgroundWhileTheCameraRests) {
    MeshRenderer* backdrop = Mesh("Backdrop", "box", {0, 2.5f, 9}, {0.1f, 0.9f, 0.9f, 1});
    backdrop->transform().SetLocalScale({3, 3, 0.5f});
    backdrop->castShadows = false;
    backdrop->receiveShadows = false;
    Mesh("Hidden", "sphere", {0, 2.5f, 12}, {1, 1, 0, 1});
    LitMeshesShadowsTransparencyEffectsAndText(QualityChoice::Low, "gles-scene-low.png");
    EXPECT_EQ(render_->lastFrame().quality, RenderQuality::Low);
    EXPECT_FALSE(render_->lastFrame().blobs.empty());
    const glm::vec2 at(camera_->WorldToScreenPoint(backdrop->transform().position()));
    glm::vec4 cached = Pixel(at);
    EXPECT_GT(cached.g, 0.5f);
    EXPECT_GT(cached.b, 0.5f);
    EXPECT_LT(cached.r, 0.4f) << "the backdrop, not the yellow sphere behind it";

    camera_->drawOffset = {4, 0, 0};
    Draw("gles-scene-low-shaken.png", 1);
    glm::vec4 shaken = Pixel(at);
    EXPECT_FALSE(shaken.g > 0.5f && shaken.b > 0.5f && shaken.r < 0.4f) << "the backdrop moved aside";
}

// A still scene is drawn once and then kept: the picture left on screen is the one a forced redraw gives, at
// either tier (Low's cached background included).
TEST_F(GlesRender, AKeptPictureIsTheOneARedrawGives) {
    for (QualityChoice quality : {QualityChoice::High, QualityChoice::Low}) {
        SCOPED_TRACE(QualityChoiceName(quality));
        render_->SetQualityChoice(quality);
        render_->SetSkippingUnchanged(true);
        if (!camera_) {
            CameraAndSun();
            Mesh("Ground", "box", {0, -0.25f, 0}, {0.8f, 0.8f, 0.75f, 1})
                ->transform()
                .SetLocalScale({10, 0.5f, 10});
            Mesh("Red", "sphere", {-1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
            GameObject* canvas = CreateUiObject(engine_, "Canvas");
            canvas->AddComponent<Canvas>();
            Label* label = CreateUiObject(engine_, "Title", &canvas->transform())->AddComponent<Label>();
            static_cast<RectTransform&>(label->transform()).SetSizeDelta({1000, 200});
            label->SetText("Still");
            label->SetFontSize(120);
        }
        int64_t before = render_->framesDrawn();
        Draw("gles-kept.png", 30);
        EXPECT_LE(render_->framesDrawn() - before, 2) << "a still scene is not drawn again";
        EXPECT_FALSE(render_->drewLastFrame());
        const std::vector<uint8_t> kept = pixels_;
        render_->RedrawNext();
        Draw("gles-redrawn.png", 1);
        EXPECT_TRUE(render_->drewLastFrame());
        EXPECT_TRUE(pixels_ == kept) << "the redrawn picture differs from the one kept";
    }
}

// Low copies its cached background into each frame by a blit where the window's depth allows it, and else
// draws it in from the cached colour and depth. Both give one picture: the blobs of the pieces at rest, kept
// in the cache, in their colour, and the cached depth hiding a moving piece behind the backdrop while one in
// front of it shows.
TEST_F(GlesRender, LowsDrawnBackgroundCopyGivesTheBlitsPicture) {
    render_->SetQualityChoice(QualityChoice::Low);
    CameraAndSun();
    MeshRenderer* ground = Mesh("Ground", "box", {0, -0.25f, 0}, {0.8f, 0.8f, 0.75f, 1});
    ground->transform().SetLocalScale({10, 0.5f, 10});
    ground->castShadows = false;
    MeshRenderer* backdrop = Mesh("Backdrop", "box", {0, 2.5f, 9}, {0.1f, 0.9f, 0.9f, 1});
    backdrop->transform().SetLocalScale({3, 3, 0.5f});
    backdrop->castShadows = false;
    for (float x : {-2.5f, 0.0f, 2.5f})
        Mesh("Resting", "sphere", {x, 0.6f, 0}, {0.9f, 0.5f, 0.1f, 1})
            ->transform()
            .SetLocalScale(glm::vec3(1.2f));
    MeshRenderer* behind = Mesh("Behind", "sphere", {1.5f, 2.5f, 10}, {1, 1, 0, 1});
    MeshRenderer* before = Mesh("Before", "sphere", {-1.5f, 2.5f, 7}, {0.9f, 0.1f, 0.6f, 1});
    // The two movers never rest, so they stay out of the cache; an even count of frames ends on one pose.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            float nudge = i % 2 ? 0.01f : 0.0f;
            behind->transform().SetPosition({1.5f + nudge, 2.5f, 10});
            before->transform().SetPosition({-1.5f + nudge, 2.5f, 7});
            engine_.Frame(1.0f / 60);
        }
    };

    LogCapture log;
    run(40);
    Draw("gles-low-blit.png", 0);
    for (const std::string& line : log.Texts())
        ASSERT_EQ(line.find("takes no blit"), std::string::npos) << "nothing to compare with: " << line;
    ASSERT_FALSE(render_->lastFrame().backgroundBlobs.empty()) << "the pieces at rest are in the cache";
    const std::vector<uint8_t> blitted = pixels_;

    std::string error;
    GlesSettings drawn;
    drawn.drawBackgroundCopy = true;
    auto backend = MakeGlesBackend(drawn, &error);
    ASSERT_NE(backend, nullptr) << error;
    render_->SetBackend(std::move(backend));
    run(4);  // the new back end keeps its cache from its second frame on
    Draw("gles-low-drawn.png", 0);

    int differing = 0;
    glm::ivec2 first(-1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                size_t i = static_cast<size_t>((y * kWidth + x) * 4 + c);
                if (std::abs(blitted[i] - pixels_[i]) <= 2) continue;
                if (differing++ == 0) first = {x, y};
                break;
            }
    EXPECT_EQ(differing, 0) << "pixels differ from the blit's picture, the first at " << first.x << ", "
                            << first.y << " from the top left (gles-low-blit.png, gles-low-drawn.png)";
}

// A lost GPU context takes every object the back end made; the window then makes a new back end from
// nothing. Its picture is the old one's, at either tier: the meshes' buffers, the glyph atlas and Low's
// cached background all made again.
TEST_F(GlesRender, ABackEndMadeAgainFromNothingDrawsThePictureOfBefore) {
    CameraAndSun();
    Mesh("Ground", "box", {0, -0.25f, 0}, {0.8f, 0.8f, 0.75f, 1})->transform().SetLocalScale({10, 0.5f, 10});
    Mesh("Red", "sphere", {-1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    Mesh("Backdrop", "box", {0, 2.5f, 9}, {0.1f, 0.9f, 0.9f, 1})->transform().SetLocalScale({3, 3, 0.5f});
    GameObject* canvas = CreateUiObject(engine_, "Canvas");
    canvas->AddComponent<Canvas>();
    Label* label = CreateUiObject(engine_, "Title", &canvas->transform())->AddComponent<Label>();
    static_cast<RectTransform&>(label->transform()).SetSizeDelta({1000, 200});
    label->SetText("<b>Back</b> again");
    label->SetFontSize(120);
    for (QualityChoice quality : {QualityChoice::High, QualityChoice::Low}) {
        SCOPED_TRACE(QualityChoiceName(quality));
        render_->SetQualityChoice(quality);
        Draw("gles-before-loss.png", 6);
        const std::vector<uint8_t> before = pixels_;

        render_->SetBackend(nullptr);
        std::string error;
        auto backend = MakeGlesBackend({}, &error);
        ASSERT_NE(backend, nullptr) << error;
        render_->SetBackend(std::move(backend));
        Draw("gles-after-loss.png", 1);
        EXPECT_TRUE(pixels_ == before) << "the first frame of the new back end";
        Draw("gles-after-loss.png", 5);
        EXPECT_TRUE(pixels_ == before) << "from its cached background on (Low)";
    }
}
// Low's background in play: a piece at rest that is knocked takes the picture of the pieces at rest out of
// use, and the frames start from the scenery's picture with the pieces still at rest drawn over it; the
// scenery is not drawn again, the pieces' picture is made again at most once a second, and each way the
// picture is the one a back end drawing everything gives.
TEST_F(GlesRender, LowsKnockedPieceLeavesTheSceneryKeptAndGivesTheWholeRedrawsPicture) {
    render_->SetQualityChoice(QualityChoice::Low);
    CameraAndSun();
    MeshRenderer* ground = Mesh("Ground", "box", {0, -0.25f, 0}, {0.8f, 0.8f, 0.75f, 1});
    ground->transform().SetLocalScale({10, 0.5f, 10});
    ground->castShadows = false;
    std::vector<MeshRenderer*> pieces;
    for (float x : {-2.5f, 0.0f, 2.5f})
        pieces.push_back(Mesh("Piece", "sphere", {x, 0.6f, 0}, {0.9f, 0.5f, 0.1f, 1}));
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c]) > 2) {
                    ++n;
                    break;
                }
        return n;
    };

    engine_.Frame(1.0f / 60);
    const RenderBackend::Made first = render_->backend().made();
    Draw("gles-low-rested.png", 40);
    const RenderBackend::Made rested = render_->backend().made();
    ASSERT_EQ(rested.sceneryPictures - first.sceneryPictures, 1);
    ASSERT_EQ(rested.restingPictures - first.restingPictures, 1)
        << "the pieces at rest kept over the scenery";
    // A piece knocked every quarter second for three seconds, each in turn, which comes to rest half a second
    // later where it was knocked to: the pieces at rest change four times a second.
    for (int knock = 0; knock < 12; ++knock) {
        Transform& t = pieces[static_cast<size_t>(knock % 3)]->transform();
        t.SetPosition(t.position() + glm::vec3(knock % 2 ? 0.05f : -0.05f, 0, 0));
        Draw("gles-low-knocked.png", 15);
    }
    EXPECT_EQ(render_->backend().made().sceneryPictures, rested.sceneryPictures) << "the scenery drawn again";
    EXPECT_LE(render_->backend().made().restingPictures - rested.restingPictures, 3)
        << "more than one a second";
    pieces[0]->transform().SetPosition({-2.4f, 0.6f, 0});
    Draw("gles-low-knocked.png", 1);
    const std::vector<uint8_t> knocked = pixels_;

    std::string error;
    render_->SetBackend(MakeGlesBackend({}, &error));
    Draw("gles-low-whole.png", 1);  // a back end with nothing kept draws everything
    const std::vector<uint8_t> whole = pixels_;
    EXPECT_EQ(differing(knocked, whole), 0) << "gles-low-knocked.png against gles-low-whole.png";
    Draw("gles-low-kept-again.png", 40);
    EXPECT_EQ(render_->backend().made().restingPictures, 1);
    EXPECT_EQ(differing(pixels_, whole), 0) << "gles-low-kept-again.png against gles-low-whole.png";
}

// What a frame in play may use first (a tier's draw states, the cached background, glass, effects, UI of
// each texture kind, a template's mesh) is made when the scene loads: frames in play then make nothing, at
// High, after Auto's step down to Low, and for any number of copies of a template. A back end that was not
// prepared makes them in play, which is what the count sees.
TEST_F(GlesRender, FirstUsesAreMadeAtTheSceneLoadAndNoneInPlay) {
    RegisterRenderTypes(TypeRegistry::Global());  // for Instantiate
    CameraAndSun();
    MeshRenderer* ground = Mesh("Ground", "box", {0, -0.25f, 0}, {0.8f, 0.8f, 0.75f, 1});
    ground->transform().SetLocalScale({10, 0.5f, 10});
    ground->castShadows = false;
    Mesh("Resting", "sphere", {-1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    MeshRenderer* piece = Mesh("Piece", "cone", {1.5f, 0.5f, 0}, {0.1f, 0.8f, 0.2f, 1});
    piece->gameObject().SetActive(false);  // a template: copied in play, never drawn itself
    GameObject* canvas = CreateUiObject(engine_, "Canvas");
    canvas->AddComponent<Canvas>();
    Label* label = CreateUiObject(engine_, "Title", &canvas->transform())->AddComponent<Label>();
    static_cast<RectTransform&>(label->transform()).SetSizeDelta({1000, 200});
    label->SetText("Play");
    label->SetFontSize(120);

    // Play: the template copied five times, glass and a burst of particles shown, a line drawn, panels of
    // plain colour opened; Auto finds the frames slow and steps down to Low, whose pieces come to rest.
    auto play = [&] {
        std::vector<GameObject*> spawned;
        for (int i = 0; i < 200; ++i) {
            if (i % 20 == 0 && spawned.size() < 5) {
                GameObject* copy = engine_.Instantiate(piece->gameObject());
                copy->transform().SetPosition({1.5f - static_cast<float>(spawned.size()), 0.5f, 1});
                copy->SetActive(true);
                spawned.push_back(copy);
            }
            if (i == 40) Mesh("Glass", "box", {0, 1, -3.5f}, {0.2f, 0.4f, 1, 0.4f}, kRenderQueueTransparent);
            if (i == 60) {
                auto* pop = Object("Pop", {-2, 2.5f, -1})->AddComponent<ParticleEmitter>();
                pop->Play();
                auto* line = Object("Aim", {})->AddComponent<LineRenderer>();
                line->SetPositions({{-3, 0.1f, -3}, {3, 0.1f, -3}});
            }
            if (i == 80) {
                GameObject* panel = CreateUiObject(engine_, "Panel", &canvas->transform());
                static_cast<RectTransform&>(panel->transform()).SetSizeDelta({400, 300});
                panel->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
            }
            engine_.Frame(1.0f / 60);
            render_->FrameShown(40, 1);
        }
        for (GameObject* copy : spawned)
            engine_.Destroy(copy);
        engine_.Frame(1.0f / 60);
    };

    render_->SetQualityChoice(QualityChoice::Auto);
    render_->OnSceneLoaded(engine_.activeScene());
    engine_.Frame(1.0f / 60);
    const RenderBackend::Made loaded = render_->backend().made();
    EXPECT_GE(loaded.meshes, 3) << "the box, the sphere and the template's cone";
    EXPECT_GT(loaded.drawStates, 10);
    play();
    ASSERT_EQ(render_->quality(), RenderQuality::Low) << "Auto stepped down in play";
    EXPECT_EQ(render_->backend().made().meshes, loaded.meshes) << "a mesh was made in play";
    EXPECT_EQ(render_->backend().made().drawStates, loaded.drawStates)
        << "a draw state was first used in play";

    std::string error;
    render_->SetBackend(MakeGlesBackend({}, &error));
    engine_.Frame(1.0f / 60);
    const RenderBackend::Made unprepared = render_->backend().made();
    play();
    EXPECT_EQ(render_->backend().made().meshes, unprepared.meshes + 1) << "the template's cone, once";
    EXPECT_GT(render_->backend().made().drawStates, unprepared.drawStates) << "the cached background's";
}

}  // namespace
}  // namespace fl::test
