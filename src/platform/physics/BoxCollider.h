#pragma once
// A box of full edge lengths `size`, scaled per axis with the transform.
#include "platform/physics/Collider.h"

namespace fl {

template <class T>
class TypeBuilder;

class BoxCollider : public Collider {
  public:
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s) {
        size_ = s;
        Changed();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.size = size_;
        return s;
    }
    static void Describe(TypeBuilder<BoxCollider>& t);

  private:
    glm::vec3 size_{1.0f};
};

}  // namespace fl
