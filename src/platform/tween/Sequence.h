// A tween made of tweens and callbacks placed on one timeline; it owns what was added to it.
//
// Append places a tween at the end, Join at the start of the previously placed one, Insert at a time.
// A nested tween's delay becomes part of its place. Callbacks fire once per pass over their time
// (forwards, and backwards in yoyo loops), and not when the sequence jumps (Goto, Complete).
#pragma once

#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::tween {

namespace detail {
// A place on a sequence's timeline: a tween, or a callback when there is none.
struct SequenceItem {
    double start = 0;
    double end = 0;
    TweenPtr tween;
    Tween::Callback callback;
};
}  // namespace detail

class Sequence final : public Tween {
public:
    Sequence();
    ~Sequence() override;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    // False, with a warning, once the sequence has started or joined another one: its timeline is fixed.
    bool CanBuild() const;
    bool Append(TweenPtr tween);
    bool Join(TweenPtr tween);
    bool Insert(float atPosition, TweenPtr tween);
    bool Prepend(TweenPtr tween);
    bool AppendInterval(float seconds);
    bool PrependInterval(float seconds);
    bool AppendCallback(Callback callback);
    bool InsertCallback(float atPosition, Callback callback);
    bool PrependCallback(Callback callback);

    // True when `tween` is this sequence or sits anywhere inside it.
    bool Contains(const Tween& tween) const;

private:
    using Item = detail::SequenceItem;

    bool Startup() override;
    void ApplyMove(int prevLoops, double prevPosition, bool wasComplete, detail::MoveMode mode) override;
    void OnKilled(bool fireCallbacks) override;

    bool Place(double atPosition, TweenPtr tween);
    void AddItem(Item item);
    void Shift(double seconds);
    // Time on the timeline for `position` seconds into loop `loop` (yoyo mirrored, eased).
    double TimelineAt(int loop, double position) const;
    // Moves every item from timeline time `from` to `to`.
    void Pass(double from, double to, bool includeFrom, detail::MoveMode mode);

    std::vector<Item> m_items;
    double m_lastPlaced = 0;
    bool m_passedOnce = false;
};

}  // namespace platform::tween
