#pragma once
// Prefs: stored settings as game code calls them. Acts on the current engine's PrefsStore; an engine without
// one gets an in-memory store on first use, so tests need no set-up (and without any engine, a process-wide
// in-memory store answers). Outside tests that fallback is a wiring mistake that would lose every coin at
// exit without a word, so the first one in a process is logged as a warning unless the process declared it
// expects stores in memory (the test executables' main does).
#include <string_view>

#include "platform/store/PrefsKeep.h"

namespace fl {

class PrefsStore;

class Prefs {
  public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    // A value that only ever gets higher (Highest) or lower (Lowest); see PrefsStore::SetIntKeeping.
    static void SetIntKeeping(std::string_view key, int value, PrefsKeep keep);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every change through to the file (see PrefsStore::Save).
    static bool Save();

    static PrefsStore& Store();

    // Whether falling back to a store in memory is expected here (no warning) or a mistake (one warning per
    // process). Setting it also re-arms the warning.
    static void ExpectStoresInMemory(bool expected);
};

}  // namespace fl
