// The particle cloud: its data, its timed cycle, its motion and its drawing.
#pragma once

namespace vornelt {

constexpr int particleCount = 1000;

extern double positionX[particleCount];  // world units
extern double positionY[particleCount];
extern double positionZ[particleCount];
extern double velocityX[particleCount];  // world units per (s x mainSpeed)
extern double velocityY[particleCount];
extern double velocityZ[particleCount];
extern double red[particleCount];        // 0.6..1.0
extern double green[particleCount];
extern double blue[particleCount];
extern double cycleTimer;                // s into the current cycle

// One frame of the cycle: moveCloud, then drawCloud inside a matrix push and pop,
// on the frames that advanceCycle allows.
void stepCloud();
// Re-initialises every particle at the origin: six draws each (vx, vy, vz, red, green, blue).
void spawnCloud();
// Advances every particle by one frame; under "Big Bang" restarts the cycle once the
// cloud has fallen back into the origin more than 10 s into it.
void moveCloud();
// Draws every particle as an additively blended billboard facing the viewer.
void drawCloud();

// The GL-free part of stepCloud: advances cycleTimer by frameDelta, spawns, fades and
// restarts. Returns 1 when the cloud is to be moved and drawn this frame, else 0.
int advanceCycle();

}  // namespace vornelt
