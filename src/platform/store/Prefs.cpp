#include "platform/store/Prefs.h"

#include <atomic>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace fl {

namespace {

std::atomic<bool> inMemoryExpected{false};
std::atomic<bool> inMemoryReported{false};

void ReportFallback() {
    // An expected fallback returns before the exchange and so does not use up the warning; the
    // exchange lets only one of several threads log.
    if (inMemoryExpected || inMemoryReported.exchange(true)) return;
    Log::Warning("Stored settings: no store was set up, so settings are kept in memory and lost at exit.");
}

}  // namespace

void Prefs::ExpectStoresInMemory(bool expected) {
    inMemoryExpected = expected;
    inMemoryReported = false;
}

PrefsStore& Prefs::Store() {
    if (!Engine::HasCurrent()) {
        ReportFallback();
        static PrefsStore detached(PrefsSettings::InMemory());
        return detached;
    }
    Engine& engine = Engine::Current();
    if (PrefsStore* store = engine.GetService<PrefsStore>()) return *store;
    ReportFallback();
    // Registered as a service so that later calls find this same store and its values.
    return engine.AddService<PrefsStore>(PrefsSettings::InMemory());
}

bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
void Prefs::SetIntKeeping(std::string_view key, int value, PrefsKeep keep) {
    Store().SetIntKeeping(key, value, keep);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}
bool Prefs::Save() {
    return Store().Save();
}

}  // namespace fl
