// The particle cloud's data, its cycle, spawning and motion (no GL here; see cloud_draw.cpp).
#include "sim/cloud.h"

#include <cmath>

#include "app/clock.h"
#include "app/random.h"
#include "controls/oscillators.h"
#include "controls/settings.h"

namespace vornelt {

double positionX[particleCount];
double positionY[particleCount];
double positionZ[particleCount];
double velocityX[particleCount];
double velocityY[particleCount];
double velocityZ[particleCount];
double red[particleCount];
double green[particleCount];
double blue[particleCount];
double cycleTimer = 0.0;
int cloudShown = 0;

void spawnCloud() {
    for (int i = 0; i < particleCount; ++i) {
        positionX[i] = 0.0;
        positionY[i] = 0.0;
        positionZ[i] = 0.0;
        velocityX[i] = randomUpTo(0.06) - 0.03;
        velocityY[i] = randomUpTo(0.06) - 0.03;
        velocityZ[i] = randomUpTo(0.06) - 0.03;
        red[i] = randomUpTo(0.4) + 0.6;
        green[i] = randomUpTo(0.4) + 0.6;
        blue[i] = randomUpTo(0.4) + 0.6;
    }
}

int advanceCycle() {
    cycleTimer += frameDelta;
    if (cycleTimer < cycleSpawnStart) return 0;  // empty space before the cloud
    if (cycleTimer > cycleSpawnStart && cycleTimer < cycleRunStart) {
        // The window is a second wide and frameDelta never exceeds 0.1, so every
        // cycle passes through it; jumping to its end gives each cloud the same life.
        spawnCloud();
        brightness = 1.0f;
        cycleTimer = cycleRunStart;
        return 0;
    }
    if (cycleTimer > cycleEnd) {
        cycleTimer = 0.0;
        return 0;
    }
    if (cycleTimer > cycleFadeStart) {
        brightness = static_cast<float>(1.0 - (cycleTimer - cycleFadeStart) / cycleFadeLength);
        if (brightness < 0.0f) brightness = 0.0f;
    }
    return 1;
}

void advanceCloud() {
    cloudShown = advanceCycle();
    if (cloudShown) moveCloud();
}

void moveCloud() {
    const double step = frameDelta * simSettings.mainSpeed;
    const double a = oscillate(7, 1.0, 13.0, -6.0);
    const double b = oscillate(8, 1.0, 13.0, -6.0);
    const double g = std::fabs(std::cos(a) - std::sin(b));  // 0..2
    const bool bigBang = simSettings.simOption == 1;
    const bool stopArmed = bigBang && cycleTimer > bigBangStopArmed;
    bool spread = false;

    for (int i = 0; i < particleCount; ++i) {
        // The pull is chosen from where the particle stood before this frame.
        double pull = frameDelta * 0.01;
        if (!bigBang && std::fabs(positionX[i]) <= simSettings.speed * g) pull = frameDelta * 0.02;

        positionX[i] += step * velocityX[i];
        positionY[i] += step * velocityY[i];
        positionZ[i] += step * velocityZ[i];

        velocityX[i] -= pull * positionX[i];
        velocityY[i] -= pull * positionY[i];
        velocityZ[i] -= pull * positionZ[i];

        if (stopArmed && (std::fabs(positionX[i]) > bigBangStopDistance ||
                          std::fabs(positionY[i]) > bigBangStopDistance ||
                          std::fabs(positionZ[i]) > bigBangStopDistance)) {
            spread = true;
        }
    }

    // The whole cloud is back inside the stop cube: start the next cycle.
    if (stopArmed && !spread) cycleTimer = 0.0;
}

}  // namespace vornelt
