#include "platform/render/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace fl {
namespace {

constexpr int kDrawnSize = 128;

// Signed distance from a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(glm::vec2 p, glm::vec2 halfSize, float radius) {
    glm::vec2 q = glm::abs(p) - halfSize + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Signed distance from a five-pointed star centred at the origin with a tip along +y: `radius` to the tips,
// `inner` the depth of the notches between them as a share of it (0.4 to 0.6 looks like a star).
float StarDistance(glm::vec2 p, float radius, float inner) {
    const glm::vec2 k1(0.809016994f, -0.587785252f);
    const glm::vec2 k2(-k1.x, k1.y);
    p.x = std::fabs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::fabs(p.x);
    p.y -= radius;
    glm::vec2 ba = inner * glm::vec2(-k1.y, k1.x) - glm::vec2(0.0f, 1.0f);
    float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, radius);
    float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side >= 0.0f ? 1.0f : -1.0f);
}

struct Drawn {
    int width = kDrawnSize, height = kDrawnSize;
    int sliceBorder = 0;
    // Colour at a texel's centre, measured from the image's centre in texels.
    std::function<glm::vec4(glm::vec2)> shade;
};

// Every shape is white (tinted by the image's colour) except the coin, which carries its own colours.
bool DrawnSprite(const std::string& name, Drawn& d) {
    const float half = kDrawnSize * 0.5f;
    auto white = [](float alpha) { return glm::vec4(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)); };
    if (name == "circle" || name == "ring") {
        float inner = name == "ring" ? 0.7f * half : 0.0f;
        d.shade = [=](glm::vec2 p) {
            float r = glm::length(p);
            return white(std::clamp(half - r, 0.0f, 1.0f) *
                         (inner > 0 ? std::clamp(r - inner, 0.0f, 1.0f) : 1.0f));
        };
    } else if (name == "rounded") {
        // A 40-texel radius, sliced just outside it: the middle texels are solid.
        d.sliceBorder = 48;
        d.shade = [=](glm::vec2 p) {
            return white(0.5f - RoundedBoxDistance(p, glm::vec2(half - 1.0f), 40.0f));
        };
    } else if (name == "shadow") {
        // The same rounded box, 24 texels in from the edge, blurred over the 24 texels outside it.
        d.sliceBorder = 60;
        d.shade = [=](glm::vec2 p) {
            float t =
                std::clamp(RoundedBoxDistance(p, glm::vec2(half - 24.0f), 28.0f) / 24.0f + 0.5f, 0.0f, 1.0f);
            return white(1.0f - t * t * (3.0f - 2.0f * t));
        };
    } else if (name == "edge_glow") {
        d.sliceBorder = 62;
        d.shade = [=](glm::vec2 p) {
            float edge = half - std::max(std::fabs(p.x), std::fabs(p.y));  // texels in from the nearest edge
            float t = std::clamp(1.0f - edge / 60.0f, 0.0f, 1.0f);
            return white(t * t);
        };
    } else if (name == "coin") {
        // A struck gold coin: a bevelled rim lit from the top-left, a groove inside it, and a raised star.
        d.shade = [=](glm::vec2 p) {
            glm::vec2 q = p / half;
            float r = glm::length(q);
            float aa = 1.0f / half;  // one texel, for smooth edges
            glm::vec2 light = glm::normalize(glm::vec2(-0.6f, -0.8f));
            float lit = glm::dot(q, light);  // 1 towards the light, -1 away
            glm::vec3 face(1.0f, 0.84f, 0.3f), deep(0.82f, 0.52f, 0.08f), pale(1.0f, 0.95f, 0.62f);
            glm::vec3 c = face * (0.92f + 0.14f * lit);
            // The rim: a bevel, bright where it faces the light and dark where it faces away.
            float rim = std::clamp((r - 0.8f) / aa, 0.0f, 1.0f);
            c = glm::mix(c, glm::mix(deep, pale, 0.5f + 0.5f * lit), rim);
            // The groove just inside the rim.
            float groove = std::clamp(1.0f - std::fabs(r - 0.74f) / 0.03f, 0.0f, 1.0f);
            c = glm::mix(c, deep, 0.85f * groove);
            // The star, tip up, shaded as if it stood out of the face.
            float star = StarDistance(glm::vec2(q.x, -q.y), 0.46f, 0.45f);
            float inStar = std::clamp(0.5f - star / aa, 0.0f, 1.0f);
            glm::vec3 starColor = glm::mix(deep, face, std::clamp(0.15f + 0.5f * lit, 0.0f, 1.0f));
            c = glm::mix(c, starColor, inStar);
            return glm::vec4(glm::min(c, glm::vec3(1.0f)), std::clamp((1.0f - r) * half, 0.0f, 1.0f));
        };
    } else if (name == "star") {
        // A five-pointed star, tip up, filling the square.
        d.shade = [=](glm::vec2 p) {
            glm::vec2 q = p / half;
            return white(0.5f - StarDistance(glm::vec2(q.x, -q.y + 0.06f), 0.94f, 0.45f) * half);
        };
    } else if (name == "hand") {
        // A pointing hand, its fingertip at the top middle: the finger, the palm below it, the thumb to the
        // left.
        d.shade = [=](glm::vec2 p) {
            glm::vec2 q = glm::vec2(p.x, -p.y) / half;  // y up
            auto capsule = [](glm::vec2 x, glm::vec2 a, glm::vec2 b, float r) {
                glm::vec2 ab = b - a;
                float t = std::clamp(glm::dot(x - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                return glm::length(x - a - ab * t) - r;
            };
            float finger = capsule(q, {0.0f, 0.82f}, {0.0f, 0.0f}, 0.15f);
            float palm = RoundedBoxDistance((q - glm::vec2(0.12f, -0.42f)) * half,
                                            glm::vec2(0.36f, 0.42f) * half, 0.16f * half) /
                         half;
            float thumb = capsule(q, {-0.2f, -0.3f}, {-0.5f, 0.0f}, 0.12f);
            float dist = std::min({finger, palm, thumb});
            return white(0.5f - dist * half);
        };
    } else if (name == "gradient") {
        d.width = 4;
        d.shade = [=](glm::vec2 p) { return white(0.5f - p.y / kDrawnSize); };
    } else {
        return false;
    }
    return true;
}

}  // namespace

const TextureImage* SpriteCache::Get(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(name, Load(name)).first;
    return it->second ? &it->second->image : nullptr;
}

std::unique_ptr<SpriteCache::Entry> SpriteCache::Load(const std::string& name) const {
    auto e = std::make_unique<Entry>();
    if (Drawn d; DrawnSprite(name, d)) {
        e->pixels.resize(static_cast<size_t>(d.width * d.height * 4));
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                glm::vec2 p(static_cast<float>(x) + 0.5f - d.width * 0.5f,
                            static_cast<float>(y) + 0.5f - d.height * 0.5f);
                glm::vec4 c = d.shade(p) * 255.0f + 0.5f;
                uint8_t* px = &e->pixels[static_cast<size_t>((y * d.width + x) * 4)];
                for (int k = 0; k < 4; ++k)
                    px[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 255.0f));
            }
        e->image = {TextureKind::Rgba, d.width, d.height, e->pixels.data(), 1, d.sliceBorder};
        return e;
    }
    if (name.find("..") != std::string::npos || folder_.empty()) {
        Log::Warning("Image: unknown sprite '" + name + "'");
        return nullptr;
    }
    std::string path = folder_ + "/" + name + ".png";
    std::vector<uint8_t> bytes;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        Sint64 size = SDL_RWsize(file);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            if (SDL_RWread(file, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
        }
        SDL_RWclose(file);
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = bytes.empty() ? nullptr
                                     : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                             &h, &channels, 4);
    if (!decoded) {
        Log::Warning("Image: cannot read the sprite '" + name + "' (" + path + ")");
        return nullptr;
    }
    e->pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    e->image = {TextureKind::Rgba, w, h, e->pixels.data(), 1, 0};
    return e;
}

}  // namespace fl
