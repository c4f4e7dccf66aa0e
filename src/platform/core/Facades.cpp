#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace fl {

void Time::SetTimeScale(float scale) {
    Engine::Current().time().timeScale = std::max(0.0f, scale);
}

// The draws are written out, not left to <random>'s distributions, whose algorithms each standard library
// picks for itself: the browser build's (libc++) would deal other pieces than the native one's (libstdc++)
// from the same seed, and a playtest's fixed throws would land on another board. These are the native
// library's algorithms, so a seed deals what it always has.
int Random::Range(int n) {
    if (n <= 0) return 0;
    // Lemire's nearly divisionless method on one 32-bit draw, a second only to keep the result unbiased.
    std::mt19937& random = Engine::Current().random();
    const auto range = static_cast<uint32_t>(n);
    uint64_t product = uint64_t{random()} * range;
    if (static_cast<uint32_t>(product) < range) {
        const uint32_t threshold = (0u - range) % range;
        while (static_cast<uint32_t>(product) < threshold)
            product = uint64_t{random()} * range;
    }
    return static_cast<int>(product >> 32);
}

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    if (a == b) return a;
    // One 32-bit draw as a float in [0, 1), spread over [a, b] and one step past b: the range is closed.
    float unit = static_cast<float>(Engine::Current().random()()) / 4294967296.0f;
    if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
    return std::min(unit * (std::nextafter(b, b + 1.0f) - a) + a, b);
}

glm::vec2 Input::pointerPosition() {
    return Engine::Current().input().pointerPosition;
}

namespace {

// The press is the world's when the chain left it to the world, or when there is no chain to ask.
bool WorldHasPress(const InputState& in) {
    return in.pointerLink == PointerLink::World || in.pointerLink == PointerLink::None;
}

}  // namespace

bool Input::GetPointerDown() {
    const InputState& in = Engine::Current().input();
    return in.pointerDown && WorldHasPress(in);
}
bool Input::GetPointer() {
    const InputState& in = Engine::Current().input();
    return in.pointerHeld && WorldHasPress(in);
}
bool Input::GetPointerUp() {
    const InputState& in = Engine::Current().input();
    return in.pointerUp && WorldHasPress(in);
}
bool Input::GetRawPointerDown() {
    return Engine::Current().input().pointerDown;
}
bool Input::GetRawPointer() {
    return Engine::Current().input().pointerHeld;
}
bool Input::GetRawPointerUp() {
    return Engine::Current().input().pointerUp;
}
bool Input::GetBackKeyDown() {
    return Engine::Current().input().backDown;
}

}  // namespace fl
