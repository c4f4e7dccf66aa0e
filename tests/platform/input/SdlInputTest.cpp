/*
 * Feeds hand-made SDL events to SdlInput and checks the pointer and back key it reports frame by
 * frame. Events go in through Handle as they come, and Poll then sums them up once per frame into
 * an InputState that Pointer keeps between frames. Tests therefore send events first, call Frame,
 * and only then read the state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/SdlInput.h"

namespace fl::test {
namespace {

// A 270 x 480 window drawn at twice its size (a high-DPI screen).
struct Pointer {
    SdlInput input;
    InputState state;
    // Window size first, drawable size second: mouse coordinates are doubled on both axes.
    Pointer() { input.SetScreen(270, 480, 540, 960); }

    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        // Zeroed so that fields a test does not set have a known value.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            // Motion and button events keep their data in different members of the SDL_Event
            // union, so the branch has to match the type.
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input.Handle(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.Handle(e);
    }
    void Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        input.Handle(e);
    }
    // down, held, up of the next frame
    std::tuple<bool, bool, bool> Frame() {
        input.Poll(state);
        return {state.pointerDown, state.pointerHeld, state.pointerUp};
    }
};

using Flags = std::tuple<bool, bool, bool>;

TEST(SdlInput, MouseIsThePointerInDrawablePixelsFromTheBottomLeft) {
    Pointer p;
    p.Mouse(SDL_MOUSEMOTION, 10, 20);
    EXPECT_EQ(p.Frame(), Flags(false, false, false));
    // (10, 20) doubles to (20, 40), and y is then counted from the bottom: 960 - 40 = 920.
    EXPECT_EQ(p.state.pointerPosition, glm::vec2(20, 920));
    p.Mouse(SDL_MOUSEBUTTONDOWN, 100, 400);
    EXPECT_EQ(p.Frame(), Flags(true, true, false));
    EXPECT_EQ(p.state.pointerPosition, glm::vec2(200, 160));
    p.Mouse(SDL_MOUSEMOTION, 110, 400);
    EXPECT_EQ(p.Frame(), Flags(false, true, false));
    EXPECT_EQ(p.state.pointerPosition.x, 220);
    p.Mouse(SDL_MOUSEBUTTONUP, 110, 400);
    EXPECT_EQ(p.Frame(), Flags(false, false, true));
    EXPECT_EQ(p.Frame(), Flags(false, false, false));
}

TEST(SdlInput, AQuickClickIsSpreadOverTwoFrames) {
    Pointer p;
    p.Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    p.Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    // Both events came before the first Poll, yet the release waits a frame. Were both reported at
    // once, a reader of held would miss the click.
    EXPECT_EQ(p.Frame(), Flags(true, true, false));
    EXPECT_EQ(p.Frame(), Flags(false, false, true));
    EXPECT_EQ(p.Frame(), Flags(false, false, false));
}

TEST(SdlInput, FirstFingerOnlyAndMouseCopiesOfTouchesAreIgnored) {
    Pointer p;
    p.Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    // SDL_TOUCH_MOUSEID marks the mouse events SDL makes up from touches; counting them would
    // handle one touch twice.
    p.Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);
    p.Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    EXPECT_EQ(p.Frame(), Flags(true, true, false));
    // Half of 540 is 270, and a quarter down from the top is 960 - 240 = 720. The mouse copy at
    // (1, 1) would have given (2, 958).
    EXPECT_EQ(p.state.pointerPosition, glm::vec2(270, 720));
    p.Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    p.Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    p.Mouse(SDL_MOUSEBUTTONUP, 1, 1, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(p.Frame(), Flags(false, true, false)) << "the second finger is not the pointer";
    p.Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    p.Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    EXPECT_EQ(p.Frame(), Flags(false, false, true));
    // The move and the release arrived in one frame, and the position is the moved one: 0.25 * 540
    // = 135 and 960 - 480 = 480.
    EXPECT_EQ(p.state.pointerPosition, glm::vec2(135, 480));
}

TEST(SdlInput, EscapeAndAndroidBackAreTheBackKeyOncePerPress) {
    Pointer p;
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        p.Key(key);
        p.Frame();
        EXPECT_TRUE(p.state.backDown);
        // The repeat flag alone tells this event from a new press, as no key-up is sent in
        // between.
        p.Key(key, true);
        p.Frame();
        EXPECT_FALSE(p.state.backDown) << "a held key's repeats";
    }
    p.Key(SDLK_SPACE);
    p.Frame();
    EXPECT_FALSE(p.state.backDown);
}

}  // namespace
}  // namespace fl::test
