// The browser build's floating-point to_chars and from_chars (StdShims.h), on the routines the native tests
// hold to the standard library's answers (platform/core/StdCompat.h).
#include "platform/core/StdCompat.h"

#ifndef __cpp_lib_to_chars
namespace std {

to_chars_result to_chars(char* first, char* last, float value) {
    return fl::compat::ShortestToChars(first, last, value, true);
}
to_chars_result to_chars(char* first, char* last, double value) {
    return fl::compat::ShortestToChars(first, last, value, false);
}
from_chars_result from_chars(const char* first, const char* last, float& value) {
    double read = 0;
    from_chars_result r = fl::compat::GeneralFromChars(first, last, read, true);
    if (r.ec == errc()) value = static_cast<float>(read);
    return r;
}
from_chars_result from_chars(const char* first, const char* last, double& value) {
    return fl::compat::GeneralFromChars(first, last, value, false);
}

}  // namespace std
#endif
