#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ads/AdsService.h"
#include "platform/core/Engine.h"
#include "platform/core/LiveList.h"
#include "platform/core/Transform.h"
#include "platform/render/AdOverlayBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/UiBuilder.h"

namespace fl {
namespace {

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

struct Candidate {
    const Mesh* mesh;
    const Material* material;
    int queue;
    float distance;
    MeshInstance instance;
    bool castShadows;
    bool receiveShadows;
    bool background;
    bool resting;  // Low: a caster at rest
    bool visible;
    Bounds bounds;  // in the world
};

using Planes = std::array<glm::vec4, 6>;

// The frustum's planes from a view-projection matrix, pointing inwards.
Planes FrustumPlanes(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    Planes p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& plane : p)
        plane /= glm::length(glm::vec3(plane));
    return p;
}

// World-space box of a local box under `model`.
Bounds WorldBounds(const Bounds& local, const glm::mat4& model) {
    glm::vec3 centre = glm::vec3(model * glm::vec4(local.center(), 1.0f));
    glm::vec3 e = local.extents();
    glm::mat3 a(model);
    glm::vec3 extent = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
    return {centre - extent, centre + extent};
}

bool Inside(const Planes& planes, const Bounds& b) {
    glm::vec3 c = b.center(), e = b.extents();
    for (const glm::vec4& p : planes) {
        float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

bool SameBatch(const MeshBatch& b, const Candidate& c) {
    return b.mesh == c.mesh && b.material == c.material;
}

void AppendBatched(RenderFrame& f, std::vector<MeshBatch>& out, const Candidate& c) {
    if (out.empty() || !SameBatch(out.back(), c) ||
        out.back().first + out.back().count != static_cast<uint32_t>(f.instances.size()))
        out.push_back({c.mesh, c.material, static_cast<uint32_t>(f.instances.size()), 0});
    f.instances.push_back(c.instance);
    ++out.back().count;
}

void Quad(std::vector<EffectVertex>& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
          const glm::vec3& d, const glm::vec4& ca, const glm::vec4& cb, const glm::vec2 uv[4]) {
    // a-b-c-d around the quad; two triangles.
    out.push_back({a, uv[0], ca});
    out.push_back({b, uv[1], cb});
    out.push_back({c, uv[2], cb});
    out.push_back({a, uv[0], ca});
    out.push_back({c, uv[2], cb});
    out.push_back({d, uv[3], ca});
}

// One ribbon along the line's points: `grow` widens it on each side, `flat` (when set) colours all of it.
// With a dash pattern only the dashes are drawn, each cut where it starts and ends along the line.
void BuildRibbon(const LineRenderer& line, const std::vector<glm::vec3>& pts, float total,
                 const glm::vec3& eye, float grow, const glm::vec4* flat, const glm::vec4& tint,
                 std::vector<EffectVertex>& out) {
    const glm::vec2 uv[4] = {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}};
    auto width = [&](float t) {
        return (line.startWidth + (line.endWidth - line.startWidth) * t) * 0.5f + grow;
    };
    auto colour = [&](float t) {
        return flat ? *flat : (line.startColor + (line.endColor - line.startColor) * t) * tint;
    };
    bool dashed = line.dashLength > 0.0f && line.gapLength > 0.0f;
    float period = line.dashLength + line.gapLength;
    float shift = dashed ? std::fmod(line.dashOffset, period) : 0.0f;
    float along = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i) {
        glm::vec3 a = pts[i - 1], b = pts[i];
        glm::vec3 dir = b - a;
        float len = glm::length(dir);
        if (len < 1e-6f) continue;
        float from = along;
        along += len;
        // The ribbon's side is across the segment and across the view, so it always faces the camera.
        glm::vec3 side = glm::cross(dir / len, glm::normalize(eye - (a + b) * 0.5f));
        if (glm::length(side) < 1e-6f) continue;
        side = glm::normalize(side);
        auto piece = [&](float d0, float d1) {  // distances along the whole line, inside this segment
            glm::vec3 p0 = a + dir * ((d0 - from) / len), p1 = a + dir * ((d1 - from) / len);
            float t0 = total > 0 ? d0 / total : 0.0f, t1 = total > 0 ? d1 / total : 1.0f;
            glm::vec3 s0 = side * width(t0), s1 = side * width(t1);
            Quad(out, p0 - s0, p1 - s1, p1 + s1, p0 + s0, colour(t0), colour(t1), uv);
        };
        if (!dashed) {
            piece(from, along);
            continue;
        }
        for (float d = std::floor((from - shift) / period) * period + shift; d < along; d += period) {
            float d0 = std::max(d, from), d1 = std::min(d + line.dashLength, along);
            if (d1 > d0) piece(d0, d1);
        }
    }
}

void BuildLine(const LineRenderer& line, const glm::vec3& eye, RenderFrame& f) {
    std::vector<glm::vec3> pts = line.DrawnPositions();
    if (pts.size() < 2) return;
    glm::vec4 tint = line.sharedMaterial() ? line.sharedMaterial()->color() : glm::vec4(1.0f);
    float total = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i)
        total += glm::length(pts[i] - pts[i - 1]);
    // The outline goes first, so the line itself is blended over it.
    std::vector<EffectVertex>& out = line.drawnOnTop ? f.onTopEffects : f.effects;
    if (line.outlineWidth > 0.0f)
        BuildRibbon(line, pts, total, eye, line.outlineWidth, &line.outlineColor, tint, out);
    BuildRibbon(line, pts, total, eye, 0.0f, nullptr, tint, out);
}

void BuildParticles(const ParticleEmitter& e, const glm::mat4& view, RenderFrame& f) {
    // The camera's right and up axes in world space, from the rows of the view matrix.
    glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::vec2 round[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Paper is solid to its edges: every corner reads as the middle of the soft disc.
    const glm::vec2 solid[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    const glm::vec2* uv = e.paper ? solid : round;
    for (const Particle& p : e.particles()) {
        float h = e.SizeOf(p) * 0.5f;
        glm::vec4 c = e.ColorOf(p);
        if (h <= 0.0f || c.a <= 0.0f) continue;
        glm::vec3 r = right * h, u = up * h;
        if (e.paper) {
            // A strip turned by its angle, narrowing as it flips edge-on.
            float a = glm::radians(p.angle);
            float ca = std::cos(a), sa = std::sin(a);
            float flutter = 0.3f + 0.7f * std::fabs(std::cos(a * 1.7f));
            r = (right * ca + up * sa) * h * flutter;
            u = (up * ca - right * sa) * h * 0.6f;
        }
        Quad(f.effects, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, c, c,
             uv);
    }
}

void FitShadow(RenderFrame& f, const Bounds& casters, const Light& light) {
    glm::vec3 centre = casters.center();
    float radius = std::max(glm::length(casters.extents()), 0.5f);
    glm::vec3 dir = f.light.direction;
    glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    f.light.shadowViewProjection = proj * view;
    f.light.shadows = light.shadows;
}

// Low's shadows: a soft dark disc on the ground under each caster of a piece's size, where its shadow's
// middle would fall. The ground under a caster is the highest flat shadow receiver (opaque, casting none)
// below it; a caster over none, or too large to read as a blob, gets none. The disc fades and widens with
// height.
void BuildBlobShadows(const std::vector<Candidate>& candidates,
                      std::vector<Candidate>::const_iterator opaqueEnd, const LightData& light,
                      RenderFrame& f) {
    constexpr float kLargest = 2.0f;  // half the footprint, world units
    constexpr float kFlat = 1.5f;     // a receiver at most this tall is ground
    constexpr float kLift = 0.02f;    // above the ground, so the disc never fights it for depth
    constexpr float kFadeHeight = 6.0f;
    const glm::vec3 dir = light.direction;
    if (dir.y > -0.1f) return;  // a sun at the horizon casts no blob
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto c = candidates.begin(); c != opaqueEnd; ++c) {
        if (!c->castShadows) continue;
        glm::vec3 e = c->bounds.extents();
        float radius = std::max(e.x, e.z);
        if (radius > kLargest) continue;
        glm::vec3 centre = c->bounds.center();
        float bottom = c->bounds.min.y;
        bool found = false;
        float ground = 0.0f;
        for (auto r = candidates.begin(); r != opaqueEnd; ++r) {
            const Bounds& b = r->bounds;
            if (r->castShadows || !r->receiveShadows || b.max.y - b.min.y > kFlat) continue;
            if (b.max.y > bottom + 0.05f || (found && b.max.y <= ground)) continue;
            if (centre.x < b.min.x || centre.x > b.max.x || centre.z < b.min.z || centre.z > b.max.z)
                continue;
            ground = b.max.y;
            found = true;
        }
        if (!found) continue;
        float height = std::max(bottom - ground, 0.0f);
        float fade = std::clamp(1.0f - height / kFadeHeight, 0.25f, 1.0f);
        glm::vec3 at = centre + dir * ((ground - centre.y) / dir.y);
        at.y = ground + kLift;
        float r = radius * 1.2f * (1.0f + 0.1f * height);
        glm::vec4 colour(0.0f, 0.0f, 0.0f, light.shadowStrength * 0.7f * fade);
        glm::vec3 x(r, 0, 0), z(0, 0, r);
        Quad(c->resting ? f.backgroundBlobs : f.blobs, at - x - z, at + x - z, at + x + z, at - x + z, colour,
             colour, uv);
    }
}

}  // namespace

void BuildScene(Engine& engine, RenderFrame& f) {
    f.screenWidth = engine.screenWidth();
    f.screenHeight = engine.screenHeight();
    f.screenInsets = engine.screenInsets();
    f.time = engine.time().unscaledTime;
    Camera* cam = Camera::main();
    if (!cam)
        for (Camera* c : LiveList<Camera>::Items())
            if (&c->engine() == &engine) {
                cam = c;
                break;
            }
    if (!cam) return;
    ViewData& v = f.view;
    v.hasCamera = true;
    v.view = cam->drawnWorldToCameraMatrix();
    v.projection = cam->projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.cameraPosition = cam->transform().position() + cam->drawOffset;
    v.clearColor = cam->backgroundColor;
    v.fogStart = cam->fogStart;
    v.fogEnd = cam->fogEnd;

    Light* light = Light::main();
    if (light) {
        f.light.direction = glm::normalize(light->transform().forward());
        f.light.color = glm::vec3(light->color) * light->intensity;
        f.light.ambient = glm::vec3(light->ambientColor);
        f.light.shadowStrength = light->shadowStrength;
    } else {
        f.light.color = glm::vec3(0.0f);
        f.light.ambient = glm::vec3(1.0f);
    }

    const bool low = f.quality == RenderQuality::Low;
    // Frames in a row with one pose and colour before Low keeps a caster in the background.
    constexpr int kRestingFrames = 30;
    Planes planes = FrustumPlanes(v.viewProjection);
    glm::vec3 forward = cam->transform().forward();
    static thread_local std::vector<Candidate> candidates;
    candidates.clear();
    Bounds casterBounds;
    bool anyCaster = false;
    for (MeshRenderer* r : LiveList<MeshRenderer>::Items()) {
        if (&r->engine() != &engine) continue;
        const MeshPtr& mesh = r->mesh();
        if (!mesh) continue;
        ++f.stats.meshRenderers;
        const Material* mat = r->sharedMaterial() ? r->sharedMaterial().get() : &DefaultMaterial();
        const glm::mat4 model = r->transform().localToWorldMatrix();
        const bool resting = r->NoteDrawn(model, mat->color()) >= kRestingFrames;
        Candidate c{mesh.get(),
                    mat,
                    mat->renderQueue(),
                    0.0f,
                    {model, mat->color()},
                    r->castShadows && !mat->transparent(),
                    r->receiveShadows && !mat->transparent(),
                    false,
                    false,
                    true,
                    WorldBounds(mesh->bounds(), model)};
        // Low has no shadow map, so every opaque surface that casts no shadow looks the same from frame to
        // frame, and so does a caster at rest with its blob: both are kept with the background.
        c.background = !mat->transparent() && !c.castShadows && (low || !c.receiveShadows);
        c.resting = low && c.castShadows && resting;
        const Bounds& wb = c.bounds;
        c.visible = Inside(planes, wb);
        if (!c.visible) ++f.stats.culled;
        if (!c.visible && !c.castShadows) continue;
        c.distance = glm::dot(wb.center() - v.cameraPosition, forward);
        if (c.castShadows) {
            casterBounds =
                anyCaster ? Bounds{glm::min(casterBounds.min, wb.min), glm::max(casterBounds.max, wb.max)}
                          : wb;
            anyCaster = true;
        }
        candidates.push_back(c);
    }

    auto byKey = [](const Candidate& a, const Candidate& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    };
    auto split = std::partition(candidates.begin(), candidates.end(),
                                [](const Candidate& c) { return c.queue < kRenderQueueTransparent; });
    std::sort(candidates.begin(), split, byKey);
    std::sort(split, candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (auto it = candidates.begin(); it != split; ++it)
        if (it->visible && !it->background && !it->resting) AppendBatched(f, f.opaque, *it);
    for (auto it = candidates.begin(); it != split; ++it)
        if (it->visible && it->background) AppendBatched(f, f.background, *it);
    for (auto it = candidates.begin(); it != split; ++it)
        if (it->visible && it->resting) AppendBatched(f, f.resting, *it);
    for (auto it = split; it != candidates.end(); ++it)
        if (it->visible) AppendBatched(f, f.transparent, *it);
    if (light && light->shadows && anyCaster && low) {
        BuildBlobShadows(candidates, split, f.light, f);
    } else if (light && light->shadows && anyCaster) {
        for (auto it = candidates.begin(); it != split; ++it)
            if (it->castShadows) AppendBatched(f, f.shadowCasters, *it);
        FitShadow(f, casterBounds, *light);
    }

    for (LineRenderer* line : LiveList<LineRenderer>::Items())
        if (&line->engine() == &engine) BuildLine(*line, v.cameraPosition, f);
    for (ParticleEmitter* e : LiveList<ParticleEmitter>::Items())
        if (&e->engine() == &engine) BuildParticles(*e, v.view, f);
}

FrameBuilder::FrameBuilder(FontCache& fonts, SpriteCache& sprites)
    : ui_(std::make_unique<UiBuilder>(fonts, sprites)),
      ads_(std::make_unique<AdOverlayBuilder>(fonts, sprites)) {}
FrameBuilder::~FrameBuilder() = default;

void FrameBuilder::Build(Engine& engine, RenderFrame& frame) {
    frame.Clear();
    BuildScene(engine, frame);
    ui_->Build(engine, frame);
    if (AdsService* ads = engine.GetService<AdsService>()) ads_->Build(ads->display(), frame);
}

void RenderFrame::Clear() {
    view = {};
    light = {};
    instances.clear();
    opaque.clear();
    background.clear();
    resting.clear();
    blobs.clear();
    backgroundBlobs.clear();
    transparent.clear();
    shadowCasters.clear();
    effects.clear();
    onTopEffects.clear();
    uiVertices.clear();
    uiIndices.clear();
    uiBatches.clear();
    textures.clear();
    stats = {};
    drawnLabels.clear();
    drawnGlyphs.clear();
}

}  // namespace fl
