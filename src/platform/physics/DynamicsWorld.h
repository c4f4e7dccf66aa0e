#pragma once
// Private to the physics module: Bullet's discrete dynamics world without its per-step work on sleeping
// bodies. A sleeping body has no velocity and does not move, so damping it and predicting its next pose
// change nothing; Bullet does both for every body regardless, which made a settled pile cost in proportion
// to its size. Everything else is Bullet's own.
#include <btBulletDynamicsCommon.h>

namespace fl {

class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Contacts predicted for fast bodies (continuous detection) are manifolds of the dispatcher's that no
    // pair owns, which Bullet frees only when the next step starts; a body or collider leaving the world
    // between steps would stay named in them after it is freed. Leaving drops them first (the next step
    // predicts them afresh).
    void DropPredictedContacts() { releasePredictiveContacts(); }

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

}  // namespace fl
