/*
 * Turns key presses into changes of simSettings, paused, parameterN and arrowKeys by looking the
 * key up in constant tables. An ordinary key goes through runKeyTables, which tries the toggle,
 * cycle and bounded-step rows first and the setting pairs only when none of those matched. A
 * special key goes through pressSpecialKey, which tries the arrow keys first and then the same
 * setting pairs. The new value comes from small functions that take the old value and return the
 * next one; the table walkers store it and post the confirmation to messageOverlay. Arrow keys
 * post nothing: their bits wait in arrowKeys until steerCamera reads them.
 */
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

// A press down and a press up nearly cancel: 0.9 x 1.111111 = 0.9999999.
constexpr double scaleDown = 0.9;
constexpr double scaleUp = 1.111111;
constexpr double sizeDown = 0.95;
constexpr double sizeUp = 1.055555;
constexpr double cameraZStep = 0.05;  // world units per press

// The confirmations of the bounded-step keys, one for each pair of keys.
constexpr const char* fieldOfViewFormat = "FOV: %3.0f Degrees\n";
constexpr const char* tessellationFormat = "Tesselation: %d\n";

// "O": the particle cycle starts over, after the option's message.
void restartParticleCycle() { cycleTimer = 0.0; }

}  // namespace

// clang-format off
constexpr ToggleKey toggleKeys[toggleKeyCount] = {
    {'C', &simSettings.showFrameRate, "Frame/Second Clock On", "Frame/Second Clock Off"},
    {'S', &simSettings.spotlightsOn,  "SpotLights On",         "SpotLights Off"},
    {'T', &simSettings.texturesOn,    "Textures On",           "Textures Off"},
    {'U', &simSettings.universeOn,    "Universe On",           "Universe Off"},
    {'P', &paused,                    "Pause Motion",          "Continue Motion"},
};

// The order of the labels is the order of the states, since the stored value indexes them. A row
// with a single label has one state, so its key stores 0 at each press and only shows the message.
constexpr CycleKey cycleKeys[cycleKeyCount] = {
    {'W', &simSettings.polygonMode,
     {"PolyMode 1/3: Polygons", "PolyMode 2/3: Lines", "PolyMode 3/3: Points"}, nullptr},
    {'M', &simSettings.mappingMode,
     {"Mapping 0/2: Sphere Map", "Mapping 1/2: Object Map", "Mapping 2/2: Eye Map"}, nullptr},
    {'O', &simSettings.simOption,
     {"Option 0/1: Quenrel", "Option 1/1: Big Bang"}, restartParticleCycle},
    {'V', &simSettings.cameraMode,
     {"Camera 1: Auto", "Camera 2: Manual Mouse/Arrow Key Control"}, nullptr},
    {'I', &simSettings.imageOption,
     {"No Image Options"}, nullptr},
    {'N', &parameterN,
     {}, nullptr, "N: %d", 10},
};

// The sign of the step must agree with the bound: +1 goes with an upper bound, -1 with a lower
// one, because steppedValue picks its comparison by that sign.
constexpr BoundedStepKey boundedStepKeys[boundedStepKeyCount] = {
    {',', &simSettings.fieldOfView,  +1, mostFieldOfView,   fieldOfViewFormat,  true},
    {'.', &simSettings.fieldOfView,  -1, leastFieldOfView,  fieldOfViewFormat,  true},
    {'<', &simSettings.tessellation, -1, leastTessellation, tessellationFormat, false},
    {'>', &simSettings.tessellation, +1, mostTessellation,  tessellationFormat, false},
};

// In a scale row the down amount is a factor below 1; in a step row it is added, so it must itself
// be negative.
constexpr SettingKeyPair settingKeyPairs[settingKeyPairCount] = {
    {'-',                '=',              false, &SimSettings::rotateSpeed,      SettingRule::scale, scaleDown,    scaleUp,     "Rotate Speed: %4.2f\n"},
    {'_',                '+',              false, &SimSettings::movementSpeed,    SettingRule::scale, scaleDown,    scaleUp,     "Movement Speed: %4.2f\n"},
    {'(',                ')',              false, &SimSettings::lightRotateSpeed, SettingRule::scale, scaleDown,    scaleUp,     "Light Rotate Speed: %4.2f\n"},
    {'[',                ']',              false, &SimSettings::objectSize,       SettingRule::scale, sizeDown,     sizeUp,      "Object Size: %4.2f\n"},
    {'{',                '}',              false, &SimSettings::cameraZ,          SettingRule::step,  -cameraZStep, cameraZStep, "CameraZ: %4.2f\n"},
    {GLUT_KEY_PAGE_DOWN, GLUT_KEY_PAGE_UP, true,  &SimSettings::mainSpeed,        SettingRule::scale, scaleDown,    scaleUp,     "Main Speed: %4.2f\n"},
    {GLUT_KEY_END,       GLUT_KEY_HOME,    true,  &SimSettings::speed,            SettingRule::scale, scaleDown,    scaleUp,     "Speed: %4.2f\n"},
};

constexpr ArrowKey arrowKeyBits[arrowKeyCount] = {
    {GLUT_KEY_LEFT,  arrowLeft},
    {GLUT_KEY_RIGHT, arrowRight},
    {GLUT_KEY_UP,    arrowUp},
    {GLUT_KEY_DOWN,  arrowDown},
};
// clang-format on

namespace {

// A row too many for its table's count does not compile; one too few leaves a row of
// zeros at the end, whose key is 0, which no row names.
constexpr bool namesItsKeys(const ToggleKey& row) { return row.key != 0; }
constexpr bool namesItsKeys(const CycleKey& row) { return row.key != 0; }
constexpr bool namesItsKeys(const BoundedStepKey& row) { return row.key != 0; }
// Both keys of a pair are tested, so a half-filled row fails as well.
constexpr bool namesItsKeys(const SettingKeyPair& row) {
    return row.downKey != 0 && row.upKey != 0;
}
constexpr bool namesItsKeys(const ArrowKey& row) { return row.code != 0; }
template <typename Row, size_t count>
constexpr bool everyRowNamesItsKeys(const Row (&rows)[count]) {
    for (const Row& row : rows) {
        if (!namesItsKeys(row)) return false;
    }
    return true;
}
// These checks can read the rows at compile time because the tables are defined constexpr above;
// the header only declares them.
static_assert(everyRowNamesItsKeys(toggleKeys), "toggleKeyCount counts the rows of toggleKeys");
static_assert(everyRowNamesItsKeys(cycleKeys), "cycleKeyCount counts the rows of cycleKeys");
static_assert(everyRowNamesItsKeys(boundedStepKeys),
              "boundedStepKeyCount counts the rows of boundedStepKeys");
static_assert(everyRowNamesItsKeys(settingKeyPairs),
              "settingKeyPairCount counts the rows of settingKeyPairs");
static_assert(everyRowNamesItsKeys(arrowKeyBits), "arrowKeyCount counts the rows of arrowKeyBits");

}  // namespace

float scaledSetting(float value, double factor) {
    const double product = static_cast<double>(value) * factor;
    // Checked in double first: converting a value beyond the float range is undefined.
    if (!(std::fabs(product) <= FLT_MAX)) return value;
    const float stored = static_cast<float>(product);
    // Zero is not a normal float either, so a product that rounds to 0 leaves the setting alone;
    // once at 0, no factor could move it again.
    return std::isnormal(stored) ? stored : value;
}

float steppedSetting(float value, double step) {
    const double sum = static_cast<double>(value) + step;
    // Written as a negated <= so that a NaN sum, for which the comparison is false, is refused
    // too.
    if (!(std::fabs(sum) <= FLT_MAX)) return value;
    return static_cast<float>(sum);
}

float settingAfterPress(const SettingKeyPair& row, bool up, float value) {
    const double amount = up ? row.upAmount : row.downAmount;
    return row.rule == SettingRule::scale ? scaledSetting(value, amount)
                                          : steppedSetting(value, amount);
}

unsigned char tableKey(unsigned char key) {
    return key >= 'a' && key <= 'z' ? static_cast<unsigned char>(key - 'a' + 'A') : key;
}

int cycleStates(const CycleKey& row) {
    // Must come before the label count: a numbered row has no labels and would count as 0 states.
    if (row.format != nullptr) return row.numberedStates;
    // The limit on the index matters for a row with all three labels, which has no null to stop
    // at.
    int states = 0;
    while (states < mostCycleLabels && row.labels[states] != nullptr) ++states;
    return states;
}

int cycledValue(const CycleKey& row, int value) {
    // With 3 states, 0 goes to 1, 1 to 2 and 2 to 0; a stray -1 or 7 also gives 0. The result is
    // thus a valid label index.
    return value >= 0 && value < cycleStates(row) - 1 ? value + 1 : 0;
}

int steppedValue(const BoundedStepKey& row, int value) {
    // The comparison is strict and steps are of size 1, so the bound is reached but not passed:
    // with bound 179, 178 becomes 179 and 179 stays.
    const bool room = row.step > 0 ? value < row.bound : value > row.bound;
    return room ? value + row.step : value;
}

int toggled(int flag) { return flag == 0 ? 1 : 0; }

// The sign of cycle holds the direction: positive on the way up, negative on the way down. From 0
// the presses return 1 to 6, then 5 down to 0, twelve in all.
int nextLetterboxLevel(int& cycle, int level) {
    // Realigning restarts upward: cycle -3 with level 0 becomes 0, and this press returns 1.
    if (std::abs(cycle) != level) cycle = level;
    if (cycle == mostLetterboxLevel)
        cycle = 1 - mostLetterboxLevel;  // on the way down: its absolute value falls
    else
        cycle += 1;
    return std::abs(cycle);
}

namespace {

// A key of the settingKeyPairs table changes its setting and confirms the new value.
// Returns false for any other key.
bool adjustSetting(int key, bool special) {
    for (const SettingKeyPair& row : settingKeyPairs) {
        // The special flag has to match as well as the code, because toolkit special-key codes
        // share their numbers with characters: GLUT_KEY_PAGE_UP is 104, which is also 'h'.
        if (row.special != special || (key != row.downKey && key != row.upKey)) continue;
        float& field = simSettings.*row.field;
        field = settingAfterPress(row, key == row.upKey, field);
        // Posted even when the change was refused, so the press then shows the unchanged value.
        messageOverlay.postReal(row.format, field);
        return true;
    }
    return false;
}

// A key of the toggle, cycle and bounded-step tables does what its row says; any other
// key does nothing here. Returns false for a key of none of them.
bool runTableKey(unsigned char key) {
    for (const ToggleKey& row : toggleKeys) {
        if (row.key != key) continue;
        *row.flag = toggled(*row.flag);
        messageOverlay.post(*row.flag != 0 ? row.onText : row.offText);
        return true;
    }
    for (const CycleKey& row : cycleKeys) {
        if (row.key != key) continue;
        const int value = cycledValue(row, *row.field);
        *row.field = value;
        if (row.format != nullptr)
            messageOverlay.postInt(row.format, value);
        else
            messageOverlay.post(row.labels[value]);
        // Runs once the new state is stored.
        if (row.then != nullptr) row.then();
        return true;
    }
    for (const BoundedStepKey& row : boundedStepKeys) {
        if (row.key != key) continue;
        *row.field = steppedValue(row, *row.field);
        if (row.asReal)
            messageOverlay.postReal(row.format, *row.field);
        else
            messageOverlay.postInt(row.format, *row.field);
        return true;
    }
    return false;
}

}  // namespace

void runKeyTables(unsigned char key) {
    // The setting pairs get the key as typed; their ordinary keys are all punctuation, so letter
    // case does not concern them.
    if (!runTableKey(tableKey(key))) adjustSetting(key, false);
}

void pressSpecialKey(int key) {
    for (const ArrowKey& arrow : arrowKeyBits) {
        if (arrow.code != key) continue;
        // Setting the bit again is harmless, so a repeated press of a held key changes nothing.
        arrowKeys |= arrow.bit;
        return;
    }
    adjustSetting(key, true);  // the main speed and speed keys
}

void releaseSpecialKey(int key) {
    for (const ArrowKey& arrow : arrowKeyBits) {
        // Clears this key's bit only: with Left and Up held the mask is 5, and letting go of Left
        // leaves 4.
        if (arrow.code == key) arrowKeys &= ~arrow.bit;
    }
}

}  // namespace vornelt
