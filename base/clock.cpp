#include "base/clock.h"

namespace vornelt {

int elapsedMs = 0;
std::int64_t monotonicMs = 0;
float nowSeconds = 0.0f;
double previousSeconds = 0.0;
float frameDelta = 0.0f;
int framesThisSecond = 0;
double nextSecondMark = 1.0;
int frameRate = 30;

std::uint32_t lastToolkitMs = 0;
int clockStarted = 0;

void advanceClock(int toolkitMs) {
    const std::uint32_t reading = static_cast<std::uint32_t>(toolkitMs);
    if (!clockStarted) {
        // The toolkit's clock starts at 0 when it is initialised; a first reading that
        // is already negative (a clock set back meanwhile) counts as the start.
        monotonicMs = toolkitMs > 0 ? toolkitMs : 0;
        clockStarted = 1;
    } else {
        // The difference modulo 2^32, read as signed: a wrap of the 32-bit count is a
        // small forward step, and a clock set back is a negative one, which counts as 0.
        const std::int32_t step = static_cast<std::int32_t>(reading - lastToolkitMs);
        if (step > 0) monotonicMs += step;
    }
    lastToolkitMs = reading;
    elapsedMs = static_cast<int>(static_cast<std::uint32_t>(monotonicMs));
}

double clockSeconds() { return monotonicMs * 0.001; }

}  // namespace vornelt
