#pragma once
// A capsule along one local axis (direction 0 x, 1 y, 2 z). Its height is end to end, caps included, and is
// never less than its diameter; the radius grows with the larger of the two other axes' scales.
#include "platform/physics/Collider.h"

namespace fl {

template <class T>
class TypeBuilder;

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        Changed();
    }
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        Changed();
    }
    int direction() const { return direction_; }
    void SetDirection(int axis) {
        direction_ = axis;
        Changed();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.radius = radius_;
        s.height = height_;
        s.direction = direction_;
        return s;
    }
    static void Describe(TypeBuilder<CapsuleCollider>& t);

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace fl
