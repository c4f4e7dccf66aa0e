#pragma once
// A sphere; its radius grows with the largest of the transform's three scales.
#include "platform/physics/Collider.h"

namespace fl {

template <class T>
class TypeBuilder;

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        Changed();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        s.radius = radius_;
        return s;
    }
    static void Describe(TypeBuilder<SphereCollider>& t);

  private:
    float radius_ = 0.5f;
};

}  // namespace fl
