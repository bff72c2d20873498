/*
 * Checks that a settings reset writes its defaults, clears the motion state and leaves the other
 * listed globals alone. The first test fills them with marker values, resets, compares, and then
 * uses the same lists to cross-check the settings table, so a setting must be present in both
 * places. The second ties the random sequence after a reset to elapsedMs. Both work on the
 * program's own globals and leave them changed.
 */
#include "controls/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/keyboard.h"
#include "base/clock.h"
#include "base/quit.h"
#include "base/random.h"
#include "base/window_state.h"
#include "controls/camera.h"
#include "controls/keys.h"
#include "sim/cloud.h"

namespace vornelt {
namespace {

// Everything the reset writes, with its default, and what it leaves alone: roll and the
// key handlers' own state.
TEST(ResetSettings, RestoresEveryDefaultAndTheMotionStateAndNothingElse) {
    struct IntField {
        const char* name;
        int* field;
        int expected;
    };
    const IntField ints[] = {
        {"fieldOfView", &simSettings.fieldOfView, 110},
        {"letterbox", &simSettings.letterbox, 0},
        {"tessellation", &simSettings.tessellation, 20},
        {"universeOn", &simSettings.universeOn, 0},
        {"blanking", &simSettings.blanking, 1},
        {"spotlightsOn", &simSettings.spotlightsOn, 0},
        {"texturesOn", &simSettings.texturesOn, 1},
        {"polygonMode", &simSettings.polygonMode, 0},
        {"cameraMode", &simSettings.cameraMode, 0},
        {"simOption", &simSettings.simOption, 0},
        {"imageOption", &simSettings.imageOption, 0},
        {"showFrameRate", &simSettings.showFrameRate, 0},
        {"mappingMode", &simSettings.mappingMode, 0},
        {"paused", &paused, 0},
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
    // For these fields the value is both planted before the reset and expected after it, so the
    // choice only has to differ from what a reset might write.
    const IntField untouched[] = {
        {"helpVisible", &helpVisible, 1}, {"forceClear", &forceClear, 1},
        {"fullScreen", &fullScreen, 0},   {"letterboxCycle", &letterboxCycle, -3},
        {"parameterN", &parameterN, 7},
    };

    // Scribble over everything, then reset.
    for (const IntField& f : ints) *f.field = 77;
    // No default in either list is 77, so a field the reset skips keeps the marker and fails its
    // comparison.
    for (const FloatField& f : floats) *f.field = 77.0f;
    for (double* value : motion) *value = 77.0;
    for (const IntField& f : untouched) *f.field = f.expected;
    roll = 42.0;
    resetSettings();

    for (const IntField& f : ints) EXPECT_EQ(*f.field, f.expected) << f.name;
    for (const FloatField& f : floats) EXPECT_EQ(*f.field, f.expected) << f.name;
    for (double* value : motion) EXPECT_EQ(*value, 0.0);
    for (const IntField& f : untouched) EXPECT_EQ(*f.field, f.expected) << f.name << " untouched";
    EXPECT_EQ(roll, 42.0);

    // The settings table holds each field of simSettings listed above once, under its
    // own name: a field missing from this list shows here, one missing from the table
    // above (its default is never written).
    const char* const settingsBegin = reinterpret_cast<const char*>(&simSettings);
    // Tells by address whether a listed field lies inside simSettings. That leaves out paused,
    // brightness and quitTime, which are separate globals: 13 of the ints and 7 of the floats
    // remain, so settingCount has to be 20.
    auto isSetting = [&](const void* field) {
        const char* const at = static_cast<const char*>(field);
        return at >= settingsBegin && at < settingsBegin + sizeof simSettings;
    };
    int listedSettings = 0;
    for (const IntField& f : ints) listedSettings += isSetting(f.field) ? 1 : 0;
    for (const FloatField& f : floats) listedSettings += isSetting(f.field) ? 1 : 0;
    EXPECT_EQ(listedSettings, settingCount);
    std::set<const void*> rowFields;
    for (const SettingRow& row : settingRows) {
        // A row names its field by one of two member pointers, and a null intField means the float
        // one applies. The cast gives both branches a common type, since int* and float* have
        // none.
        const void* field = row.intField != nullptr
                                ? static_cast<const void*>(&(simSettings.*row.intField))
                                : &(simSettings.*row.floatField);
        EXPECT_TRUE(rowFields.insert(field).second) << row.name << " has two rows";
        // Stays empty when neither list holds the row's address, so a table row unknown to this
        // test fails the name comparison below.
        std::string listedName;
        for (const IntField& f : ints) {
            if (f.field == field) listedName = f.name;
        }
        for (const FloatField& f : floats) {
            if (f.field == field) listedName = f.name;
        }
        EXPECT_EQ(listedName, row.name) << "the row's field is listed here under its name";
    }
}

TEST(ResetSettings, TwoResetsAtTheSameMillisecondGiveTheSameRandomSequence) {
    elapsedMs = 123456;
    resetSettings();
    // Declarators in one declaration are evaluated left to right, so first really is the earlier
    // draw.
    const int first = drawRandom(), second = drawRandom();
    resetSettings();
    EXPECT_EQ(drawRandom(), first);
    EXPECT_EQ(drawRandom(), second);
    elapsedMs = 123457;
    resetSettings();
    // One millisecond more must already change the very first draw, not just later ones.
    EXPECT_NE(drawRandom(), first);
}

}  // namespace
}  // namespace vornelt
