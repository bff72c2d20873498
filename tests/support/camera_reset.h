// Puts the camera pose and the pointer and arrow-key state back to their state at program
// start, for tests that drive the camera, the pointer callbacks or whole frames.
#pragma once
#include "controls/camera.h"

namespace vornelt::test {

inline void resetCameraAndPointer() {
    pitch = yaw = roll = 0.0;
    posX = posY = posZ = 0.0;
    pointerDx = pointerDy = 0;
    pointerMoved = 0;
    leftButtonDown = 0;
    arrowKeys = 0;
    recentreDue = 0;
    warpEchoes = {};
}

}  // namespace vornelt::test
