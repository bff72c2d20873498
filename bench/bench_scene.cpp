#include "bench_scene.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/frame.h"
#include "app/keyboard.h"
#include "app/window.h"
#include "base/clock.h"
#include "base/window_state.h"
#include "controls/keys.h"
#include "controls/settings.h"
#include "sim/cloud.h"

namespace vornelt::bench {

int virtualMs = 0;

namespace {

// The particles seven seconds after a spawn, restored before every cloud frame.
ParticleCloud snapshot;

constexpr double emptyCycleTime = 1.0;   // s: inside the empty phase
constexpr double cloudCycleTime = 10.0;  // s: the cloud is running, far from its fade
constexpr int settleFrames = 8;          // frames drawn after entering a scene

void saveCloud() { snapshot = cloud; }

void restoreCloud() { cloud = snapshot; }

void ignoreDisplay() {}

// One frame's advance without its drawing.
void moveUndrawn() {
    virtualMs += frameStepMs;
    advanceClock(virtualMs);
    advanceFrame();
}

}  // namespace

void openWindow(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(benchWidth, benchHeight);
    glutCreateWindow("Vornelt bench");
    glutDisplayFunc(ignoreDisplay);
    glutReshapeFunc(handleReshape);
    // The reshape arrives with the window's mapping; the deadline only guards a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((windowWidth != benchWidth || windowHeight != benchHeight) &&
           std::chrono::steady_clock::now() < deadline) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (windowWidth != benchWidth || windowHeight != benchHeight) {
        std::fprintf(stderr, "bench: the window is %d x %d, not %d x %d\n", windowWidth,
                     windowHeight, benchWidth, benchHeight);
        std::exit(1);
    }
}

void runFrame() {
    virtualMs += frameStepMs;
    advanceClock(virtualMs);
    frameStep();
    glutSwapBuffers();
    glFinish();
}

void startScene() {
    virtualMs = 0;
    advanceClock(virtualMs);
    initialiseScene();
    // Past the fade-in, the title (ten seconds) and the first message (three): a long
    // jump counts as one short frame, as after any stall.
    virtualMs = 12000;
    runFrame();

    // A fresh cloud, run to cycle time 10 s at the benchmark's frame rate. Those seven
    // seconds only move the cloud, the oscillators and the camera, undrawn: drawing them
    // would add nothing to the snapshot and takes minutes under callgrind.
    cycleTimer = 2.5;
    runFrame();  // the spawn
    // Quenrel (the default) never restarts early; the bound only guards a hang.
    for (int i = 0; i < 2000 && cycleTimer < cloudCycleTime; ++i) moveUndrawn();
    if (cycleTimer < cloudCycleTime) {
        std::fprintf(stderr, "bench: the cloud never reached cycle time %.1f s\n", cloudCycleTime);
        std::exit(1);
    }
    saveCloud();
}

void enterScene(Scene scene) {
    simSettings.blanking = scene == Scene::hyperspace ? 0 : 1;
    helpVisible = scene == Scene::help ? 1 : 0;
    for (int i = 0; i < settleFrames; ++i) {
        pinScene(scene);
        runFrame();
    }
}

void pinScene(Scene scene) {
    if (scene == Scene::empty) {
        cycleTimer = emptyCycleTime;
        return;
    }
    restoreCloud();
    cycleTimer = cloudCycleTime;
}

const char* sceneName(Scene scene) {
    switch (scene) {
        case Scene::empty:
            return "empty";
        case Scene::cloud:
            return "cloud";
        case Scene::hyperspace:
            return "hyperspace";
        case Scene::help:
            return "help";
    }
    return "?";
}

}  // namespace vornelt::bench
