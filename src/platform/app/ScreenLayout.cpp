#include "platform/app/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/Label.h"

namespace fl {
namespace {

// Recurses to the root first, so names join from the root down.
std::string PathOf(const Transform& t) {
    return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name() : t.gameObject().name();
}

nlohmann::json Colour(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

std::string ScreenLayoutJson(Engine& engine, const RenderFrame& frame) {
    const float height = static_cast<float>(frame.screenHeight);
    // Screen pixels run up from the bottom-left; the picture's rows run down from the top.
    auto box = [&](glm::vec2 min, glm::vec2 max) {
        return nlohmann::json{min.x, height - max.y, max.x, height - min.y};
    };
    nlohmann::json labels = nlohmann::json::array();
    for (const DrawnLabel& drawn : frame.drawnLabels) {
        nlohmann::json glyphs = nlohmann::json::array();
        for (uint32_t i = drawn.firstGlyph; i < drawn.firstGlyph + drawn.glyphCount; ++i) {
            const DrawnGlyph& g = frame.drawnGlyphs[i];
            glyphs.push_back({{"box", box(g.min, g.max)}, {"color", Colour(g.color)}});
        }
        nlohmann::json label = {{"path", PathOf(drawn.label->transform())},
                                {"text", drawn.label->plainText()},
                                {"box", box(drawn.min, drawn.max)},
                                {"glyphs", std::move(glyphs)}};
        if (drawn.plate.a > 0.0f)
            label["plate"] = {{"box", box(drawn.plateMin, drawn.plateMax)}, {"color", Colour(drawn.plate)}};
        labels.push_back(std::move(label));
    }

    nlohmann::json spheres = nlohmann::json::array();
    nlohmann::json lines = nlohmann::json::array();
    // A world point's pixel in the picture, or nothing behind the camera.
    auto pixel = [&](const glm::vec3& p, glm::vec2& out) {
        glm::vec4 clip = frame.view.viewProjection * glm::vec4(p, 1.0f);
        if (clip.w <= 1e-6f) return false;
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        out = {(ndc.x * 0.5f + 0.5f) * static_cast<float>(frame.screenWidth), (0.5f - ndc.y * 0.5f) * height};
        return true;
    };
    if (frame.view.hasCamera) {
        for (LineRenderer* line : engine.FindObjectsOfType<LineRenderer>()) {
            if (!line->isActiveAndEnabled()) continue;
            nlohmann::json points = nlohmann::json::array();
            glm::vec2 at;
            for (const glm::vec3& p : line->DrawnPositions())
                if (pixel(p, at)) points.push_back({at.x, at.y});
            glm::vec4 tint = line->sharedMaterial() ? line->sharedMaterial()->color() : glm::vec4(1.0f);
            lines.push_back({{"path", PathOf(line->transform())},
                             {"points", std::move(points)},
                             {"onTop", line->drawnOnTop},
                             {"color", Colour(line->startColor * tint)}});
        }
        // Every sphere, its collider on or not: a piece that a merge has claimed (its collider off) is still
        // on the screen, and a check of what the player sees must find it.
        for (SphereCollider* sphere : engine.FindObjectsOfType<SphereCollider>(true)) {
            const Transform& t = sphere->transform();
            glm::vec3 scale = glm::abs(t.lossyScale());
            float radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
            glm::vec4 eye = frame.view.view * glm::vec4(t.TransformPoint(sphere->center()), 1.0f);
            glm::vec4 clip = frame.view.projection * eye;
            float depth = -eye.z;  // the eye looks down -z
            if (std::abs(clip.w) < 1e-6f) continue;
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            glm::vec2 centre((ndc.x * 0.5f + 0.5f) * static_cast<float>(frame.screenWidth),
                             (0.5f - ndc.y * 0.5f) * height);
            float pixels = radius * frame.view.projection[1][1] * 0.5f * height / std::max(depth, 1e-6f);
            spheres.push_back({{"name", sphere->gameObject().name()},
                               {"path", PathOf(t)},
                               {"centre", {centre.x, centre.y}},
                               {"radius", pixels},
                               {"depth", depth},
                               {"colliderOn", sphere->isActiveAndEnabled()},
                               {"active", sphere->gameObject().activeInHierarchy()}});
        }
    }
    nlohmann::json out = {{"width", frame.screenWidth},
                          {"height", frame.screenHeight},
                          {"labels", std::move(labels)},
                          {"spheres", std::move(spheres)},
                          {"lines", std::move(lines)}};
    return out.dump(1);
}

}  // namespace fl
