// Streams driven by the engine's frame loop: timers, intervals, every-update and next-frame.
//
// Each subscription hooks the running engine's Update phase for as long as it lasts. Nothing fires in
// the frame it was subscribed in, and a disposed subscription never fires. If the engine goes away
// first, the subscription simply ends (without completing) and disposing it later is harmless.
#pragma once

#include <cstdint>

#include "platform/rx/Observable.h"

namespace platform::rx {

// Which clock a timed stream follows: game time (affected by the time scale) or unscaled time.
enum class TimeMode { Scaled, Unscaled };

// 0 once `seconds` have passed, then completes.
Observable<int64_t> Timer(double seconds, TimeMode mode = TimeMode::Scaled);
// 0, 1, 2, ... each `period` seconds, measured from the subscription without drift. A frame that spans
// several periods delivers one value; a period of 0 or less means every frame.
Observable<int64_t> Interval(double period, TimeMode mode = TimeMode::Scaled);
// 0, 1, 2, ... once per frame, starting with the next frame.
Observable<int64_t> EveryUpdate();
// One value on the next frame, then completes.
Observable<Unit> NextFrame();
// 0 after `frames` frames (at least one), then completes.
Observable<int64_t> TimerFrame(int frames);

}  // namespace platform::rx
