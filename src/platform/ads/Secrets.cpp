/*
 * Keeps the last four bytes of a secret, and none of one under eight.
 */
#include "platform/ads/Secrets.h"

namespace fl {

std::string MaskSecret(std::string_view secret) {
    constexpr size_t kShown = 4;
    if (secret.size() < 2 * kShown) return "…";
    return "…" + std::string(secret.substr(secret.size() - kShown));
}

}  // namespace fl
