#pragma once
// Base of everything a scene owns (game objects and components). Each object carries a shared life token that
// outlives it, so a Ref<T> can tell that its object was destroyed without ever touching freed memory.
#include <cstdint>
#include <memory>
#include <string>

namespace fl {

struct LifeToken {
    bool alive = true;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    bool IsAlive() const { return life_->alive; }
    uint64_t instanceId() const { return id_; }

  protected:
    // Called by the owner just before the object is freed: every Ref to it tests false from here on.
    void MarkDead() { life_->alive = false; }

  private:
    friend class Engine;
    friend class Scene;
    std::shared_ptr<LifeToken> life_;
    uint64_t id_;
};

}  // namespace fl
