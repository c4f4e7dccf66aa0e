#pragma once
// A PNG that a window run wrote, read back for a test to look at: RGB, rows from the top. Freed however the
// test ends.
#include <stb_image.h>

#include <cstddef>
#include <memory>
#include <string>

namespace fl::test {

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> px{nullptr, stbi_image_free};
    // The red, green and blue of pixel (x, y), y counted from the top.
    const stbi_uc* at(int x, int y) const {
        return px.get() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    }
};

// Empty (px null) when the file cannot be read.
inline Picture LoadPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    p.px.reset(stbi_load(path.c_str(), &p.w, &p.h, &channels, 3));
    return p;
}

}  // namespace fl::test
