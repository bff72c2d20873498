// The frame benchmarks' common ground: a real 1024 x 768 window, the scene initialised
// once, a virtual clock, and the scenes measured (their state set through the globals).
#pragma once

namespace vornelt::bench {

constexpr int benchWidth = 1024;  // px
constexpr int benchHeight = 768;  // px
constexpr int frameStepMs = 16;   // ms of virtual time per frame

enum class Scene {
    empty,       // cycle pinned in its first two seconds: no cloud
    cloud,       // the default cloud, seven seconds after its spawn
    hyperspace,  // the same cloud, never cleared
    help,        // the same cloud with the help screen over it
};

extern int virtualMs;  // ms, the reading handed to advanceClock for the next frame

// glutInit, the double-buffered RGB + depth window of 1024 x 768, the reshape callback;
// returns once the window has its size.
void openWindow(int* argc, char** argv);
// initialiseScene, then the clock moved past the title and the first message, and a
// cloud spawned and moved (undrawn) to cycle time 10 s, whose particles are kept as the snapshot
// every cloud scene starts from.
void startScene();
// Puts the globals in the state of a scene (settings, flags, particles, cycle time)
// and draws a few frames so that the first measured frame is not a first one.
void enterScene(Scene scene);
// Re-pins what a frame moves on: the cycle time and, for the cloud scenes, the
// particles, so that every measured frame draws the same cloud.
void pinScene(Scene scene);
// One frame as the display callback makes it, on the virtual clock: advanceClock,
// frameStep, glutSwapBuffers, then glFinish so that the frame's drawing is done.
void runFrame();

const char* sceneName(Scene scene);

}  // namespace vornelt::bench
