// The camera pose, its automatic and manual update, and the pointer callbacks.
#include "controls/camera.h"

#include <GL/freeglut.h>

#include <cmath>

#include "app/clock.h"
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

int updateCameraPose() {
    int recentre = 0;
    if (simSettings.cameraMode == 0) {
        if (paused == 0) {
            pitch = oscillate(1, 0.1, 1000.0, -500.0);
            yaw = oscillate(2, 0.1, 1000.0, -500.0);
            roll = oscillate(3, 0.1, 1000.0, -500.0);
            posX = oscillate(4, 10.0, 0.2, -0.1);
            posY = oscillate(5, 10.0, 0.2, -0.1);
            posZ = oscillate(6, 10.0, 0.1, -0.05);
        }
    } else if (simSettings.cameraMode == 1) {
        if (pointerMoved) {
            pointerMoved = 0;
            recentreDue = 1;
            recentre = 1;
            steerCamera();
        }
        // Mouse look: the last offset keeps turning the view until the next report.
        pitch += pointerDy * 0.1;
        yaw += pointerDx * 0.1;
    }
    return recentre;
}

void transformCamera() {
    if (recentreDue) {
        recentreDue = 0;
        glutWarpPointer(pointerReferenceX, pointerReferenceY);
    }
    glRotatef(static_cast<float>(roll), 0.0f, 0.0f, 1.0f);
    glRotatef(static_cast<float>(pitch), 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<float>(yaw), 0.0f, 1.0f, 0.0f);
    glTranslatef(static_cast<float>(-posX), static_cast<float>(-posY), static_cast<float>(-posZ));
}

void applyCamera() {
    updateCameraPose();
    transformCamera();
}

void steerCamera() {
    if (arrowKeys == 0) return;
    const float step = static_cast<float>(2.0 * frameDelta);  // 2 units per second
    const double a = yaw / 57.2958;                           // radians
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

void handlePointerMotion(int x, int y) {
    pointerMoved = 1;
    pointerDx = x - pointerReferenceX;
    pointerDy = y - pointerReferenceY;
}

void handleMouseButton(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    if (state == GLUT_DOWN) leftButtonDown = 1;
    if (state == GLUT_UP) leftButtonDown = 0;
    pointerDx = x - pointerReferenceX;
    pointerDy = y - pointerReferenceY;
    pointerMoved = 1;
}

}  // namespace vornelt
