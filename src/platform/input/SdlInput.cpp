/*
 * Gathers SDL events into one pointer and a back flag, which Poll hands over and resets once a
 * frame. Handle converts positions and sends the left button and the tracked finger through Press
 * and Release, which share held_. Positions are converted as events arrive, so SetScreen must
 * already hold the current sizes.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

namespace fl {

void SdlInput::SetScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // Handle divides by the window size, so zero or less becomes 1.
    window_ = {static_cast<float>(windowWidth > 0 ? windowWidth : 1),
               static_cast<float>(windowHeight > 0 ? windowHeight : 1)};
    pixels_ = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
}

void SdlInput::Press(glm::vec2 at) {
    position_ = at;
    if (held_) return;
    held_ = true;
    downThisFrame_ = true;
}

void SdlInput::Release(glm::vec2 at) {
    position_ = at;
    if (!held_) return;
    held_ = false;
    // The press has not been polled yet, so the release waits: the next Poll shows down and held,
    // the one after shows up.
    if (downThisFrame_)
        upNextFrame_ = true;
    else
        upThisFrame_ = true;
}

void SdlInput::Handle(const SDL_Event& e) {
    // Flips y and scales window units to pixels: with a 540x960 window and 1080x1920 pixels, (100,
    // 60) becomes (200, 1800).
    auto mouse = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * pixels_.x / window_.x,
                         (window_.y - static_cast<float>(y)) * pixels_.y / window_.y);
    };
    // SDL gives touch positions as fractions of the window, so only the pixel size matters.
    auto touch = [&](float x, float y) { return glm::vec2(x * pixels_.x, (1.0f - y) * pixels_.y); };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_) position_ = mouse(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !finger_)
                Press(mouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !finger_)
                Release(mouse(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            // A finger landing while the mouse holds the pointer is never tracked, so its motion
            // and lift are ignored too.
            if (!finger_ && !held_) {
                finger_ = e.tfinger.fingerId;
                Press(touch(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            // An empty finger_ equals no id, so this also fails when no finger is tracked.
            if (finger_ == e.tfinger.fingerId) position_ = touch(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (finger_ == e.tfinger.fingerId) {
                finger_.reset();
                Release(touch(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                back_ = true;
            break;
        default:
            break;
    }
}

void SdlInput::Poll(InputState& s) {
    s.pointerPosition = position_;
    s.pointerDown = downThisFrame_;
    s.pointerUp = upThisFrame_;
    // A release held back from the frame of its press still shows the pointer down for that frame.
    s.pointerHeld = held_ || upNextFrame_;
    s.backDown = back_;
    downThisFrame_ = upThisFrame_ = back_ = false;
    // Must follow the reset above, which would otherwise erase the delayed release.
    if (upNextFrame_) {
        upNextFrame_ = false;
        upThisFrame_ = true;
    }
}

}  // namespace fl
