#pragma once
// The settings that put a store file in a test's own folder, and the store file's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/PrefsStore.h"
#include "support/TempFolder.h"

namespace fl::test {

inline PrefsSettings FileIn(const std::filesystem::path& directory) {
    PrefsSettings s;
    s.directory = directory.string();
    return s;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace fl::test
