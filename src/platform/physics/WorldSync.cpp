// Bringing Bullet in line with the components. Nothing here calls game code, so the records may be changed
// freely while they are walked. Components are the truth: a body is made anew from its Rigidbody and
// colliders whenever its shape or its kind changes, and keeps its pose (from the transform) and velocity
// (from the Rigidbody) across the rebuild.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WorldImpl.h"

namespace fl {
namespace {

constexpr float kMinExtent = 1e-4f;  // shapes of zero size (an object scaled to nothing) stay valid
// Bullet takes a mass of zero to mean a body that cannot move, so a body that is not kinematic
// gets at least this much.
constexpr float kMinMass = 1e-4f;
constexpr float kBoxMargin = 0.04f;

// A btTransform holds no scale; scale goes into the shapes in MakeShape, which is why a change of
// scale means a rebuild and not just a new pose.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The pose of a collider's shape: its centre moves with the object's full transform.
btTransform ShapePose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center())));
}

// Sizes and scales are taken as absolute values, so a mirrored object still gets a shape of
// positive size. For a box with half extents (1, 0.5, 0.02) the margin is min(0.04, 0.5 * 0.02) =
// 0.01.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const glm::vec3& lossyScale) {
    ColliderShape s = c.shape();
    glm::vec3 a = glm::abs(lossyScale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 half = ToBt(glm::max(glm::abs(s.size) * a * 0.5f, glm::vec3(kMinExtent)));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps its margin inside the box; a thin box needs a thinner margin.
            box->setMargin(std::min(kBoxMargin, 0.5f * half[half.minAxis()]));
            return box;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            // A capsule has to stay round, so the larger of the two scales across its axis decides
            // the radius.
            float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            float r = std::max(std::abs(s.radius) * across, kMinExtent);
            float h = std::max(std::abs(s.height) * a[axis], 2 * r);
            // The height includes both caps, while Bullet wants only the part between their
            // centres. Radius 0.5 and height 2 along y with scale (1, 2, 1) give r = 0.5, h = 4
            // and a cylinder of 3. A height below 2r leaves nearly a sphere.
            float cylinder = std::max(h - 2 * r, kMinExtent);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::Kind::Sphere:
        default: {
            float r = std::abs(s.radius) * std::max(a.x, std::max(a.y, a.z));
            return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        }
    }
}

// Bullet damps by (1 - d)^dt; the drag setting means 1 / (1 + drag dt) per step.
btScalar DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Solves (1 - d)^dt = 1 / (1 + drag dt) for d. Drag 1 at dt 0.02 gives 1 - 1.02^-50, about
    // 0.63, which slows the body by a factor of 1 / 1.02 in each step.
    return 1 - std::pow(1 + drag * dt, -1 / dt);
}

int GroupOf(int layer) {
    return static_cast<int>(Layers::Mask(layer));
}
int MaskOf(int layer) {
    // Bullet keeps the mask it is given when an object is added, so a later change of the layer
    // matrix has no effect until Sync takes the object out and puts it back.
    return static_cast<int>(Physics::GetLayerCollisionMask(layer));
}

}  // namespace

// ---------------------------------------------------------------- watching transforms

void PoseWatch::Capture(const Transform& t, const Transform* stop) {
    // A null `stop` records the chain up to the root. When `t` is itself `stop`, the chain is
    // empty and Check then reports None.
    chain_.clear();
    for (const Transform* p = &t; p && p != stop; p = p->parent())
        chain_.emplace_back(p, p->changeStamp());
}

PoseWatch::Change PoseWatch::Check(const Transform& t, const Transform* stop) const {
    Change change = Change::None;
    size_t i = 0;
    for (const Transform* p = &t; p && p != stop; p = p->parent(), ++i) {
        // Remembered addresses are only compared. If the chain was child, arm, root and is now
        // child, root, the second entry differs and the answer is Reparented, whatever the stamps
        // say.
        if (i >= chain_.size() || chain_[i].first != p) return Change::Reparented;
        if (chain_[i].second != p->changeStamp()) change = Change::Moved;
    }
    // A walk that ends early also means a new parent: the remembered chain had more links above.
    return i == chain_.size() ? change : Change::Reparented;
}

// ---------------------------------------------------------------- components joining and leaving

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
    // Only the record is made here; it starts with needsBuild set, so the next Sync makes the
    // Bullet body. The tag and the component keep pointers to the record, which stays in place
    // when the vector grows because it is held by unique_ptr.
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = &rb;
    rec->tag.owner = rec.get();
    rb.world_ = &owner;
    rb.record_ = rec.get();
    rb.sleeping_ = false;
    bodies.push_back(std::move(rec));
    // Colliders below this object may now have a nearer body than before, so the next Sync looks
    // up the owner of each collider again.
    ownershipDirty = true;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
    BodyRecord* rec = rb.record_;
    rb.world_ = nullptr;
    rb.record_ = nullptr;
    rb.sleeping_ = false;
    if (!rec) return;
    TakeOut(*rec);
    // The tags of these triggers' objects still point to the record that is about to be freed.
    // They stay out of the world until BuildColliderObject writes the new owner.
    for (ColliderRecord* c : rec->triggers) {
        TakeOut(*c);
        c->owner = nullptr;
        c->needsBuild = true;
    }
    // Cleared before the record goes, or Detach would later follow a dangling owner to take the
    // collider out of its list.
    for (ColliderRecord* c : rec->solids) {
        c->owner = nullptr;
        c->needsBuild = true;
    }
    ownershipDirty = true;
    std::erase_if(bodies, [&](const auto& b) { return b.get() == rec; });
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    // Serials only grow and records are added at the back, so the list stays in serial order.
    // SortTouches relies on that when it uses a collider's rank.
    rec->serial = nextSerial++;
    rec->trigger = c.isTrigger_;
    rec->layer = c.gameObject().layer();
    rec->tag.collider = rec.get();
    rec->needsOwner = true;
    c.world_ = &owner;
    c.record_ = rec.get();
    colliders.push_back(std::move(rec));
    ranksStale = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
    ColliderRecord* rec = c.record_;
    c.world_ = nullptr;
    c.record_ = nullptr;
    if (!rec) return;
    Detach(*rec);
    // The record is freed below, so LeaveTriggers gets the serial and finds the trigger pairs by
    // their keys.
    uint64_t serial = rec->serial;
    // Contacts have no exit event, so these pairs are simply dropped; left in the list, they would
    // point to a freed record.
    std::erase_if(contacts, [&](const SolidPair& p) { return p.first == rec || p.second == rec; });
    std::erase_if(colliders, [&](const auto& r) { return r.get() == rec; });
    ranksStale = true;
    // Last: the exit callbacks may switch anything back on.
    LeaveTriggers(serial);
}

// ---------------------------------------------------------------- the sync before a step or a query

void PhysicsWorldImpl::Sync() {
    // The order of the passes matters. Checking colliders can mark their bodies for a rebuild,
    // ownership decides which solids a body is built from, and a body's triggers are placed last
    // because their pose comes from the body's pose in Bullet.
    bool refilterAll = false;
    if (uint64_t v = Physics::layerCollisionVersion(); v != matrixVersion) {
        matrixVersion = v;
        refilterAll = true;
    }
    for (auto& c : colliders)
        CheckCollider(*c);
    ResolveOwnership();
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        CheckBody(b);
        if (b.needsBuild) {
            BuildBody(b);
        } else {
            if (b.teleport) Teleport(b);
            if (b.needsSettings || b.refilter || refilterAll) {
                TakeOut(b);
                ConfigureBody(b);
                PutIn(b);
            }
        }
        b.refilter = b.teleport = false;
        // Comes after any rebuild or reconfiguration, so that new forces and velocities reach the
        // body in its final setup. It empties the requests, so a second Sync before the step does
        // not apply them again.
        ApplyMotion(b);
    }
    for (auto& up : colliders) {
        ColliderRecord& c = *up;
        // A body's solids have no object of their own; the body's build or refilter above has
        // already dealt with their changes.
        if (c.owner && !c.trigger) {
            c.needsBuild = c.poseDirty = c.refilter = false;
            continue;
        }
        if (c.needsBuild) {
            BuildColliderObject(c);
        } else if (c.refilter || refilterAll) {
            TakeOut(c);
            PutIn(c);
        }
        // A build has placed the object and cleared this flag already; what is left here are
        // objects that moved but kept their shape.
        if (c.poseDirty) PlaceColliderObject(c);
        c.refilter = false;
    }
}

// Only raises flags and leaves Bullet alone. c.trigger keeps its old value for now, because Detach
// needs it to find the collider in the right list of its old owner.
void PhysicsWorldImpl::CheckCollider(ColliderRecord& c) {
    const Collider& col = *c.collider;
    if (col.version_ != c.version || col.isTrigger_ != c.trigger) {
        c.needsBuild = true;
        if (col.isTrigger_ != c.trigger) c.needsOwner = true;  // moves between a body's shape and its own
        if (c.owner && !c.trigger) c.owner->needsBuild = true;
    }
    if (int layer = col.gameObject().layer(); layer != c.layer) {
        c.layer = layer;
        if (c.owner && !c.trigger)
            c.owner->refilter = true;
        else
            c.refilter = true;
    }
    // The watch ends below the body's transform, so the body's own motion does not count as a move
    // of the collider.
    const Transform* stop = c.owner ? &c.owner->rb->transform() : nullptr;
    switch (c.watch.Check(col.transform(), stop)) {
        case PoseWatch::Change::None:
            return;
        case PoseWatch::Change::Reparented:
            c.needsOwner = true;
            [[fallthrough]];
        case PoseWatch::Change::Moved:
            if (c.owner && !c.trigger) {
                // A solid's pose relative to the body is fixed inside the body's shape, so moving
                // it under the body means building the shape again.
                c.owner->needsBuild = true;
            } else if (col.transform().lossyScale() != c.scale) {
                c.needsBuild = true;
            } else {
                c.poseDirty = true;
            }
    }
}

void PhysicsWorldImpl::CheckBody(BodyRecord& b) {
    const Rigidbody& rb = *b.rb;
    if (rb.settingsVersion_ != b.settingsVersion) b.needsSettings = true;
    const Transform& t = rb.transform();
    // WriteBack captures the watch after writing the solver's pose, so a change seen here came
    // from elsewhere. A new parent is treated like a move, since the body is placed by its world
    // pose.
    if (b.watch.Check(t, nullptr) == PoseWatch::Change::None) return;
    if (t.lossyScale() != b.scale)
        b.needsBuild = true;
    else
        b.teleport = true;
}

// The nearest enabled body wins, starting with the collider's own object. A Rigidbody without a
// record is passed over and the search goes on upwards; nullptr means the collider is static.
BodyRecord* PhysicsWorldImpl::FindOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->record_) return rb->record_;
    return nullptr;
}

void PhysicsWorldImpl::ResolveOwnership() {
    for (auto& up : colliders) {
        ColliderRecord& c = *up;
        if (!ownershipDirty && !c.needsOwner) continue;
        c.needsOwner = false;
        BodyRecord* o = FindOwner(*c.collider);
        bool trigger = c.collider->isTrigger_;
        if (o == c.owner && trigger == c.trigger) continue;
        // Detach has to see the old owner and the old trigger flag, and Attach the new ones, so
        // the flag changes between the two calls.
        Detach(c);
        c.trigger = trigger;
        Attach(c, o);
    }
    ownershipDirty = false;
}

void PhysicsWorldImpl::Detach(ColliderRecord& c) {
    // Out of the world before the object is freed, or Bullet would keep a pointer to it.
    TakeOut(c);
    c.object.reset();
    if (BodyRecord* o = c.owner) {
        auto& list = c.trigger ? o->triggers : o->solids;
        std::erase(list, &c);
        if (!c.trigger) {
            // The body's shape names this collider's shape: out of the world until it is rebuilt.
            TakeOut(*o);
            o->needsBuild = true;
        }
        c.owner = nullptr;
    }
    c.needsBuild = true;
}

void PhysicsWorldImpl::Attach(ColliderRecord& c, BodyRecord* o) {
    c.owner = o;
    c.needsBuild = true;
    if (!o) return;
    (c.trigger ? o->triggers : o->solids).push_back(&c);
    if (!c.trigger) {
        // The list of solids no longer matches the compound's children, and ResolveCollider finds
        // a collider by its place in that list. The body stays out until BuildBody makes them
        // agree again.
        TakeOut(*o);
        o->needsBuild = true;
    }
}

// ---------------------------------------------------------------- bodies

void PhysicsWorldImpl::BuildBody(BodyRecord& b) {
    // Replacing the shapes below frees the old ones while the body still points to them, so it
    // must not be in the world until it has its new shape.
    TakeOut(b);
    const Transform& t = b.rb->transform();
    btTransform pose = PoseOf(t);
    btTransform toBody = pose.inverse();

    for (ColliderRecord* c : b.solids) {
        const Collider& col = *c->collider;
        c->scale = col.transform().lossyScale();
        c->shape = MakeShape(col, c->scale);
        c->version = col.version_;
        c->watch.Capture(col.transform(), &t);
    }
    btCollisionShape* shape = nullptr;
    b.compound.reset();
    // Bullet puts a plain shape's origin at the body's origin, so it can be used bare only when
    // the collider sits on the body's own object with a zero centre.
    if (b.solids.size() == 1 && &b.solids[0]->collider->transform() == &t &&
        b.solids[0]->collider->center() == glm::vec3(0.0f)) {
        shape = b.solids[0]->shape.get();
    } else {
        // A body without solids gets an empty compound, so it still has a shape to hold. Bullet's
        // tree over the children is switched on only for more than four of them.
        b.compound =
            std::make_unique<btCompoundShape>(b.solids.size() > 4, static_cast<int>(b.solids.size()));
        // Each child's pose is brought into the body's frame: with an unrotated body at (5, 0, 0),
        // a shape at (6, 1, 0) in the world becomes a child at (1, 1, 0).
        for (ColliderRecord* c : b.solids)
            b.compound->addChildShape(toBody * ShapePose(*c->collider), c->shape.get());
        shape = b.compound.get();
    }
    if (!b.body) {
        // The mass of 1 lasts only until ConfigureBody sets the real one. There is no motion
        // state, so WriteBack reads the pose from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
    } else {
        b.body->setCollisionShape(shape);
    }
    b.body->setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from the difference between these two poses;
    // setting both keeps the jump from turning into speed.
    b.body->setInterpolationWorldTransform(pose);
    b.scale = t.lossyScale();
    b.watch.Capture(t, nullptr);
    // Settings go in before PutIn: addRigidBody hands out the world's gravity unless the flag
    // against it is set, and the pair filter relies on the tag.
    ConfigureBody(b);
    PutIn(b);
    // The body's scale may have changed, and with it the size and relative pose of its triggers.
    for (ColliderRecord* c : b.triggers)
        c->needsBuild = true;
    b.needsBuild = false;
}

// Everything a Rigidbody's settings decide. The body must be out of the world.
void PhysicsWorldImpl::ConfigureBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool kinematic = rb.isKinematic_;
    bool hasShape = !b.solids.empty();
    btScalar mass = std::max(rb.mass_, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic && hasShape) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(kinematic ? 0 : mass, inertia);
    // Worked out after setMassProps, which marks a body of zero mass as static; a kinematic body
    // must carry the kinematic flag instead.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!hasShape) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();

    RigidbodyConstraints c = rb.constraints_;
    // A factor of 0 stops motion on an axis and 1 leaves it free: FreezePositionY alone gives a
    // linear factor of (1, 0, 1).
    auto free = [&](RigidbodyConstraints f) { return HasAny(c, f) ? btScalar(0) : btScalar(1); };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    // The gyroscopic term only turns a spinning body; with rotation frozen it is always zero, so skip it.
    int bodyFlags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (!body.getAngularFactor().isZero()) bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(bodyFlags);
    body.setDamping(DampingFor(rb.drag_, dt), DampingFor(rb.angularDrag_, dt));
    body.setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);

    if (rb.useGravity_ && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // setGravity turns the acceleration into a force with the body's mass, so it has to come
        // after setMassProps.
        body.setGravity(ToBt(settings.gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }

    // Sweep a sphere a little smaller than the thinnest part, once a step moves farther than half of it.
    btScalar thinnest = BT_LARGE_FLOAT;
    if (hasShape) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        thinnest = 0.5f * (hi - lo)[(hi - lo).minAxis()];
    }
    bool ccd = hasShape && rb.detection_ != CollisionDetectionMode::Discrete;
    // For a single box of 1 by 0.2 by 1, thinnest is 0.1, the sweep starts at 0.05 of motion and
    // the sphere's radius is 0.08. A threshold of 0 turns the sweep off.
    body.setCcdMotionThreshold(ccd ? 0.5f * thinnest : 0);
    body.setCcdSweptSphereRadius(ccd ? 0.8f * thinnest : 0);

    // Bullet holds one friction and one restitution per object, so the first solid's material
    // counts for the whole body.
    PhysicsMaterial m = hasShape ? b.solids[0]->collider->material() : PhysicsMaterial{};
    body.setFriction(m.friction);
    body.setRestitution(m.bounciness);

    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
        // Forced because a plain state change is ignored while deactivation is disabled; a body
        // that was kinematic would otherwise never fall asleep.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    b.sleeping = false;
    rb.sleeping_ = false;
    b.tag.dynamic = !kinematic && hasShape;
    b.settingsVersion = rb.settingsVersion_;
    b.needsSettings = false;
}

void PhysicsWorldImpl::ApplyMotion(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool dynamic = b.inWorld && !rb.isKinematic_;
    if (dynamic) {
        // Velocity is set before the force is added, and both are followed by a wake-up, since the
        // solver does not move a sleeping body.
        if (rb.velocityChanged_) {
            body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
            body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
        }
        if (rb.pendingForce_ != glm::vec3(0.0f)) body.applyCentralForce(ToBt(rb.pendingForce_));
        if (rb.velocityChanged_ || rb.wakeRequested_ || rb.pendingForce_ != glm::vec3(0.0f)) {
            body.activate(true);
            b.sleeping = false;
        }
    }
    // Cleared for kinematic bodies too, so a force asked for in that state does not act later.
    rb.velocityChanged_ = rb.wakeRequested_ = false;
    rb.pendingForce_ = glm::vec3(0.0f);
    // Taken before the solver runs: after the step the velocity would already include the bounce,
    // and a contact's relative velocity would come out wrong. Bodies that are not dynamic count as
    // standing still.
    b.startVelocity = dynamic ? body.getLinearVelocity() : btVector3(0, 0, 0);
}

void PhysicsWorldImpl::Teleport(BodyRecord& b) {
    const Transform& t = b.rb->transform();
    btTransform pose = PoseOf(t);
    // Done before the move, while the manifolds still show what rested on the body at its old
    // place.
    WakeTouching(b.body.get());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (b.tag.dynamic) {
        b.body->activate(true);
        b.sleeping = false;
        b.rb->sleeping_ = false;
    }
    if (b.inWorld) world->updateSingleAabb(b.body.get());
    // Without this the next CheckBody would see the same change and teleport the body again.
    b.watch.Capture(t, nullptr);
    for (ColliderRecord* c : b.triggers)
        c->poseDirty = true;
}

void PhysicsWorldImpl::TakeOut(BodyRecord& b) {
    if (!b.inWorld) return;
    world->DropPredictedContacts();
    // Waking comes before removal, because removal also destroys the manifolds that WakeTouching
    // searches.
    WakeTouching(b.body.get());
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorldImpl::PutIn(BodyRecord& b) {
    if (b.inWorld || !b.body) return;
    int group = 0, mask = 0;
    // One proxy stands for all the solids, so it takes their layers and masks together. That can
    // let in pairs whose own layers do not collide; CollectEvents tests each pair of colliders
    // again.
    for (ColliderRecord* c : b.solids) {
        group |= GroupOf(c->layer);
        mask |= MaskOf(c->layer);
    }
    b.solidLayers = static_cast<uint32_t>(group);
    world->addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
    aabbsStale = true;
}

// ---------------------------------------------------------------- colliders with objects of their own

void PhysicsWorldImpl::BuildColliderObject(ColliderRecord& c) {
    TakeOut(c);
    const Collider& col = *c.collider;
    c.scale = col.transform().lossyScale();
    c.shape = MakeShape(col, c.scale);
    c.version = col.version_;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c.tag);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // An object built here with an owner is a trigger that follows its body; the rest are static.
    // Without contact response Bullet still finds a trigger's overlaps but pushes nothing.
    int flags = c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // A static object never starts a near-phase test itself, so sleeping bodies on it cost nothing.
    o.forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    PhysicsMaterial m = col.material();
    o.setFriction(m.friction);
    o.setRestitution(m.bounciness);
    c.tag.owner = c.owner;
    c.tag.trigger = c.trigger;
    c.tag.dynamic = false;
    // Computed here even if no transform changed, because a new centre moves the shape too and
    // PlaceColliderObject looks only at the transforms.
    if (c.owner) c.relative = PoseOf(c.owner->rb->transform()).inverse() * ShapePose(col);
    c.poseDirty = true;
    PlaceColliderObject(c);
    PutIn(c);
    c.needsBuild = false;
}

void PhysicsWorldImpl::PlaceColliderObject(ColliderRecord& c) {
    const Collider& col = *c.collider;
    if (c.owner && c.owner->body) {
        const Transform& bodyT = c.owner->rb->transform();
        // When only the body moved, the old relative pose still holds. A trigger at (0, 1, 0) in
        // the frame of an unrotated body now at (3, 0, 0) lands at (3, 1, 0).
        if (c.watch.Check(col.transform(), &bodyT) != PoseWatch::Change::None)
            c.relative = PoseOf(bodyT).inverse() * ShapePose(col);
        c.object->setWorldTransform(c.owner->body->getWorldTransform() * c.relative);
        c.watch.Capture(col.transform(), &bodyT);
    } else {
        // Bodies asleep on a static collider are woken before it moves away from under them.
        if (c.inWorld) WakeTouching(c.object.get());
        c.object->setWorldTransform(ShapePose(col));
        c.watch.Capture(col.transform(), nullptr);
    }
    if (c.inWorld) world->updateSingleAabb(c.object.get());
    c.poseDirty = false;
}

void PhysicsWorldImpl::TakeOut(ColliderRecord& c) {
    if (!c.inWorld) return;
    world->DropPredictedContacts();
    WakeTouching(c.object.get());
    world->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void PhysicsWorldImpl::PutIn(ColliderRecord& c) {
    if (c.inWorld || !c.object) return;
    world->addCollisionObject(c.object.get(), GroupOf(c.layer), MaskOf(c.layer));
    c.inWorld = true;
}

// Bullet leaves sleeping bodies hanging when what holds them up moves or goes away; wake them.
void PhysicsWorldImpl::WakeTouching(const btCollisionObject* object) {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == object) other = m->getBody1();
        if (m->getBody1() == object) other = m->getBody0();
        // Without the force argument, activate leaves static and kinematic objects as they are, so
        // only bodies the solver moves wake up.
        if (other) const_cast<btCollisionObject*>(other)->activate();
    }
}

// ---------------------------------------------------------------- after the step

void PhysicsWorldImpl::WriteBack() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.inWorld || !b.tag.dynamic) continue;
        const btRigidBody& body = *b.body;
        bool asleep = body.getActivationState() == ISLAND_SLEEPING;
        // A body that has just fallen asleep is still written once, so its last pose and its
        // sleeping state reach the component; it is skipped from the next step on.
        if (asleep && b.sleeping) continue;  // nothing moved
        b.sleeping = asleep;
        Rigidbody& rb = *b.rb;
        rb.sleeping_ = asleep;
        const btTransform& w = body.getWorldTransform();
        Transform& t = rb.transform();
        t.SetPositionAndRotation(ToGlm(w.getOrigin()), ToGlm(w.getRotation()));
        rb.velocity_ = ToGlm(body.getLinearVelocity());
        rb.angularVelocity_ = ToGlm(body.getAngularVelocity());
        // Captured after the write, or Sync would take the solver's own motion for a teleport.
        b.watch.Capture(t, nullptr);
        for (ColliderRecord* c : b.triggers)
            if (c->object) c->object->setWorldTransform(w * c->relative);
    }
    // The bounds are not refreshed here; the next query does it once, and only if there is one.
    aabbsStale = true;
}

}  // namespace fl
