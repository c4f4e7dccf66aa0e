#pragma once
// Writes RGBA rows (top row first) as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace fl {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace fl
