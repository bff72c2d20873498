#include "controls/oscillators.h"

#include <cmath>

#include "base/random.h"
#include "controls/settings.h"

namespace vornelt {

double frequency[oscillatorCount];
double targetFrequency[oscillatorCount];
double phase[oscillatorCount];
int enabled[oscillatorCount];

namespace {

// Seeds and targets. A frequency is in phase units per second per unit of its group's
// setting; a drawn one has a magnitude in [0.02, 0.04).
constexpr double seedPhaseRange = 360.0;      // a seeded phase lies in [0, 360)
constexpr double leastFrequency = 0.02;       // smallest magnitude of a drawn frequency
constexpr double frequencySpread = 0.02;      // magnitudes spread over this much above it
constexpr double positiveTargetShare = 0.45;  // of the drawn targets, this share is positive

// Chances per second of frame time, each tested once a frame.
constexpr double flipsPerSecond = 0.2;      // the on flag flips (on average every 5 s)
constexpr double retargetsPerSecond = 0.1;  // a new target is drawn (every 10 s)

// Per frame, whatever its length.
constexpr double easeFraction = 0.001;  // of the way to the target, while on
constexpr double decayFactor = 0.999;   // the frequency is multiplied by this while off

// Degrees per radian, rounded, for the camera's angle oscillators; not the steering's
// 57.2958 (see degreesPerRadian in camera.cpp).
constexpr double degreesPerRadianRounded = 57.3;

// The phase advance of oscillator i for one frame: each group has its own time scale.
double phaseStep(int i, float delta, const SimSettings& settings) {
    if (i == clockOscillator) return static_cast<double>(delta) * settings.mainSpeed;
    if (i <= rotateSpeedOscillators.last)
        return settings.rotateSpeed * frequency[i] * delta * degreesPerRadianRounded;
    if (i <= movementSpeedOscillators.last) return settings.movementSpeed * frequency[i] * delta;
    if (i <= mainSpeedOscillators.last) return settings.mainSpeed * frequency[i] * delta;
    return settings.lightRotateSpeed * frequency[i] * delta;
}

}  // namespace

void seedOscillators(int count) {
    for (int i = 1; i < count; ++i) {
        phase[i] = randomUpTo(seedPhaseRange);
        targetFrequency[i] = randomUpTo(frequencySpread) + leastFrequency;
        frequency[i] = targetFrequency[i];
        enabled[i] = 1;
    }
}

void advanceOscillators(int count, float delta, const SimSettings& settings, int paused) {
    for (int i = 0; i < count; ++i) {
        // Freeze: while paused, the camera's and the cloud's oscillators stand still.
        if (paused != 0 && i <= pausedOscillators.last) continue;

        // Flip the on flag now and then.
        if (randomUpTo(1.0) < delta * flipsPerSecond) enabled[i] = enabled[i] == 0 ? 1 : 0;

        // Draw a new target now and then, positive or negative.
        if (randomUpTo(1.0) < delta * retargetsPerSecond) {
            const double magnitude = randomUpTo(frequencySpread) + leastFrequency;
            const double sign = randomUpTo(1.0);
            targetFrequency[i] = sign < positiveTargetShare ? magnitude : -magnitude;
        }

        // Ease towards the target while on, die away while off (per frame, not per second).
        if (enabled[i] != 0) {
            frequency[i] = frequency[i] + (targetFrequency[i] - frequency[i]) * easeFraction;
        } else {
            frequency[i] = frequency[i] * decayFactor;
        }

        phase[i] += phaseStep(i, delta, settings);
    }
}

double oscillate(int index, double rate, double span, double base) {
    return (std::sin(rate * phase[index]) * 0.5 + 0.5) * span + base;
}

}  // namespace vornelt
