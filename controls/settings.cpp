#include "controls/settings.h"

#include <GL/gl.h>

#include "base/clock.h"
#include "base/quit.h"
#include "base/random.h"
#include "controls/camera.h"
#include "sim/cloud.h"

namespace vornelt {

int paused = 0;

void resetSettings() {
    seedRandom(static_cast<std::uint32_t>(elapsedMs));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    quitTime = 0.0f;
    quitSeconds = 0.0;

    simSettings.fieldOfView = 110;
    simSettings.letterbox = 0;
    simSettings.tessellation = 20;
    simSettings.universeOn = 0;
    simSettings.blanking = 1;
    simSettings.spotlightsOn = 0;
    simSettings.texturesOn = 1;
    simSettings.polygonMode = 0;
    simSettings.cameraMode = 0;
    simSettings.simOption = 0;
    simSettings.imageOption = 0;
    simSettings.showFrameRate = 0;
    simSettings.mappingMode = 0;
    simSettings.rotateSpeed = 0.25f;
    simSettings.movementSpeed = 1.0f;
    simSettings.cameraZ = 0.6f;
    simSettings.objectSize = 1.0f;
    simSettings.mainSpeed = 10.0f;
    simSettings.speed = 1.0f;
    simSettings.lightRotateSpeed = 1.0f;

    brightness = 1.0f;
    paused = 0;

    // The camera's roll is left alone: the automatic camera sets it again on the next frame.
    posX = 0.0;
    posY = 0.0;
    posZ = 0.0;
    pitch = 0.0;
    yaw = 0.0;

    cycleTimer = 0.0;
}

}  // namespace vornelt
