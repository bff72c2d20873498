#include "controls/oscillators.h"

#include <cmath>

#include "app/random.h"
#include "controls/settings.h"

namespace vornelt {

double frequency[oscillatorCount];
double targetFrequency[oscillatorCount];
double phase[oscillatorCount];
int enabled[oscillatorCount];

void seedOscillators(int count) {
    for (int i = 1; i < count; ++i) {
        phase[i] = randomUpTo(360.0);
        targetFrequency[i] = randomUpTo(0.02) + 0.02;
        frequency[i] = targetFrequency[i];
        enabled[i] = 1;
    }
}

// Degrees per radian, rounded, for the camera's angle oscillators; not the steering's
// 57.2958 (see degreesPerRadian in camera.cpp).
constexpr double degreesPerRadianRounded = 57.3;

// The phase advance of oscillator i for one frame: each group has its own time scale.
static double phaseStep(int i, float delta, const SimSettings& settings) {
    if (i == 0) return static_cast<double>(delta) * settings.mainSpeed;  // a plain clock
    if (i <= 3) return settings.rotateSpeed * frequency[i] * delta * degreesPerRadianRounded;
    if (i <= 6) return settings.movementSpeed * frequency[i] * delta;
    if (i <= 49) return settings.mainSpeed * frequency[i] * delta;
    return settings.lightRotateSpeed * frequency[i] * delta;
}

void advanceOscillators(int count, float delta, const SimSettings& settings, int paused) {
    for (int i = 0; i < count; ++i) {
        // Freeze: while paused, the camera's and the cloud's oscillators stand still.
        if (paused != 0 && i <= 9) continue;

        // Flip the on flag now and then.
        if (randomUpTo(1.0) < delta * 0.2) enabled[i] = enabled[i] == 0 ? 1 : 0;

        // Draw a new target now and then; 45 % of them positive.
        if (randomUpTo(1.0) < delta * 0.1) {
            const double magnitude = randomUpTo(0.02) + 0.02;
            const double sign = randomUpTo(1.0);
            targetFrequency[i] = sign < 0.45 ? magnitude : -magnitude;
        }

        // Ease towards the target while on, die away while off (per frame, not per second).
        if (enabled[i] != 0) {
            frequency[i] = frequency[i] + (targetFrequency[i] - frequency[i]) * 0.001;
        } else {
            frequency[i] = frequency[i] * 0.999;
        }

        phase[i] += phaseStep(i, delta, settings);
    }
}

double oscillate(int index, double rate, double span, double base) {
    return (std::sin(rate * phase[index]) * 0.5 + 0.5) * span + base;
}

}  // namespace vornelt
