#pragma once
// The build's configuration: the one header outside platform/web that asks which target it is built for,
// and only to pick the standard library's headers. Include this instead of <coroutine>, <stop_token> or (for
// floating-point conversions) <charconv>: natively it is exactly those standard headers; in the browser
// build, whose C++ library lacks them, the stand-ins of platform/web/StdShims.h. Everything else that
// differs between the targets goes through platform/core/Platform.h.
#include <charconv>

#ifdef __EMSCRIPTEN__
#include "platform/web/StdShims.h"
#else
#include <coroutine>
#include <stop_token>
#endif

namespace fl::compat {

// The stand-ins behind the browser build's floating-point to_chars and from_chars, built everywhere so that
// the native tests hold them to the standard library's answers.
std::to_chars_result ShortestToChars(char* first, char* last, double value, bool asFloat);
std::from_chars_result GeneralFromChars(const char* first, const char* last, double& value, bool asFloat);

}  // namespace fl::compat
