// The particle cloud's data, its cycle, spawning and motion (no GL here; see cloud_draw.cpp).
#include "sim/cloud.h"

#include <cmath>

#include "base/clock.h"
#include "base/random.h"
#include "controls/oscillators.h"
#include "controls/settings.h"

namespace vornelt {

ParticleCloud cloud;
double cycleTimer = 0.0;
float brightness = 1.0f;
int cloudShown = 0;

namespace {

// A spawned particle's velocity components lie in [-0.03, 0.03) (world units per
// (s x mainSpeed)), its colour components in [0.6, 1.0).
constexpr double spawnVelocitySpan = 0.06;
constexpr double spawnVelocityBase = 0.03;  // subtracted: the span is centred on 0
constexpr double spawnColourSpan = 0.4;
constexpr double spawnColourBase = 0.6;

// The pull towards the origin, per s of frame time: each frame a velocity component
// loses pull x frameDelta x its coordinate. Under "Quenrel" a particle whose x lies
// within the wandering threshold feels the inner pull, twice the outer one.
constexpr double outerPull = 0.01;
constexpr double innerPull = 0.02;

// The Quenrel threshold's two angles (radians), each from one of cloudOscillators.
constexpr double thresholdRate = 1.0;
constexpr double thresholdSpan = 13.0;
constexpr double thresholdBase = -6.0;  // the angles run from -6 to 7

}  // namespace

void spawnCloud() {
    for (int i = 0; i < particleCount; ++i) {
        cloud.positionX[i] = 0.0;
        cloud.positionY[i] = 0.0;
        cloud.positionZ[i] = 0.0;
        cloud.velocityX[i] = randomUpTo(spawnVelocitySpan) - spawnVelocityBase;
        cloud.velocityY[i] = randomUpTo(spawnVelocitySpan) - spawnVelocityBase;
        cloud.velocityZ[i] = randomUpTo(spawnVelocitySpan) - spawnVelocityBase;
        cloud.red[i] = randomUpTo(spawnColourSpan) + spawnColourBase;
        cloud.green[i] = randomUpTo(spawnColourSpan) + spawnColourBase;
        cloud.blue[i] = randomUpTo(spawnColourSpan) + spawnColourBase;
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
    const double a = oscillate(cloudOscillators.first, thresholdRate, thresholdSpan, thresholdBase);
    const double b = oscillate(cloudOscillators.last, thresholdRate, thresholdSpan, thresholdBase);
    const double g = std::fabs(std::cos(a) - std::sin(b));  // 0..2
    const bool bigBang = simSettings.simOption == 1;
    const bool stopArmed = bigBang && cycleTimer > bigBangStopArmed;
    bool spread = false;

    for (int i = 0; i < particleCount; ++i) {
        // The pull is chosen from where the particle stood before this frame.
        double pull = frameDelta * outerPull;
        if (!bigBang && std::fabs(cloud.positionX[i]) <= simSettings.speed * g)
            pull = frameDelta * innerPull;

        cloud.positionX[i] += step * cloud.velocityX[i];
        cloud.positionY[i] += step * cloud.velocityY[i];
        cloud.positionZ[i] += step * cloud.velocityZ[i];

        cloud.velocityX[i] -= pull * cloud.positionX[i];
        cloud.velocityY[i] -= pull * cloud.positionY[i];
        cloud.velocityZ[i] -= pull * cloud.positionZ[i];

        if (stopArmed && (std::fabs(cloud.positionX[i]) > bigBangStopDistance ||
                          std::fabs(cloud.positionY[i]) > bigBangStopDistance ||
                          std::fabs(cloud.positionZ[i]) > bigBangStopDistance)) {
            spread = true;
        }
    }

    // The whole cloud is back inside the stop cube: start the next cycle.
    if (stopArmed && !spread) cycleTimer = 0.0;
}

}  // namespace vornelt
