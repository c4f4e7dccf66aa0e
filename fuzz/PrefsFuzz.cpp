// A stored-settings file of arbitrary bytes, opened the way the game opens it at start-up.
//
// Input: one flags byte; when its lowest bit is set, two bytes (little-endian) give the length of the
// database file and the rest is its write-ahead log, so that SQLite's log recovery is fuzzed too. Otherwise
// everything after the flags byte is the database file.
//
// Checked beyond "no crash, no leak, no undefined behaviour": the store opens on whatever it finds; a file
// that is set aside keeps the bytes it had; and a store that opens on the file keeps a value saved in it
// across a close and a reopen (so a damaged file that slips past the open check cannot swallow saves).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("fl-fuzz-prefs-" + std::to_string(getpid()));
    }();
    return folder;
}

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "prefs fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fl::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    const bool withLog = input[0] & 1;
    input.remove_prefix(1);
    std::string_view database = input, log;
    if (withLog) {
        if (input.size() < 2) return 0;
        size_t length = static_cast<uint8_t>(input[0]) | static_cast<size_t>(static_cast<uint8_t>(input[1]))
                                                             << 8;
        input.remove_prefix(2);
        database = input.substr(0, length);
        log = input.substr(database.size());
    }

    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    Write(Folder() / "prefs.db", database);
    if (withLog) Write(Folder() / "prefs.db-wal", log);

    fl::PrefsSettings settings;
    settings.directory = Folder().string();
    bool persistent = false;
    {
        fl::PrefsStore store(settings);
        persistent = store.persistent();
        store.GetInt("GAME_COINS_TOTAL");
        store.SetInt("GAME_COINS_TOTAL", 1234);
        if (!store.Save() && persistent) Fail("a save into a store that opened failed");
    }
    for (const auto& entry : fs::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("prefs.db.damaged-")) continue;
        // The log was set aside with its file; SQLite may have replayed it, so only a lone file is compared.
        if (!withLog && name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos &&
            Read(entry.path()) != database)
            Fail("the file set aside is not the damaged file");
    }
    if (persistent) {
        fl::PrefsStore reopened(settings);
        if (reopened.GetInt("GAME_COINS_TOTAL") != 1234) Fail("a saved value was lost on reopening");
    }
    return 0;
}
