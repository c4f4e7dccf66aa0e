#pragma once
// Sprites by name for UI images: PNG files in the sprite folder (<folder>/<name>.png, read through SDL's file
// layer so it works from an Android package too), and a few drawn in code that need no file:
//
//   circle, ring   a disc with a soft edge, and a ring
//   rounded        a rounded rectangle, sliced so its corners keep their radius at any size
//   shadow         a soft-edged rounded rectangle to lay under panels and buttons, sliced
//   edge_glow      a frame that is opaque at the edges and fades to nothing inwards, sliced
//   coin           a gold coin with a bevelled rim and a raised star, in its own colours (draw it white)
//   gradient       opaque at the top fading to clear at the bottom, for skies and sheens
//
// Each is made once; a name that cannot be found or decoded is reported once and then drawn as plain colour.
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
