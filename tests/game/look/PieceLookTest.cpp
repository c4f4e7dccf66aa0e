// The pieces' looks as the data composes them: each fills its collider sphere, so what touches looks like
// it touches, and neighbouring tiers differ in lightness, so the chain reads without telling colours apart:
// in the mesh's own colours, and by at least 15 CIE L* units on the tiers' pictures (data/sprites, drawn
// lit by tools/tier_icons), which is what a player sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "../support/GameWorld.h"
#include "hud/TierChain.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteCache.h"

namespace fl::test {
namespace {

struct LookFigures {
    float radius = 0;     // the collider's
    float reach = 0;      // farthest point of the look from the piece's centre
    float height = 0;     // the look's extent along its up axis
    float lightness = 0;  // mean luminance over the look's surface
};

LookFigures Measure(GameWorld& world, const std::string& tier) {
    LookFigures f;
    Ref<GameObject> piece;
    auto* loader = world.engine.GetService<DataLoader>();
    EXPECT_TRUE(loader && loader->GetTemplate("pieces/" + tier, piece).ok() && piece);
    if (!piece) return f;
    auto* collider = piece->GetComponent<SphereCollider>();
    Transform* look = piece->transform().Find("Look");
    auto* renderer = look ? look->gameObject().GetComponent<MeshRenderer>() : nullptr;
    EXPECT_TRUE(collider && renderer && renderer->mesh()) << "a sphere collider and one composed look";
    if (!collider || !renderer || !renderer->mesh()) return f;
    f.radius = collider->radius();
    const Mesh& mesh = *renderer->mesh();
    glm::mat4 toPiece = look->localMatrix();
    for (const Vertex& v : mesh.vertices)
        f.reach = std::max(f.reach, glm::length(glm::vec3(toPiece * glm::vec4(v.position, 1.0f))));
    f.height = mesh.bounds().max.y - mesh.bounds().min.y;
    glm::vec4 tint = renderer->sharedMaterial() ? renderer->sharedMaterial()->color() : glm::vec4(1.0f);
    float area = 0, sum = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        float s = glm::length(glm::cross(b.position - a.position, c.position - a.position));
        glm::vec3 rgb = glm::vec3((a.color + b.color + c.color) / 3.0f * tint);
        area += s;
        sum += s * glm::dot(rgb, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    }
    f.lightness = area > 0 ? sum / area : 0;
    return f;
}

// The mean CIE L* (D65 white) over a picture's pixels, each weighted by how opaque it is.
float MeanLightness(const TextureImage& picture) {
    auto linear = [](uint8_t v) {
        float c = static_cast<float>(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto lStar = [](float y) {
        return y > 216.0f / 24389.0f ? 116.0f * std::cbrt(y) - 16.0f : y * 24389.0f / 27.0f;
    };
    double sum = 0, weight = 0;
    for (size_t i = 0; i < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height); ++i) {
        const uint8_t* p = picture.pixels + 4 * i;
        float y = 0.2126f * linear(p[0]) + 0.7152f * linear(p[1]) + 0.0722f * linear(p[2]);
        float alpha = static_cast<float>(p[3]) / 255.0f;
        sum += alpha * lStar(y);
        weight += alpha;
    }
    return weight > 0 ? static_cast<float>(sum / weight) : 0.0f;
}

TEST(PieceLook, EachTierFillsItsSphereAndNeighboursDifferInLightness) {
    GameWorld world;
    ASSERT_TRUE(world.Ready());
    const char* tiers[] = {"stone", "hut", "house", "tower", "keep", "castle"};
    LookFigures previous;
    for (const char* tier : tiers) {
        SCOPED_TRACE(tier);
        LookFigures f = Measure(world, tier);
        ASSERT_GT(f.radius, 0.0f);
        EXPECT_GT(f.reach, 0.93f * f.radius) << "the look stops short of where the piece touches";
        EXPECT_LT(f.reach, 1.1f * f.radius) << "the look reaches through what it touches";
        EXPECT_GT(f.height, 1.6f * f.radius) << "the look fills its sphere from top to bottom";
        if (previous.radius > 0) {
            EXPECT_GT(std::abs(f.lightness - previous.lightness), 0.12f)
                << "lightness " << f.lightness << " against " << previous.lightness << " of the tier before";
        }
        previous = f;
    }

    SpriteCache sprites(std::string(FL_SOURCE_DIR) + "/data/sprites");
    float previousLightness = -1.0f;
    for (const char* tier : {"Stone", "Hut", "House", "Tower", "Keep", "Castle"}) {
        SCOPED_TRACE(tier);
        const TextureImage* picture = sprites.Get(TierIconSprite(tier));
        ASSERT_TRUE(picture) << "run tools/tier_icons";
        float lightness = MeanLightness(*picture);
        if (previousLightness >= 0.0f) {
            EXPECT_GE(std::abs(lightness - previousLightness), 15.0f)
                << "L* " << lightness << " on the picture against " << previousLightness
                << " of the tier before";
        }
        previousLightness = lightness;
    }
}

}  // namespace
}  // namespace fl::test
