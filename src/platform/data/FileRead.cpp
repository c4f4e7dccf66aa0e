/*
 * Loads a regular file in binary mode, so its bytes arrive unchanged, and assigns `text` only once
 * the read has succeeded.
 */
#include "platform/data/FileRead.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fl {

Status ReadTextFile(const std::string& path, std::string& text) {
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(st)) return Status::Fail("no such file");
    if (!std::filesystem::is_regular_file(st)) return Status::Fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    // An empty file sets the fail bit on `buffer`, not on `in`, so it succeeds with an empty text.
    if (in) buffer << in.rdbuf();
    if (!in || in.bad()) return Status::Fail("cannot be read");
    text = std::move(buffer).str();
    return Status::Ok();
}

}  // namespace fl
