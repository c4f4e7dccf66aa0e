#pragma once
// Prefs: stored settings as game code calls them. Acts on the current engine's PrefsStore; an engine without
// one gets an in-memory store on first use, so tests and tools need no set-up (and without any engine, a
// process-wide in-memory store answers).
#include <string_view>

namespace fl {

class PrefsStore;

class Prefs {
  public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every change through to the file (see PrefsStore::Save).
    static bool Save();

    static PrefsStore& Store();
};

}  // namespace fl
