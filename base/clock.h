// The frame clock: the time values every frame and the rest of the system read.
#pragma once
#include <cstdint>

namespace vornelt {

// Written by advanceClock only (once at start, then at the start of every frame).
extern int elapsedMs;                // ms, low 32 bits of monotonicMs (used as a seed)
extern std::int64_t monotonicMs;     // ms since the toolkit's clock started; never decreases
extern std::uint32_t lastToolkitMs;  // ms, the last raw toolkit reading folded in
extern int clockStarted;             // flag: a first reading has been folded in

// Written by updateFrameTime only (frame.h).
extern float nowSeconds;        // s, monotonicMs * 0.001 rounded to float
extern double previousSeconds;  // s, the previous frame's time (double)
extern float frameDelta;        // s since the previous frame; above 0.1 counts as 0.05

// Written by countFrame only (frame.h).
extern int framesThisSecond;   // frames since the last whole-second mark
extern double nextSecondMark;  // s, next time at which frameRate is published
extern int frameRate;          // frames per second, as last published (30 until the first mark)

// Folds one reading of the toolkit's clock (ms, 32-bit, may wrap or step back) into
// monotonicMs and elapsedMs. A backward step counts as no time.
void advanceClock(int toolkitMs);
// Seconds on the monotonic clock: monotonicMs * 0.001.
double clockSeconds();

}  // namespace vornelt
