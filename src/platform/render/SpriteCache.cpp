#include "platform/render/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace fl {
namespace {

constexpr int kDrawnSize = 128;

// A white disc (or ring) whose alpha falls off over about one pixel at its edges.
std::vector<uint8_t> DrawDisc(float innerFraction) {
    std::vector<uint8_t> px(static_cast<size_t>(kDrawnSize * kDrawnSize * 4), 255);
    float r = kDrawnSize * 0.5f;
    for (int y = 0; y < kDrawnSize; ++y)
        for (int x = 0; x < kDrawnSize; ++x) {
            float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            float outer = std::clamp(r - d, 0.0f, 1.0f);
            float inner = innerFraction > 0 ? std::clamp(d - r * innerFraction, 0.0f, 1.0f) : 1.0f;
            px[static_cast<size_t>((y * kDrawnSize + x) * 4 + 3)] =
                static_cast<uint8_t>(255.0f * outer * inner);
        }
    return px;
}

}  // namespace

const TextureImage* SpriteCache::Get(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(name, Load(name)).first;
    return it->second ? &it->second->image : nullptr;
}

std::unique_ptr<SpriteCache::Entry> SpriteCache::Load(const std::string& name) const {
    auto e = std::make_unique<Entry>();
    if (name == "circle" || name == "ring") {
        e->pixels = DrawDisc(name == "ring" ? 0.7f : 0.0f);
        e->image = {TextureKind::Rgba, kDrawnSize, kDrawnSize, e->pixels.data(), 1};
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
    e->image = {TextureKind::Rgba, w, h, e->pixels.data(), 1};
    return e;
}

}  // namespace fl
