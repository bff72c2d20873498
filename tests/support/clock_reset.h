// Puts the frame clock back to its state at program start, for tests that drive
// frames with a virtual clock.
#pragma once
#include "app/frame.h"
#include "base/clock.h"
#include "base/quit.h"
#include "sim/cloud.h"

namespace vornelt::test {

inline void restartFrameClock() {
    elapsedMs = 0;
    monotonicMs = 0;
    lastToolkitMs = 0;
    clockStarted = 0;
    nowSeconds = 0.0f;
    previousSeconds = 0.0;
    frameDelta = 0.0f;
    framesThisSecond = 0;
    nextSecondMark = 1.0;
    frameRate = 30;
    brightness = 1.0f;
    quitTime = 0.0f;
    quitSeconds = 0.0;
}

}  // namespace vornelt::test
