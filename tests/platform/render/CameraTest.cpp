/*
 * Checks the camera's conversions between world space, screen pixels and clip space, and how the
 * main camera is looked up. The tests place cameras in an engine of their own through MakeCamera
 * and compare results with hand-worked values or with the camera's other conversions. Screen
 * points hold pixels in x and y, counted from the bottom left, and the depth along the forward
 * axis in z. The engine has to outlive the camera pointers, as their objects are created in it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/render/Camera.h"

namespace fl::test {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The default tag is the one Camera::main() looks for, so a test that wants a camera passed over
// must name another tag.
Camera* MakeCamera(Engine& engine, const glm::vec3& position, const glm::vec3& euler,
                   const std::string& tag = "MainCamera") {
    GameObject* go = engine.CreateObject("Camera");
    go->SetTag(tag);
    go->transform().SetPosition(position);
    go->transform().SetRotation(QuatFromEuler(euler));
    return go->AddComponent<Camera>();
}

TEST(Camera, ScreenAndWorldPointsRoundTripForAnyPose) {
    Engine engine({.screenWidth = 540, .screenHeight = 960});
    Camera* cam = MakeCamera(engine, {1, 8, -12}, {35, 10, 0});
    cam->fieldOfView = 50;
    // Two opposite screen corners and a point inside, at depths from 0.5 to 20, so an error that
    // vanishes at the centre or at one depth still shows.
    for (glm::vec3 screen : {glm::vec3(0, 0, 5), glm::vec3(540, 960, 20), glm::vec3(100, 700, 0.5f)}) {
        glm::vec3 world = cam->ScreenToWorldPoint(screen);
        ExpectNear(cam->WorldToScreenPoint(world), screen);
        // The depth is measured along the forward axis.
        EXPECT_NEAR(glm::dot(world - cam->transform().position(), cam->transform().forward()), screen.z,
                    1e-3f);
    }
}

TEST(Camera, ScreenAxesFollowTheCameraAndOriginIsBottomLeft) {
    Engine engine({.screenWidth = 400, .screenHeight = 800});
    Camera* cam = MakeCamera(engine, {0, 0, 0}, {0, 0, 0});
    ExpectNear(cam->ScreenToWorldPoint({200, 400, 10}), {0, 0, 10});
    glm::vec3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 10});
    EXPECT_LT(bottomLeft.x, 0);
    EXPECT_LT(bottomLeft.y, 0);
    // The vertical field of view spans the screen height.
    float half = 10 * std::tan(glm::radians(30.0f));
    // With tan 30° = 0.577, half is 5.77 at depth 10. The aspect is 400 / 800 = 0.5, so the right
    // edge below lies at x = 2.89.
    ExpectNear(cam->ScreenToWorldPoint({200, 800, 10}), {0, half, 10});
    ExpectNear(cam->ScreenToWorldPoint({400, 400, 10}), {half * 0.5f, 0, 10});
    // A point behind the camera has a negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0);
}

TEST(Camera, RayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    Engine engine;
    Camera* cam = MakeCamera(engine, {0, 5, -10}, {20, 0, 0});
    cam->nearClipPlane = 0.5f;
    Ray ray = cam->ScreenPointToRay({120, 300, 0});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The projection on the forward axis is compared, not the distance: an off-centre ray starts
    // on the near plane but farther than 0.5 from the camera.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), 0.5f, 1e-4f);
    glm::vec3 far = cam->ScreenToWorldPoint({120, 300, 40});
    glm::vec3 toFar = glm::normalize(far - ray.origin);
    ExpectNear(toFar, ray.direction);
    // The centre ray is the forward axis.
    ExpectNear(cam->ScreenPointToRay({270, 480, 0}).direction, cam->transform().forward());
}

TEST(Camera, ADrawOffsetMovesOnlyThePictureNeverThePointerRays) {
    Engine engine({.screenWidth = 540, .screenHeight = 960});
    Camera* cam = MakeCamera(engine, {0, 18, -17}, {45, 0, 0});
    Ray before = cam->ScreenPointToRay({200, 300, 0});
    glm::vec3 screen = cam->WorldToScreenPoint({1, 0, 2});
    cam->drawOffset = {0.05f, -0.03f, 0.02f};
    Ray during = cam->ScreenPointToRay({200, 300, 0});
    ExpectNear(during.origin, before.origin, 1e-6f);
    ExpectNear(during.direction, before.direction, 1e-6f);
    ExpectNear(cam->WorldToScreenPoint({1, 0, 2}), screen, 1e-4f);
    // Drawn from the moved pose: a point moved with the camera lands where the point did at rest.
    glm::vec4 atRest = cam->worldToCameraMatrix() * glm::vec4(1, 0, 2, 1);
    glm::vec4 drawn = cam->drawnWorldToCameraMatrix() * glm::vec4(glm::vec3(1, 0, 2) + cam->drawOffset, 1);
    ExpectNear(glm::vec3(drawn), glm::vec3(atRest), 1e-5f);
    cam->drawOffset = glm::vec3(0.0f);
    EXPECT_EQ(cam->drawnWorldToCameraMatrix(), cam->worldToCameraMatrix());
}

TEST(Camera, ProjectionAgreesWithScreenConversion) {
    Engine engine({.screenWidth = 540, .screenHeight = 960});
    Camera* cam = MakeCamera(engine, {2, 3, -7}, {15, -30, 0});
    glm::vec3 world{1, 0.5f, 2};
    glm::vec4 clip = cam->viewProjectionMatrix() * glm::vec4(world, 1);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    glm::vec3 screen = cam->WorldToScreenPoint(world);
    // Maps -1..1 to pixels by half the screen size: ndc.x = 0 gives 270 of 540. Y needs no flip
    // because both count upwards.
    EXPECT_NEAR((ndc.x + 1) * 270, screen.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 480, screen.y, 1e-2f);
    EXPECT_GT(clip.w, 0) << "points in front have positive w";
}

TEST(Camera, FollowsTheScreenSize) {
    Engine engine({.screenWidth = 540, .screenHeight = 960});
    Camera* cam = MakeCamera(engine, {0, 0, 0}, {0, 0, 0});
    engine.SetScreenSize(1080, 1920);
    // Point 540, 960 was the top right corner at the old size and is the centre at the new one.
    // The aspect stays 540 / 960 = 1080 / 1920 = 0.5625.
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 3}), {0, 0, 3});
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
}

TEST(Camera, MainIsTheFirstLiveCameraTaggedMainCamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera(engine, {}, {}, "Untagged");
    Camera* first = MakeCamera(engine, {}, {});
    Camera* second = MakeCamera(engine, {}, {});
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << other->name() << " is not tagged";
    // Switched on again before it is destroyed, so the null below comes from the destruction;
    // first is still disabled.
    second->gameObject().SetActive(true);
    engine.Destroy(&second->gameObject());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(Camera::main(), nullptr);
    {
        // A camera of another engine is never the main one of this one.
        Engine inner;
        MakeCamera(inner, {}, {});
        // main() goes by the current engine, whose one tagged camera left is disabled; the live
        // one in inner must not be found.
        engine.MakeCurrent();
        EXPECT_EQ(Camera::main(), nullptr);
        inner.MakeCurrent();
    }
}

}  // namespace
}  // namespace fl::test
