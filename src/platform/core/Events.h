#pragma once
// Events: a typed channel from the code where something happened to the components that react to it. A
// publisher queues the event and goes on; the engine delivers the queue at its next dispatch point
// (Engine.h), so a listener never runs inside the publisher's step (a contact callback, a routine, a tween
// callback) and never calls back into it.
//
// An event type is a plain struct that names, in `HeardBy`, the component types that may listen to it, in
// the order they hear it:
//
//   struct Landed {
//       glm::vec3 point;
//       using HeardBy = fl::HeardBy<Dust, Thud>;  // Dust first, then Thud, whoever subscribed first
//   };
//
// Listening from a type the event does not name does not compile. Copies of one listening type hear an
// event in the order they subscribed. A listener is tied to its component: skipped while the component is
// disabled or its object inactive, dropped once it is destroyed. Subscribe once, in Awake.
//
// Events queued by listeners are delivered at the same dispatch point, after the ones already queued, up
// to a bound that keeps a listener which answers an event with the same event from stalling the frame.
#include <functional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace fl {

template <class... Listeners>
struct HeardBy {};

namespace events_detail {

template <class C, class List>
struct PlaceOf;
template <class C, class... Listeners>
struct PlaceOf<C, HeardBy<Listeners...>> {
    static constexpr int Find() {
        int place = 0;
        int found = -1;
        ((found = (found < 0 && std::is_same_v<C, Listeners>) ? place : found, ++place), ...);
        return found;
    }
    static constexpr int value = Find();
};

}  // namespace events_detail

class Events : public EngineService {
  public:
    // The engine's channel, added on first use.
    static Events& Of(Engine& engine);

    // Queues `event` on the running engine's channel; without a running engine it is dropped.
    template <class E>
    static void Publish(E event) {
        if (Engine::HasCurrent()) Of(Engine::Current()).Queue(std::move(event));
    }

    // `owner`'s `method` hears every E published from now on.
    template <class E, class C>
    static void Listen(C& owner, void (C::*method)(const E&)) {
        constexpr int place = events_detail::PlaceOf<C, typename E::HeardBy>::value;
        static_assert(place >= 0, "the event does not name this component among its listeners");
        Of(owner.engine())
            .Add(std::type_index(typeid(E)), place, owner, [method](Component& c, const void* e) {
                (static_cast<C&>(c).*method)(*static_cast<const E*>(e));
            });
    }

    template <class E>
    void Queue(E event) {
        pending_.push_back([this, e = std::move(event)] { Deliver(std::type_index(typeid(E)), &e); });
    }

    // Events queued and not yet delivered.
    size_t pendingCount() const { return pending_.size(); }

    void OnDispatchPoint() override;
    // What was queued for the leaving scene's objects is not handed to the next scene's.
    void OnSceneUnloading(Scene&) override { pending_.clear(); }

  private:
    using Call = std::function<void(Component&, const void*)>;
    struct Listener {
        int place;
        Ref<Component> owner;
        Call call;
    };

    void Add(std::type_index type, int place, Component& owner, Call call);
    void Deliver(std::type_index type, const void* event);

    std::unordered_map<std::type_index, std::vector<Listener>> listeners_;
    std::vector<std::function<void()>> pending_;
    bool delivering_ = false;
};

}  // namespace fl
