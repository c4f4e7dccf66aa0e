#pragma once
// Sequence: a timeline of tweens, pauses and callbacks, played as one tween (delay, loops, callbacks, real
// time, link). Build it completely before its first frame; once it has started, or been placed in another
// sequence, it can no longer be changed.
//
//   Sequence s = Sequence::Create();
//   s.Append(ScaleTo(t, 1.2f, 0.3f))        // 0.0 .. 0.3
//       .Join(MoveYTo(t, top, 0.8f))         // 0.0 .. 0.8, starts with the item placed last
//       .Append(ScaleTo(t, 1.0f, 0.25f))     // 0.8 .. 1.05, after everything before it
//       .Join(MoveTo(t, rest, 0.5f));        // 0.8 .. 1.3
//
// A tween's own delay is added to its place. A tween or sequence can be placed once, before it has started.
#include <functional>

#include "platform/tween/Tween.h"

namespace fl {

class Sequence : public TweenOptions<Sequence> {
  public:
    Sequence() = default;
    static Sequence Create();

    // At the current end of the sequence.
    Sequence& Append(const TweenHandle& tween);
    // At the start of the item placed last (a tween, nested sequence or pause).
    Sequence& Join(const TweenHandle& tween);
    // At `atTime` seconds from the start of the sequence.
    Sequence& Insert(float atTime, const TweenHandle& tween);
    // A pause at the current end; a Join after it starts where the pause starts.
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

  private:
    explicit Sequence(std::shared_ptr<detail::TweenNode> node) : TweenOptions(std::move(node)) {}
    bool Editable(const char* what) const;
    void Place(double at, const TweenHandle& tween, const char* what);
    void PlaceCallback(double at, std::function<void()> callback, const char* what);
};

}  // namespace fl
