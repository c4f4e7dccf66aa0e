#pragma once
// The window's input back end: SDL events become the game's one pointer and back key.
//
// The pointer is the mouse's left button, or the first finger on a touch screen (further fingers are
// ignored until it lifts); SDL's mouse events copied from touches are skipped so a tap counts once.
// Positions are drawable pixels with the origin at the bottom-left. A press and a release that arrive within
// one frame are reported over two frames, so the game always sees the pointer held for at least a frame.
// Escape and the Android back key are the back key.
#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/Input.h"

union SDL_Event;

namespace fl {

class SdlInput : public InputSource {
  public:
    // The window's size in its own units and in drawable pixels (they differ on high-DPI screens).
    void SetScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void Handle(const SDL_Event& event);
    void Poll(InputState& state) override;

  private:
    void Press(glm::vec2 at);
    void Release(glm::vec2 at);

    glm::vec2 window_{540.0f, 960.0f};
    glm::vec2 pixels_{540.0f, 960.0f};
    glm::vec2 position_{0.0f};
    bool held_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool upNextFrame_ = false;
    bool back_ = false;
    std::optional<int64_t> finger_;
};

}  // namespace fl
