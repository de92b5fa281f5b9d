/*
 * Plays tweens and callbacks from one timeline, held as a list of items with a start and an end.
 * The building methods fill and widen it until Startup sorts the items, an order Pass relies on. A
 * move arrives in ApplyMove, which splits it at loop boundaries, turns loop positions into
 * timeline times with TimelineAt and hands the stretches to Pass. Pass moves the children with
 * MoveTo and runs callbacks; since these can kill the sequence midway, the loops recheck IsActive.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

using detail::MoveMode;

Sequence::Sequence() : Tween(0.0f, Ease::Linear) {}

Sequence::~Sequence() {
    // What the items hold dies first (their callbacks' captures may start tweens); the list's storage goes
    // back to the maker for the next sequence.
    m_items.clear();
    if (m_manager) m_manager->KeepItemList(std::move(m_items));
}

void Sequence::AddItem(Item item) {
    if (m_items.capacity() == 0 && m_manager) m_items = m_manager->TakeItemList();
    m_items.push_back(std::move(item));
}

bool Sequence::CanBuild() const {
    // A nested sequence is fixed too: its parent has already placed it by its length.
    if (IsActive() && !StartupDone() && !IsNested()) return true;
    engine::Log::Warning("A sequence can only be built before it starts playing or joins another sequence.");
    return false;
}

bool Sequence::Contains(const Tween& tween) const {
    if (&tween == this) return true;
    for (const Item& item : m_items) {
        if (!item.tween) continue;
        if (item.tween.get() == &tween) return true;
        if (const auto* nested = dynamic_cast<const Sequence*>(item.tween.get()); nested && nested->Contains(tween)) {
            return true;
        }
    }
    return false;
}

// The item's span covers all its loops after the delay: a 2 s tween with 3 loops and a 0.5 s delay
// placed at 4 runs from 4.5 to 10.5.
bool Sequence::Place(double atPosition, TweenPtr tween) {
    Tween& t = *tween;
    if (t.m_loops < 0) {
        engine::Log::Warning("Infinite loops are not allowed inside a sequence; the tween plays its loop once.");
        t.m_loops = 1;
    }
    atPosition += t.m_delay;
    // Stored with the delay already added, so a later Join starts beside the tween's first
    // movement and not beside its delay.
    m_lastPlaced = atPosition;
    const double full = t.m_duration * t.m_loops;
    t.m_delay = 0;
    t.m_elapsedDelay = 0;
    t.m_delayComplete = true;
    t.m_autoKill = false;
    t.m_isPlaying = true;
    t.m_parent = this;
    AddItem({atPosition, atPosition + full, std::move(tween), {}});
    m_duration = std::max(m_duration, atPosition + full);
    return true;
}

void Sequence::Shift(double seconds) {
    for (Item& item : m_items) {
        item.start += seconds;
        item.end += seconds;
    }
}

bool Sequence::Append(TweenPtr tween) {
    if (!tween || !CanBuild()) return false;
    return Place(m_duration, std::move(tween));
}

bool Sequence::Join(TweenPtr tween) {
    if (!tween || !CanBuild()) return false;
    return Place(m_lastPlaced, std::move(tween));
}

bool Sequence::Insert(float atPosition, TweenPtr tween) {
    if (!tween || !CanBuild()) return false;
    return Place(std::max(0.0f, atPosition), std::move(tween));
}

bool Sequence::Prepend(TweenPtr tween) {
    if (!tween || !CanBuild()) return false;
    // The loop count is fixed before measuring, as -1 would give a negative length. With a 1 s
    // delay and a 2 s duration, existing items shift by 3 and Place then puts the tween at 1 to 3.
    if (tween->m_loops < 0) tween->m_loops = 1;
    const double full = tween->m_delay + tween->m_duration * tween->m_loops;
    Shift(full);
    m_duration += full;
    return Place(0, std::move(tween));
}

bool Sequence::AppendInterval(float seconds) {
    if (!CanBuild()) return false;
    // Points at the old end, so a Join after the interval starts together with the gap.
    m_lastPlaced = m_duration;
    m_duration += std::max(0.0f, seconds);
    return true;
}

bool Sequence::PrependInterval(float seconds) {
    if (!CanBuild()) return false;
    const double interval = std::max(0.0f, seconds);
    m_lastPlaced = 0;
    Shift(interval);
    m_duration += interval;
    return true;
}

bool Sequence::InsertCallback(float atPosition, Callback callback) {
    if (!callback || !CanBuild()) return false;
    const double at = std::max(0.0f, atPosition);
    m_lastPlaced = at;
    // A callback is an item of zero length; it can still extend the timeline when it lies beyond
    // the end.
    AddItem({at, at, nullptr, std::move(callback)});
    m_duration = std::max(m_duration, at);
    return true;
}

bool Sequence::AppendCallback(Callback callback) {
    return InsertCallback(static_cast<float>(m_duration), std::move(callback));
}

bool Sequence::PrependCallback(Callback callback) {
    return InsertCallback(0.0f, std::move(callback));
}

bool Sequence::Startup() {
    // A stable insertion sort: items come nearly in order, and a library stable sort takes a buffer.
    for (size_t i = 1; i < m_items.size(); ++i) {
        // The strict comparison leaves items with equal starts in the order they were added.
        for (size_t j = i; j > 0 && m_items[j].start < m_items[j - 1].start; --j) std::swap(m_items[j], m_items[j - 1]);
    }
    return true;
}

void Sequence::OnKilled(bool fireCallbacks) {
    for (Item& item : m_items) {
        // Calls MarkKilled directly because Kill refuses a tween that has a parent.
        if (item.tween) item.tween->MarkKilled(fireCallbacks);
    }
}

double Sequence::TimelineAt(int loop, double position) const {
    if (m_duration <= 0) return 0;
    // In a 4 s yoyo, position 1 of loop 1 is timeline time 3.
    if (GetLoopType() == LoopType::Yoyo && loop % 2 == 1) position = m_duration - position;
    if (HasDefaultLinearEase()) return position;
    // Easings that overshoot would otherwise leave the timeline.
    return std::clamp(m_duration * EaseAt(position), 0.0, m_duration);
}

void Sequence::ApplyMove(int prevLoops, double prevPosition, bool wasComplete, MoveMode mode) {
    if (m_duration <= 0) {
        // Only instant items: one pass at time 0 per play.
        Pass(0, 0, !m_passedOnce, mode);
        // A rewind clears the flag, so the next play includes the items at time 0 again.
        m_passedOnce = mode != MoveMode::Rewind;
        return;
    }
    // On completion the loop counter equals the loop count, one past the last index: 3 finished
    // loops are read as the end of loop 2.
    const int lastLoop = std::max(Loops(), 1) - 1;
    const int fromLoop = wasComplete ? lastLoop : prevLoops;
    const double fromPosition = wasComplete ? m_duration : prevPosition;
    const int toLoop = m_isComplete ? lastLoop : m_completedLoops;
    const double toPosition = m_isComplete ? m_duration : m_position;
    // A first move includes its starting time; a later one begins where an earlier pass ended, and
    // callbacks there have already had their turn.
    const bool includeFrom = !m_passedOnce;
    m_passedOnce = true;

    const double fromTotal = fromLoop * m_duration + fromPosition;
    const double toTotal = toLoop * m_duration + toPosition;
    if (mode == MoveMode::Rewind || toTotal < fromTotal) {
        // Going back: every item's state depends only on the time, so one direct pass will do.
        Pass(TimelineAt(fromLoop, fromPosition), TimelineAt(toLoop, toPosition), false,
             mode == MoveMode::Rewind ? MoveMode::Rewind : MoveMode::Goto);
        if (toTotal <= 0) m_passedOnce = false;
        return;
    }
    if (toLoop == fromLoop) {
        Pass(TimelineAt(fromLoop, fromPosition), TimelineAt(toLoop, toPosition), includeFrom, mode);
        return;
    }
    // Finish the current loop, play the whole loops in between, then the start of the last one. Of a move
    // across more loops than a move plays, the first ones are skipped, an even number so that a yoyo
    // carries on from the end it reached.
    Pass(TimelineAt(fromLoop, fromPosition), TimelineAt(fromLoop, m_duration), includeFrom, mode);
    // Exceeding the limit by 3 loops skips 4. The 64-bit counters keep the last ++next from
    // overflowing near the int limit.
    int64_t skipped = std::max<int64_t>(int64_t{toLoop} - fromLoop - kMaxLoopsPerMove, 0);
    skipped += skipped % 2;
    for (int64_t next = int64_t{fromLoop} + 1 + skipped; next <= toLoop && IsActive(); ++next) {
        const int loop = static_cast<int>(next);
        const double end = loop == toLoop ? TimelineAt(loop, toPosition) : TimelineAt(loop, m_duration);
        if (GetLoopType() == LoopType::Yoyo) {
            Pass(TimelineAt(loop, 0), end, false, mode);
        } else {
            // A restarting loop first puts the items back silently, last to first, then plays from
            // 0 with callbacks at time 0 included.
            Pass(m_duration, 0, false, MoveMode::Rewind);
            if (IsActive()) Pass(0, end, true, mode);
        }
    }
}

void Sequence::Pass(double from, double to, bool includeFrom, MoveMode mode) {
    const bool fireCallbacks = mode == MoveMode::Update;
    if (to >= from) {
        for (size_t i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            if (item.start > to) break;  // sorted by start
            if (!item.tween) {
                if (fireCallbacks && (item.start > from || (includeFrom && item.start == from))) {
                    Callback callback = item.callback;
                    callback();
                    if (!IsActive()) return;
                }
                continue;
            }
            if (item.end < from) continue;
            if (mode == MoveMode::Rewind && !item.tween->StartupDone()) continue;
            // Local time within the item: for one spanning 2 to 5, time 4 gives 2 and time 6 gives
            // its full length 3, so a large step still finishes it.
            item.tween->MoveTo(std::clamp(to - item.start, 0.0, item.end - item.start), mode);
            if (!IsActive()) return;
        }
        return;
    }
    // Backwards, later items go first, so where two items drive the same value the earlier one
    // writes last.
    for (size_t i = m_items.size(); i-- > 0;) {
        Item& item = m_items[i];
        if (item.start > from || item.end < to) continue;
        if (!item.tween) {
            // Strictly before the turning point: a callback exactly there was run by the forward
            // pass.
            if (fireCallbacks && item.start < from) {
                Callback callback = item.callback;
                callback();
                if (!IsActive()) return;
            }
            continue;
        }
        if (mode == MoveMode::Rewind && !item.tween->StartupDone()) continue;
        item.tween->MoveTo(std::clamp(to - item.start, 0.0, item.end - item.start), mode);
        if (!IsActive()) return;
    }
}

}  // namespace platform::tween
