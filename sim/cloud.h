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

void stepCloud();
void spawnCloud();
void moveCloud();
void drawCloud();

}  // namespace vornelt
