#include "controls/keys.h"

#include <GL/freeglut.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "controls/camera.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "sim/cloud.h"

namespace vornelt {

int parameterN = 0;

namespace {

constexpr double scaleDown = 0.9;
constexpr double scaleUp = 1.111111;
constexpr double sizeDown = 0.95;
constexpr double sizeUp = 1.055555;
constexpr double cameraZStep = 0.05;  // world units per press

// "O": the particle cycle starts over, after the option's message.
void restartParticleCycle() { cycleTimer = 0.0; }

}  // namespace

const ToggleKey toggleKeys[toggleKeyCount] = {
    {'C', &simSettings.showFrameRate, "Frame/Second Clock On", "Frame/Second Clock Off"},
    {'S', &simSettings.spotlightsOn, "SpotLights On", "SpotLights Off"},
    {'T', &simSettings.texturesOn, "Textures On", "Textures Off"},
    {'U', &simSettings.universeOn, "Universe On", "Universe Off"},
    {'P', &paused, "Pause Motion", "Continue Motion"},
};

const CycleKey cycleKeys[cycleKeyCount] = {
    {'W',
     &simSettings.polygonMode,
     CycleWrap::atLast,
     {"PolyMode 1/3: Polygons", "PolyMode 2/3: Lines", "PolyMode 3/3: Points"},
     nullptr},
    {'M',
     &simSettings.mappingMode,
     CycleWrap::fromLast,
     {"Mapping 0/2: Sphere Map", "Mapping 1/2: Object Map", "Mapping 2/2: Eye Map"},
     nullptr},
    {'O',
     &simSettings.simOption,
     CycleWrap::fromLast,
     {"Option 0/1: Quenrel", "Option 1/1: Big Bang"},
     restartParticleCycle},
    {'V',
     &simSettings.cameraMode,
     CycleWrap::modulo,
     {"Camera 1: Auto", "Camera 2: Manual Mouse/Arrow Key Control"},
     nullptr},
    {'I', &simSettings.imageOption, CycleWrap::modulo, {"No Image Options"}, nullptr},
    {'N',
     &parameterN,
     CycleWrap::atLast,
     {"N: 0", "N: 1", "N: 2", "N: 3", "N: 4", "N: 5", "N: 6", "N: 7", "N: 8", "N: 9"},
     nullptr},
};

const BoundedStepKey boundedStepKeys[boundedStepKeyCount] = {
    {',', &simSettings.fieldOfView, +1, mostFieldOfView, "FOV: %3.0f Degrees\n", true},
    {'.', &simSettings.fieldOfView, -1, leastFieldOfView, "FOV: %3.0f Degrees\n", true},
    {'<', &simSettings.tessellation, -1, leastTessellation, "Tesselation: %d\n", false},
    {'>', &simSettings.tessellation, +1, mostTessellation, "Tesselation: %d\n", false},
};

const SettingKeys settingKeys[settingKeysCount] = {
    {'-', '=', false, &SimSettings::rotateSpeed, SettingRule::scale, scaleDown, scaleUp,
     "Rotate Speed: %4.2f\n"},
    {'_', '+', false, &SimSettings::movementSpeed, SettingRule::scale, scaleDown, scaleUp,
     "Movement Speed: %4.2f\n"},
    {'(', ')', false, &SimSettings::lightRotateSpeed, SettingRule::scale, scaleDown, scaleUp,
     "Light Rotate Speed: %4.2f\n"},
    {'[', ']', false, &SimSettings::objectSize, SettingRule::scale, sizeDown, sizeUp,
     "Object Size: %4.2f\n"},
    {'{', '}', false, &SimSettings::cameraZ, SettingRule::step, -cameraZStep, cameraZStep,
     "CameraZ: %4.2f\n"},
    {GLUT_KEY_PAGE_DOWN, GLUT_KEY_PAGE_UP, true, &SimSettings::mainSpeed, SettingRule::scale,
     scaleDown, scaleUp, "Main Speed: %4.2f\n"},
    {GLUT_KEY_END, GLUT_KEY_HOME, true, &SimSettings::speed, SettingRule::scale, scaleDown, scaleUp,
     "Speed: %4.2f\n"},
};

const ArrowKey arrowKeyBits[arrowKeyCount] = {
    {GLUT_KEY_LEFT, arrowLeft},
    {GLUT_KEY_RIGHT, arrowRight},
    {GLUT_KEY_UP, arrowUp},
    {GLUT_KEY_DOWN, arrowDown},
};

float scaledSetting(float value, double factor) {
    const double product = static_cast<double>(value) * factor;
    // Checked in double first: converting a value beyond the float range is undefined.
    if (!(std::fabs(product) <= FLT_MAX)) return value;
    const float stored = static_cast<float>(product);
    return std::isnormal(stored) ? stored : value;
}

float steppedSetting(float value, double step) {
    const double sum = static_cast<double>(value) + step;
    if (!(std::fabs(sum) <= FLT_MAX)) return value;
    return static_cast<float>(sum);
}

float settingAfterPress(const SettingKeys& keys, bool up, float value) {
    const double amount = up ? keys.upAmount : keys.downAmount;
    return keys.rule == SettingRule::scale ? scaledSetting(value, amount)
                                           : steppedSetting(value, amount);
}

unsigned char tableKey(unsigned char key) {
    return key >= 'a' && key <= 'z' ? static_cast<unsigned char>(key - 'a' + 'A') : key;
}

int cycleStates(const CycleKey& keys) {
    int states = 0;
    while (states < mostCycleStates && keys.labels[states] != nullptr) ++states;
    return states;
}

int cycledValue(const CycleKey& keys, int value) {
    const int last = cycleStates(keys) - 1;
    switch (keys.wrap) {
        case CycleWrap::atLast:
            return value == last ? 0 : value + 1;
        case CycleWrap::fromLast:
            return value >= last ? 0 : value + 1;
        case CycleWrap::modulo:
            return (value + 1) % (last + 1);
    }
    return value;
}

int steppedValue(const BoundedStepKey& keys, int value) {
    const bool room = keys.step > 0 ? value < keys.bound : value > keys.bound;
    return room ? value + keys.step : value;
}

int toggled(int flag) { return flag == 0 ? 1 : 0; }

int nextLetterboxLevel(int& cycle, int level) {
    if (std::abs(cycle) != level) cycle = level;
    if (cycle == mostLetterboxLevel)
        cycle = 1 - mostLetterboxLevel;  // on the way down: its absolute value falls
    else
        cycle += 1;
    return std::abs(cycle);
}

namespace {

// A key of the settingKeys table changes its setting and confirms the new value.
// Returns false for any other key.
bool adjustSetting(int key, bool special) {
    for (const SettingKeys& keys : settingKeys) {
        if (keys.special != special || (key != keys.downKey && key != keys.upKey)) continue;
        float& field = simSettings.*keys.field;
        field = settingAfterPress(keys, key == keys.upKey, field);
        messageOverlay.postReal(keys.format, field);
        return true;
    }
    return false;
}

// A key of the toggle, cycle and bounded-step tables does what its row says; any other
// key does nothing here. Returns false for a key of none of them.
bool runTableKey(unsigned char key) {
    for (const ToggleKey& keys : toggleKeys) {
        if (keys.key != key) continue;
        *keys.flag = toggled(*keys.flag);
        messageOverlay.post(*keys.flag != 0 ? keys.onText : keys.offText);
        return true;
    }
    for (const CycleKey& keys : cycleKeys) {
        if (keys.key != key) continue;
        const int value = cycledValue(keys, *keys.field);
        *keys.field = value;
        if (value >= 0 && value < cycleStates(keys)) messageOverlay.post(keys.labels[value]);
        if (keys.then != nullptr) keys.then();
        return true;
    }
    for (const BoundedStepKey& keys : boundedStepKeys) {
        if (keys.key != key) continue;
        *keys.field = steppedValue(keys, *keys.field);
        if (keys.asReal)
            messageOverlay.postReal(keys.format, *keys.field);
        else
            messageOverlay.postInt(keys.format, *keys.field);
        return true;
    }
    return false;
}

}  // namespace

void runKeyTables(unsigned char key) {
    if (!runTableKey(tableKey(key))) adjustSetting(key, false);
}

void pressSpecialKey(int key) {
    for (const ArrowKey& arrow : arrowKeyBits) {
        if (arrow.code != key) continue;
        arrowKeys |= arrow.bit;
        return;
    }
    adjustSetting(key, true);  // the main speed and speed keys
}

void releaseSpecialKey(int key) {
    for (const ArrowKey& arrow : arrowKeyBits) {
        if (arrow.code == key) arrowKeys &= ~arrow.bit;
    }
}

}  // namespace vornelt
