/*
 * Gives objects ascending ids from 1 and marks their shared life token dead on destruction.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace fl {
namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object()
    : life_(std::make_shared<LifeToken>()), id_(nextId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace fl
