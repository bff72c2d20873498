// The camera pose, its automatic and manual update, and the pointer callbacks.
#include "controls/camera.h"

#include <GL/freeglut.h>

#include <cmath>

#include "base/clock.h"
#include "controls/oscillators.h"
#include "controls/settings.h"

namespace vornelt {

double pitch = 0.0;
double yaw = 0.0;
double roll = 0.0;
double posX = 0.0;
double posY = 0.0;
double posZ = 0.0;

int pointerDx = 0;
int pointerDy = 0;
int pointerMoved = 0;
int leftButtonDown = 0;
int arrowKeys = 0;
int recentreDue = 0;
WarpEchoes warpEchoes;

namespace {

// The automatic camera: each angle and coordinate follows one oscillator of
// cameraOscillators, in this order, over a span centred on 0 (oscillate's base is minus
// half the span).
constexpr int pitchOscillator = cameraOscillators.first;
constexpr int yawOscillator = cameraOscillators.first + 1;
constexpr int rollOscillator = cameraOscillators.first + 2;
constexpr int posXOscillator = cameraOscillators.first + 3;
constexpr int posYOscillator = cameraOscillators.first + 4;
constexpr int posZOscillator = cameraOscillators.first + 5;
static_assert(posZOscillator == cameraOscillators.last, "one oscillator per coordinate");
constexpr double angleRate = 0.1;      // pitch, yaw and roll
constexpr double angleSpan = 1000.0;   // degrees: -500..500
constexpr double positionRate = 10.0;  // posX, posY, posZ
constexpr double sideSpan = 0.2;       // world units, posX and posY: -0.1..0.1
constexpr double depthSpan = 0.1;      // world units, posZ: -0.05..0.05

// Mouse look: degrees of turn per pixel of pointer offset, every manual frame.
constexpr double degreesPerPixel = 0.1;
// Steering: world units per second of frame time.
constexpr double steeringSpeed = 2.0;
// Degrees per radian, as the steering converts the yaw. The oscillator bank turns
// radians into degrees with 57.3 instead (oscillators.cpp): the same quantity, rounded
// differently on purpose; each rounding is part of the motion it drives, so neither
// is replaced by the other.
constexpr double degreesPerRadian = 57.2958;

}  // namespace

void updateCameraPose() {
    if (simSettings.cameraMode == 0) {
        if (paused == 0) {
            pitch = oscillate(pitchOscillator, angleRate, angleSpan, -angleSpan / 2);
            yaw = oscillate(yawOscillator, angleRate, angleSpan, -angleSpan / 2);
            roll = oscillate(rollOscillator, angleRate, angleSpan, -angleSpan / 2);
            posX = oscillate(posXOscillator, positionRate, sideSpan, -sideSpan / 2);
            posY = oscillate(posYOscillator, positionRate, sideSpan, -sideSpan / 2);
            posZ = oscillate(posZOscillator, positionRate, depthSpan, -depthSpan / 2);
        }
    } else if (simSettings.cameraMode == 1) {
        if (pointerMoved) {
            pointerMoved = 0;
            recentreDue = 1;
            steerCamera();
        }
        // Mouse look: the last offset keeps turning the view until the next report.
        pitch += pointerDy * degreesPerPixel;
        yaw += pointerDx * degreesPerPixel;
    }
}

void transformCamera() {
    if (recentreDue) {
        recentreDue = 0;
        warpPointerBack();
    }
    glRotatef(static_cast<float>(roll), 0.0f, 0.0f, 1.0f);
    glRotatef(static_cast<float>(pitch), 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<float>(yaw), 0.0f, 1.0f, 0.0f);
    glTranslatef(static_cast<float>(-posX), static_cast<float>(-posY), static_cast<float>(-posZ));
}

void steerCamera() {
    if (arrowKeys == 0) return;
    const float step = static_cast<float>(steeringSpeed * frameDelta);
    const double a = yaw / degreesPerRadian;  // radians
    // Keys held together add up: Left and Right, or Up and Down, cancel.
    if (arrowKeys & arrowLeft) {
        posX -= std::cos(a) * step;
        posZ -= std::sin(a) * step;
    }
    if (arrowKeys & arrowRight) {
        posX += std::cos(a) * step;
        posZ += std::sin(a) * step;
    }
    if (arrowKeys & arrowUp) {
        posX += std::sin(a) * step;
        posZ -= std::cos(a) * step;
    }
    if (arrowKeys & arrowDown) {
        posX -= std::sin(a) * step;
        posZ += std::cos(a) * step;
    }
}

void WarpEchoes::warpAsked() {
    ++pending;
    moveSinceWarp = 0;
}

bool WarpEchoes::echoAfterMove(int dx, int dy) {
    if (pending == 0) return false;  // no warp's report to come: the user's own
    if (dx != 0 || dy != 0) {
        moveSinceWarp = 1;
        return false;
    }
    --pending;
    return moveSinceWarp != 0;
}

void warpPointerBack() {
    warpEchoes.warpAsked();
    glutWarpPointer(pointerReferenceX, pointerReferenceY);
}

namespace {

// A pointer report at window (x, y), from either callback.
void recordPointerReport(int x, int y) {
    pointerMoved = 1;
    const int dx = x - pointerReferenceX;
    const int dy = y - pointerReferenceY;
    if (warpEchoes.echoAfterMove(dx, dy)) return;
    pointerDx = dx;
    pointerDy = dy;
}

}  // namespace

void handlePointerMotion(int x, int y) { recordPointerReport(x, y); }

void handleMouseButton(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    if (state == GLUT_DOWN) leftButtonDown = 1;
    if (state == GLUT_UP) leftButtonDown = 0;
    recordPointerReport(x, y);
}

}  // namespace vornelt
