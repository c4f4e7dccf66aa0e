#include <algorithm>
#include <random>

#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace fl {

void Time::SetTimeScale(float scale) {
    Engine::Current().time().timeScale = std::max(0.0f, scale);
}

int Random::Range(int n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(Engine::Current().random());
}

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    if (a == b) return a;
    // The closed range: uniform_real_distribution is half open, so widen it by one step past b.
    std::uniform_real_distribution<float> d(a, std::nextafter(b, b + 1.0f));
    return std::min(d(Engine::Current().random()), b);
}

glm::vec2 Input::pointerPosition() {
    return Engine::Current().input().pointerPosition;
}
bool Input::GetPointerDown() {
    return Engine::Current().input().pointerDown;
}
bool Input::GetPointer() {
    return Engine::Current().input().pointerHeld;
}
bool Input::GetPointerUp() {
    return Engine::Current().input().pointerUp;
}
bool Input::IsPointerTaken() {
    PointerOwner owner = Engine::Current().input().pointerOwner;
    return owner == PointerOwner::Overlay || owner == PointerOwner::Ui;
}
bool Input::GetBackKeyDown() {
    return Engine::Current().input().backDown;
}

}  // namespace fl
