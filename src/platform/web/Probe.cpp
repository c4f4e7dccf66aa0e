// What the page's test driver may read of the running game, the same readings a
// playtest script's expect-field and click use, so that a test can drive the page with real touch events
// (which a script would replace with its own pointer) and still check what they did:
//
//   Module.ccall('flingdom_read', 'string', ['string'], ['SomeComponent.someField'])
//   Module.ccall('flingdom_screen_point', 'string', ['string'], ['Canvas/PlayButton'])  // "x y", or "?why"
//   Module.ccall('flingdom_frame', 'number', [], [])  // frames run so far, -1 before the game runs
//   Module.ccall('flingdom_quality', 'string', [], [])  // the last drawn frame's tier: "High" or "Low"
//   Module.ccall('flingdom_stored', 'string', ['string'], ['GAME_COINS_TOTAL'])  // as expect-stored:
//   "absent"
//
// Screen points are the canvas's pixels from its bottom-left corner. Read only: nothing here changes the
// game.
#include <emscripten.h>

#include <string>

#include "platform/app/ScenePaths.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderService.h"
#include "platform/store/Prefs.h"

namespace {

// The answer lives until the next call: the page copies it out at once.
const char* Answer(std::string text) {
    static std::string answer;
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* flingdom_read(const char* typeDotField) {
    if (!fl::Engine::HasCurrent()) return Answer("?the game is not running");
    std::string why;
    std::optional<std::string> value = fl::ReadField(fl::Engine::Current(), typeDotField, why);
    return Answer(value ? *value : "?" + why);
}

// The driver waits in game frames, not in wall time, which a loaded machine stretches.
EMSCRIPTEN_KEEPALIVE double flingdom_frame() {
    return fl::Engine::HasCurrent() ? static_cast<double>(fl::Engine::Current().time().frameCount) : -1;
}

// What Auto (or the stored choice) made of the browser's WebGL: the tier of the frame drawn last.
EMSCRIPTEN_KEEPALIVE const char* flingdom_quality() {
    if (!fl::Engine::HasCurrent()) return Answer("?the game is not running");
    fl::RenderService* render = fl::Engine::Current().GetService<fl::RenderService>();
    if (!render) return Answer("?no renderer");
    return Answer(fl::QualityName(render->lastFrame().quality));
}

// A stored setting as the game holds it, what a script's expect-stored compares.
EMSCRIPTEN_KEEPALIVE const char* flingdom_stored(const char* key) {
    if (!fl::Engine::HasCurrent() || !key) return Answer("?the game is not running");
    return Answer(fl::Prefs::HasKey(key) ? std::to_string(fl::Prefs::GetInt(key)) : "absent");
}

EMSCRIPTEN_KEEPALIVE const char* flingdom_screen_point(const char* path) {
    if (!fl::Engine::HasCurrent()) return Answer("?the game is not running");
    std::string why;
    fl::GameObject* object = fl::ResolvePath(fl::Engine::Current(), path, why);
    std::optional<glm::vec2> at = object ? fl::ScreenPointOf(*object, why) : std::nullopt;
    if (!at) return Answer("?" + why);
    return Answer(std::to_string(at->x) + " " + std::to_string(at->y));
}

}  // extern "C"
