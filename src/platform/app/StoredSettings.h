#pragma once
// The stored settings as scripts see them: expect-stored reads a key, set-stored writes one and makes it
// durable at once, so a fixture is in place before the next scene loads.
#include <optional>
#include <string>

namespace fl {

class StoredSettings {
  public:
    // The value, or nothing when the key is absent; `why` is set when the store cannot be read at all.
    static std::optional<int> Get(const std::string& key, std::string& why);
    static bool Set(const std::string& key, int value, std::string& why);
};

}  // namespace fl
