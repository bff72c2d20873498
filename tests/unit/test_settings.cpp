#include "controls/settings.h"

#include <gtest/gtest.h>

#include "app/clock.h"
#include "app/frame.h"
#include "app/random.h"
#include "controls/camera.h"
#include "controls/keys.h"
#include "sim/cloud.h"

namespace vornelt {
namespace {

TEST(ResetSettings, RestoresEveryDefaultAndTheMotionState) {
    struct IntField {
        const char* name;
        int* field;
        int expected;
    };
    const IntField ints[] = {
        {"fieldOfView", &simSettings.fieldOfView, 110}, {"letterbox", &simSettings.letterbox, 0},
        {"tessellation", &simSettings.tessellation, 20}, {"universeOn", &simSettings.universeOn, 0},
        {"blanking", &simSettings.blanking, 1},          {"spotlightsOn", &simSettings.spotlightsOn, 0},
        {"texturesOn", &simSettings.texturesOn, 1},      {"polygonMode", &simSettings.polygonMode, 0},
        {"cameraMode", &simSettings.cameraMode, 0},      {"simOption", &simSettings.simOption, 0},
        {"imageOption", &simSettings.imageOption, 0},    {"showFrameRate", &simSettings.showFrameRate, 0},
        {"mappingMode", &simSettings.mappingMode, 0},    {"paused", &paused, 0},
    };
    struct FloatField {
        const char* name;
        float* field;
        float expected;
    };
    const FloatField floats[] = {
        {"rotateSpeed", &simSettings.rotateSpeed, 0.25f},
        {"movementSpeed", &simSettings.movementSpeed, 1.0f},
        {"cameraZ", &simSettings.cameraZ, 0.6f},
        {"objectSize", &simSettings.objectSize, 1.0f},
        {"mainSpeed", &simSettings.mainSpeed, 10.0f},
        {"speed", &simSettings.speed, 1.0f},
        {"lightRotateSpeed", &simSettings.lightRotateSpeed, 1.0f},
        {"brightness", &brightness, 1.0f},
        {"quitTime", &quitTime, 0.0f},
    };
    double* const motion[] = {&posX, &posY, &posZ, &pitch, &yaw, &cycleTimer};

    // Scribble over everything the reset covers, then reset.
    for (const IntField& f : ints) *f.field = 77;
    for (const FloatField& f : floats) *f.field = 77.0f;
    for (double* value : motion) *value = 77.0;
    resetSettings();

    for (const IntField& f : ints) EXPECT_EQ(*f.field, f.expected) << f.name;
    for (const FloatField& f : floats) EXPECT_EQ(*f.field, f.expected) << f.name;
    for (double* value : motion) EXPECT_EQ(*value, 0.0);
}

TEST(ResetSettings, LeavesRollAndTheKeyHandlersStateAlone) {
    roll = 42.0;
    helpVisible = 1;
    forceClear = 1;
    fullScreen = 0;
    letterboxCycle = -3;
    parameterN = 7;
    resetSettings();
    EXPECT_EQ(roll, 42.0);
    EXPECT_EQ(helpVisible, 1);
    EXPECT_EQ(forceClear, 1);
    EXPECT_EQ(fullScreen, 0);
    EXPECT_EQ(letterboxCycle, -3);
    EXPECT_EQ(parameterN, 7);
}

TEST(ResetSettings, TwoResetsAtTheSameMillisecondGiveTheSameRandomSequence) {
    elapsedMs = 123456;
    resetSettings();
    const int first = drawRandom(), second = drawRandom();
    resetSettings();
    EXPECT_EQ(drawRandom(), first);
    EXPECT_EQ(drawRandom(), second);
    elapsedMs = 123457;
    resetSettings();
    EXPECT_NE(drawRandom(), first);
}

}  // namespace
}  // namespace vornelt
