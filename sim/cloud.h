// The particle cloud: its data, its timed cycle and its motion (cloud.cpp, no GL), and
// its drawing (cloud_draw.cpp).
#pragma once

namespace vornelt {

constexpr int particleCount = 1000;

// Every particle's state, one array per component, indexed by particle. A copy of the
// struct is a copy of the whole cloud. spawnCloud writes every array; moveCloud the
// positions and velocities.
struct ParticleCloud {
    double positionX[particleCount];  // world units
    double positionY[particleCount];
    double positionZ[particleCount];
    double velocityX[particleCount];  // world units per (s x mainSpeed)
    double velocityY[particleCount];
    double velocityZ[particleCount];
    double red[particleCount];  // colour components, 0.6..1.0 (before brightness)
    double green[particleCount];
    double blue[particleCount];
};
// The one cloud (defined in cloud.cpp).
extern ParticleCloud cloud;

// s into the current cycle. Written by advanceCycle, by moveCloud's Big Bang stop rule,
// by resetSettings and by the option key (the last three set it to 0).
extern double cycleTimer;
// 0..1, the particles' colour factor: the cloud's brightness, kept with the cloud because
// its one reader is the cloud's drawing and its own cycle writes it most (text is never
// dimmed). Four writers, in the order a frame runs them: fadeIn (the first three
// seconds), advanceCycle (1 at a spawn, falling during the cycle's fade), fadeOut (after
// Escape, once the cloud is drawn, so its value shows from the next frame on), and
// resetSettings (1, between frames).
extern float brightness;
// Flag: the cycle is in its run or fade phase this frame, so the cloud is drawn.
// Written by advanceCloud, read by drawCloudFrame.
extern int cloudShown;

// --- Cycle and motion (no GL context needed) ---

// The cycle's phases, in s of cycleTimer: empty space up to cycleSpawnStart; a spawn
// on the frame that lands strictly between cycleSpawnStart and cycleRunStart, which
// then jumps to cycleRunStart; the run; a fade to black from cycleFadeStart to
// cycleEnd; past cycleEnd the cycle starts over at 0.
constexpr double cycleSpawnStart = 2.0;
constexpr double cycleRunStart = 3.0;
constexpr double cycleFadeStart = 48.0;
constexpr double cycleEnd = 50.0;
constexpr double cycleFadeLength = cycleEnd - cycleFadeStart;  // 2 s
// Under "Big Bang" the stop rule is armed only past this cycle time, not right after
// the spawn, when the whole cloud is still near the origin.
constexpr double bigBangStopArmed = 10.0;
// The stop rule fires when every coordinate of every particle is within this distance
// of the origin (world units).
constexpr double bigBangStopDistance = 0.01;

// One frame of the cycle: advanceCycle, then moveCloud on the frames it allows; sets
// cloudShown for the drawing.
void advanceCloud();
// Advances cycleTimer by frameDelta, spawns, fades (writing brightness) and restarts.
// Returns 1 when the cloud is to be moved and drawn this frame, else 0.
int advanceCycle();
// Re-initialises every particle at the origin: six draws each (vx, vy, vz, red, green, blue).
void spawnCloud();
// Advances every particle by one frame; under "Big Bang" restarts the cycle once the
// cloud has fallen back into the origin more than 10 s into it.
void moveCloud();

// --- Drawing ---

// The frame's cloud: drawCloud inside a matrix push and pop when cloudShown.
void drawCloudFrame();
// Draws every particle as an additively blended billboard facing the viewer, coloured
// by brightness. Expects the modelview matrix to hold the camera transform, and
// returns it unchanged. Leaves changed: the bound 2-D texture (particleTexture) and the
// current colour (the last particle's). Leaves texturing, blending and the depth test
// off, depth writes on and the blend function at source alpha, one minus source alpha.
void drawCloud();

}  // namespace vornelt
