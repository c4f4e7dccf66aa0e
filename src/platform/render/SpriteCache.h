#pragma once
// Sprites by name for UI images: PNG files in the sprite folder (<folder>/<name>.png, read through SDL's file
// layer so it works from an Android package too), and a few drawn in code that need no file: "circle" (a
// disc with a soft edge) and "ring". Each is decoded once; a name that cannot be found or decoded is reported
// once and then drawn as plain colour.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace fl {

class SpriteCache {
  public:
    explicit SpriteCache(std::string folder = {}) : folder_(std::move(folder)) {}

    // nullptr for an unknown sprite.
    const TextureImage* Get(const std::string& name);

  private:
    struct Entry {
        std::vector<uint8_t> pixels;
        TextureImage image;
    };
    std::unique_ptr<Entry> Load(const std::string& name) const;

    std::string folder_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;  // nullptr: known to be missing
};

}  // namespace fl
