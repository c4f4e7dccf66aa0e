#pragma once
// The clips a running game can play, by name. Names are compared exactly (same characters, same case).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Status.h"

namespace fl {

using ClipHandle = std::shared_ptr<const AudioClip>;

class AudioClipLibrary {
  public:
    // Adds a clip under its own name, replacing one of that name (voices of the old one play on). A clip
    // that cannot be played is refused with the reason, and the library is unchanged.
    Status Add(AudioClip clip);
    Status Add(ClipHandle clip);
    // The clip of that name, or nullptr.
    ClipHandle Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }

  private:
    std::map<std::string, ClipHandle, std::less<>> clips_;
};

}  // namespace fl
