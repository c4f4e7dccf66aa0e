#pragma once
// Ref<T>: the plain reference that designers set and code holds. It may turn missing at any time: it tests
// false once its object is destroyed, and must be tested before every use.
#include <cassert>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace fl {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    explicit operator bool() const { return ptr_ && life_ && life_->alive; }
    bool IsSet() const { return static_cast<bool>(*this); }

    // Returns the object or nullptr when it is missing or destroyed.
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const {
        assert(*this && "Ref used without being tested");
        return ptr_;
    }
    T& operator*() const {
        assert(*this && "Ref used without being tested");
        return *ptr_;
    }

    void Reset(T* object = nullptr) {
        ptr_ = object;
        life_ = object ? static_cast<const Object*>(object)->lifeToken() : nullptr;
    }

    // Two refs are equal when they name the same live object, or are both missing.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool operator==(const T* other) const { return get() == other; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

  private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace fl
