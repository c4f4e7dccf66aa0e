#pragma once
// App keys and ad-unit ids are never shown in full, in the log or on screen: only their last four characters.
#include <string>
#include <string_view>

namespace fl {

// "…" and the last four characters; just "…" for a text too short to hide anything.
std::string MaskSecret(std::string_view secret);

}  // namespace fl
