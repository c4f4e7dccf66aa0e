// Contact starts and trigger enters and exits.
//
// Guarantees:
// - After each step, a pair of colliders that touches (a manifold point closer than kTouchDistance) and did
//   not touch after the previous step gets one contact start, delivered to both sides one after the other in
//   a stable order (pairs by serial, the older collider's side first). A pair is told apart by the serials
//   its colliders got when they were last switched on, so a collider switched on while touching, or a body
//   created in contact, starts a new contact; a contact is never reported twice while it lasts, whatever the
//   callbacks did with it.
// - Trigger pairs (either side a trigger) get enter when they start overlapping and exit when they stop.
//   A collider that leaves the world while in a trigger (switched off, deactivated, destroyed) gets its exits
//   in the same frame, so a counting zone never keeps a piece it will not see leave; but never inside the
//   call that removed it: the exits join the queue and go out at the next dispatch point (after the step's
//   own events, after Update, routines, tweens, LateUpdate and the UI, and after the end-of-frame destroys),
//   at time scale 0 too. Exits raised while callbacks run join the end of the queue, after any enter of the
//   same pair. Only an unloading scene's exits go out at once, with that scene's sides kept quiet.
// - Callbacks go to every live component of the collider's object and of its body's object, after Bullet
//   has finished; each reference is tested before use.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WorldImpl.h"

namespace fl {
namespace {

// Unity-like contact offset: surfaces closer than this count as touching, which keeps a resting contact from
// flickering between touching and not.
constexpr float kTouchDistance = 0.01f;

bool LayersCollide(int a, int b) {
    return (Physics::GetLayerCollisionMask(a) & Layers::Mask(b)) != 0;
}

Ref<Rigidbody> BodyOf(const ColliderRecord& c) {
    return c.owner ? Ref<Rigidbody>(c.owner->rb) : Ref<Rigidbody>();
}

void CallComponents(GameObject& go, const std::function<void(Component&)>& call) {
    std::vector<Ref<Component>> comps;
    comps.reserve(go.components().size());
    for (const auto& c : go.components())
        comps.emplace_back(c.get());
    for (const Ref<Component>& c : comps)
        if (c && c->isActiveAndEnabled()) call(*c);
}

// One side of an event: its collider's object, then its body's object when that is another one.
void Deliver(const PhysicsEvent& e, bool sideA) {
    Collider* self = (sideA ? e.a : e.b).get();
    Collider* other = (sideA ? e.b : e.a).get();
    if (!self || !other) return;
    if (e.quietScene && self->gameObject().scene() == e.quietScene) return;
    Rigidbody* selfBody = (sideA ? e.bodyA : e.bodyB).get();
    Rigidbody* otherBody = (sideA ? e.bodyB : e.bodyA).get();

    std::function<void(Component&)> call;
    Collision collision;
    switch (e.kind) {
        case PhysicsEvent::Kind::TriggerEnter:
            call = [other](Component& c) { c.OnTriggerEnter(*other); };
            break;
        case PhysicsEvent::Kind::TriggerExit:
            call = [other](Component& c) { c.OnTriggerExit(*other); };
            break;
        case PhysicsEvent::Kind::ContactStart: {
            collision.collider = other;
            collision.rigidbody = otherBody;
            GameObject& go = otherBody ? otherBody->gameObject() : other->gameObject();
            collision.gameObject = &go;
            collision.transform = &go.transform();
            collision.contacts = e.contacts;
            if (!sideA)
                for (ContactPoint& p : collision.contacts)
                    p.normal = -p.normal;
            collision.relativeVelocity = sideA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
            call = [&collision](Component& c) { c.OnCollisionEnter(collision); };
            break;
        }
    }
    Ref<GameObject> bodyObject = selfBody ? &selfBody->gameObject() : nullptr;
    Ref<GameObject> own = &self->gameObject();
    if (own) CallComponents(*own, call);
    if (bodyObject && bodyObject != own) CallComponents(*bodyObject, call);
}

}  // namespace

// Both sides static or asleep: Bullet did not look at their manifolds this step, so what they showed after
// the last step still holds.
bool PhysicsWorldImpl::Quiet(const ColliderRecord& a, const ColliderRecord& b) {
    auto still = [](const ColliderRecord& c) {
        if (!c.owner) return c.inWorld;
        return !c.trigger && c.owner->inWorld && c.owner->tag.dynamic && c.owner->sleeping;
    };
    return still(a) && still(b);
}

ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex) {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const BodyRecord* b = tag->owner;
    if (!b || b->solids.empty()) return nullptr;
    if (!b->compound) return b->solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<size_t>(childIndex)];
}

// The touching points of one pair in one manifold, in the manifold's order, seen from the pair's first side.
void PhysicsWorldImpl::AddContactPoints(PhysicsEvent& e, const Touch& t) const {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(t.manifold);
    for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        if (pt.getDistance() >= kTouchDistance) continue;
        ColliderRecord* c0 = ResolveCollider(m->getBody0(), pt.m_index0);
        ColliderRecord* c1 = ResolveCollider(m->getBody1(), pt.m_index1);
        bool firstIsBody0 = c0 == t.first && c1 == t.second;
        if (!firstIsBody0 && !(c1 == t.first && c0 == t.second)) continue;
        btVector3 normal = firstIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        e.contacts.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                              ToGlm(normal), pt.getDistance()});
    }
}

// Puts the touches in pair order, stable within a pair. The world's list of colliders is in serial order, so
// a counting sort on the first collider's place in it does most of the work without comparisons, leaving a
// small sort of each collider's pairs.
void PhysicsWorldImpl::SortTouches() {
    if (ranksStale) {
        for (size_t i = 0; i < colliders.size(); ++i)
            colliders[i]->rank = static_cast<uint32_t>(i);
        ranksStale = false;
    }
    bucketEnds.assign(colliders.size() + 1, 0);
    for (const Touch& t : touches)
        ++bucketEnds[t.first->rank + 1];
    for (size_t i = 1; i < bucketEnds.size(); ++i)
        bucketEnds[i] += bucketEnds[i - 1];
    sortedTouches.resize(touches.size());
    for (const Touch& t : touches)
        sortedTouches[bucketEnds[t.first->rank]++] = t;  // each start moves on to the bucket's end
    // Most buckets hold a few pairs; a static wall or floor, made before the pieces, holds many.
    auto bySecond = [](const Touch& x, const Touch& y) { return x.key.b < y.key.b; };
    size_t begin = 0;
    for (uint32_t end : bucketEnds) {
        auto first = sortedTouches.begin() + static_cast<std::ptrdiff_t>(begin);
        auto last = sortedTouches.begin() + end;
        if (end - begin > 8) {
            std::stable_sort(first, last, bySecond);
        } else {
            for (auto i = first; i != last; ++i)
                for (auto j = i; j != first && bySecond(*j, *(j - 1)); --j)
                    std::iter_swap(j, j - 1);
        }
        begin = end;
    }
    touches.swap(sortedTouches);
}

void PhysicsWorldImpl::CollectEvents() {
    touches.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;  // quiet: carried over below
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() >= kTouchDistance) continue;
            ColliderRecord* c0 = ResolveCollider(m->getBody0(), pt.m_index0);
            ColliderRecord* c1 = ResolveCollider(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !LayersCollide(c0->layer, c1->layer)) continue;
            if (c1->serial < c0->serial) std::swap(c0, c1);
            // A manifold's points mostly join the same pair: one entry per pair and manifold is enough.
            if (!touches.empty() && touches.back().manifold == i && touches.back().first == c0 &&
                touches.back().second == c1)
                continue;
            touches.push_back({{c0->serial, c1->serial}, c0, c1, i});
        }
    }
    SortTouches();

    // One walk over this step's touches and the last step's contacts, both sorted by pair: a pair in both
    // goes on touching, one only here starts, one only there ended unless it is quiet.
    nextContacts.clear();
    std::vector<TriggerPair> nowOverlapping;
    std::vector<PhysicsEvent> starts;
    size_t old = 0;
    auto carryQuietBefore = [&](const PairKey& key) {
        for (; old < contacts.size() && contacts[old].key < key; ++old)
            if (Quiet(*contacts[old].first, *contacts[old].second)) nextContacts.push_back(contacts[old]);
    };
    for (size_t i = 0; i < touches.size();) {
        size_t end = i;
        while (end < touches.size() && touches[end].key == touches[i].key)
            ++end;
        const Touch& t = touches[i];
        if (t.first->trigger || t.second->trigger) {
            nowOverlapping.push_back({t.key, t.first, t.second, t.first->collider, t.second->collider,
                                      BodyOf(*t.first), BodyOf(*t.second)});
        } else {
            carryQuietBefore(t.key);
            if (old < contacts.size() && contacts[old].key == t.key) {
                ++old;
            } else {
                PhysicsEvent e;
                e.kind = PhysicsEvent::Kind::ContactStart;
                e.a = t.first->collider;
                e.b = t.second->collider;
                e.bodyA = BodyOf(*t.first);
                e.bodyB = BodyOf(*t.second);
                if (t.first->owner) e.velocityA = ToGlm(t.first->owner->startVelocity);
                if (t.second->owner) e.velocityB = ToGlm(t.second->owner->startVelocity);
                for (size_t k = i; k < end; ++k)
                    AddContactPoints(e, touches[k]);
                starts.push_back(std::move(e));
            }
            nextContacts.push_back({t.key, t.first, t.second});
        }
        i = end;
    }
    carryQuietBefore(PairKey{UINT64_MAX, UINT64_MAX});
    contacts.swap(nextContacts);

    auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
    std::vector<TriggerPair> quietOverlapping;
    for (const TriggerPair& p : triggerPairs)
        if (Quiet(*p.first, *p.second)) quietOverlapping.push_back(p);
    std::vector<TriggerPair> overlapping;
    std::merge(nowOverlapping.begin(), nowOverlapping.end(), quietOverlapping.begin(), quietOverlapping.end(),
               std::back_inserter(overlapping), byKey);

    // Exits, then enters, then contact starts.
    std::vector<TriggerPair> left, entered;
    std::set_difference(triggerPairs.begin(), triggerPairs.end(), overlapping.begin(), overlapping.end(),
                        std::back_inserter(left), byKey);
    std::set_difference(overlapping.begin(), overlapping.end(), triggerPairs.begin(), triggerPairs.end(),
                        std::back_inserter(entered), byKey);
    for (const TriggerPair& p : left)
        events.push_back({PhysicsEvent::Kind::TriggerExit, p.a, p.b, p.bodyA, p.bodyB, {}, {}, {}, nullptr});
    for (const TriggerPair& p : entered)
        events.push_back({PhysicsEvent::Kind::TriggerEnter, p.a, p.b, p.bodyA, p.bodyB, {}, {}, {}, nullptr});
    for (PhysicsEvent& e : starts)
        events.push_back(std::move(e));
    triggerPairs = std::move(overlapping);
}

void PhysicsWorldImpl::LeaveTriggers(uint64_t serial) {
    bool any = false;
    for (const TriggerPair& p : triggerPairs) {
        if (p.key.a != serial && p.key.b != serial) continue;
        events.push_back(
            {PhysicsEvent::Kind::TriggerExit, p.a, p.b, p.bodyA, p.bodyB, {}, {}, {}, unloading});
        any = true;
    }
    if (!any) return;
    std::erase_if(triggerPairs, [&](const TriggerPair& p) { return p.key.a == serial || p.key.b == serial; });
    // An unload is the engine's own end-of-frame work, and the unloading scene's sides are kept quiet by a
    // pointer that is only good until the scene is gone: those exits go out now.
    if (unloading) Dispatch();
}

void PhysicsWorldImpl::Dispatch() {
    if (dispatching) return;  // the running dispatch reaches the new events too
    dispatching = true;
    for (size_t i = 0; i < events.size(); ++i) {
        PhysicsEvent e = std::move(events[i]);  // callbacks may append to the queue
        Deliver(e, true);
        Deliver(e, false);
    }
    events.clear();
    dispatching = false;
}

}  // namespace fl
