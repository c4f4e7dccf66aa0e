#include "platform/store/Prefs.h"

#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"

namespace fl {

PrefsStore& Prefs::Store() {
    if (!Engine::HasCurrent()) {
        static PrefsStore detached(PrefsSettings::InMemory());
        return detached;
    }
    Engine& engine = Engine::Current();
    if (PrefsStore* store = engine.GetService<PrefsStore>()) return *store;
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
