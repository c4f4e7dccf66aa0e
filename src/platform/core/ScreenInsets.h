#pragma once
// The screen's edges that the system covers or that take gestures (a phone's status bar and notch, its home
// indicator), in screen pixels: the UI and the banners keep inside them.

namespace fl {

struct ScreenInsets {
    float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
};

}  // namespace fl
