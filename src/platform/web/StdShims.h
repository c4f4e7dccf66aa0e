#pragma once
// The standard library pieces whose headers the browser build's C++ library lacks. Emscripten 3.1.6 ships a
// libc++ older than its compiler: coroutines live in <experimental/coroutine>, there is no <stop_token>, and
// std::to_chars / std::from_chars know only integers. Included through platform/core/StdCompat.h, in the
// browser build only; each stand-in steps aside where the library has the real one.
//
// The stand-ins are only as large as this code base uses them:
// - coroutines: the experimental names, made visible under std.
// - stop_token: there are no threads in the browser build, so nothing can ever ask a stop; a token that
//   is never stopped keeps the signatures that take one.
// - to_chars(float|double): the shortest text that reads back as the same value, in fixed or scientific
//   notation, whichever is shorter (fixed on a tie), as the standard's plain overload writes it.
// - from_chars(float|double): the general format (no leading spaces, no "+", no hexadecimal), through strtod
//   in the "C" locale, which the browser build always runs in (StdShims.cpp, on fl::compat's routines).
#include <charconv>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#ifndef __cpp_lib_jthread
namespace std {
class stop_token {
  public:
    [[nodiscard]] bool stop_requested() const noexcept { return false; }
    [[nodiscard]] bool stop_possible() const noexcept { return false; }
};
}  // namespace std
#endif

#ifndef __cpp_lib_to_chars
namespace std {
to_chars_result to_chars(char* first, char* last, float value);
to_chars_result to_chars(char* first, char* last, double value);
from_chars_result from_chars(const char* first, const char* last, float& value);
from_chars_result from_chars(const char* first, const char* last, double& value);
}  // namespace std
#endif
