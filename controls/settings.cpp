#include "controls/settings.h"

#include <GL/gl.h>

#include "base/clock.h"
#include "base/quit.h"
#include "base/random.h"
#include "controls/camera.h"
#include "controls/keys.h"
#include "sim/cloud.h"

namespace vornelt {

int paused = 0;

namespace {

// The rows' makers: an int setting kept within least..most, an int setting of count
// states (0..count - 1), a flag (two states), a float setting.
constexpr SettingRow range(const char* name, int SimSettings::* field, int value, int least,
                           int most) {
    return {name, field, value, least, most, nullptr, 0.0f};
}
constexpr SettingRow states(const char* name, int SimSettings::* field, int value, int count) {
    return range(name, field, value, 0, count - 1);
}
constexpr SettingRow flag(const char* name, int SimSettings::* field, int value) {
    return states(name, field, value, 2);
}
constexpr SettingRow real(const char* name, float SimSettings::* field, float value) {
    return {name, nullptr, 0, 0, 0, field, value};
}

}  // namespace

// The bounds are the ones the keys keep (keys.h); a cycle's number of states is its
// key's number of labels (checked by the key tests).
// clang-format off
constexpr SettingRow settingRows[settingCount] = {
    //     name                field                            default  range or states
    range ("fieldOfView",      &SimSettings::fieldOfView,       110,     leastFieldOfView, mostFieldOfView),
    range ("letterbox",        &SimSettings::letterbox,         0,       0, mostLetterboxLevel),
    range ("tessellation",     &SimSettings::tessellation,      20,      leastTessellation, mostTessellation),
    flag  ("universeOn",       &SimSettings::universeOn,        0),
    flag  ("blanking",         &SimSettings::blanking,          1),
    flag  ("spotlightsOn",     &SimSettings::spotlightsOn,      0),
    flag  ("texturesOn",       &SimSettings::texturesOn,        1),
    states("polygonMode",      &SimSettings::polygonMode,       0,       3),
    states("cameraMode",       &SimSettings::cameraMode,        0,       2),
    states("simOption",        &SimSettings::simOption,         0,       2),
    states("imageOption",      &SimSettings::imageOption,       0,       1),
    flag  ("showFrameRate",    &SimSettings::showFrameRate,     0),
    states("mappingMode",      &SimSettings::mappingMode,       0,       3),
    real  ("rotateSpeed",      &SimSettings::rotateSpeed,       0.25f),
    real  ("movementSpeed",    &SimSettings::movementSpeed,     1.0f),
    real  ("cameraZ",          &SimSettings::cameraZ,           0.6f),
    real  ("objectSize",       &SimSettings::objectSize,        1.0f),
    real  ("mainSpeed",        &SimSettings::mainSpeed,         10.0f),
    real  ("speed",            &SimSettings::speed,             1.0f),
    real  ("lightRotateSpeed", &SimSettings::lightRotateSpeed,  1.0f),
};
// clang-format on

namespace {

constexpr bool sameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
// Row `index` is the row of the int (or float) field `field`, named `name`.
constexpr bool rowOf(int index, int SimSettings::* field, const char* name) {
    const SettingRow& row = settingRows[index];
    return row.name != nullptr && sameName(row.name, name) && row.intField == field &&
           row.floatField == nullptr;
}
constexpr bool rowOf(int index, float SimSettings::* field, const char* name) {
    const SettingRow& row = settingRows[index];
    return row.name != nullptr && sameName(row.name, name) && row.floatField == field &&
           row.intField == nullptr;
}
// Every field of the list has its row, at its place in the list. settingRows has one
// row per field (settingCount counts the list), so a field without a row leaves a row
// empty or finds another field's row at its place; a row too many does not compile.
constexpr bool everyFieldHasItsRow() {
    int index = 0;
#define VORNELT_CHECK_ROW(type, name) \
    if (!rowOf(index++, &SimSettings::name, #name)) return false;
    VORNELT_SETTING_FIELDS(VORNELT_CHECK_ROW)
#undef VORNELT_CHECK_ROW
    return true;
}
static_assert(everyFieldHasItsRow(),
              "every field of SimSettings has its row in settingRows, in the fields' order");

}  // namespace

void resetSettings() {
    seedRandom(static_cast<std::uint32_t>(elapsedMs));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    quitTime = 0.0f;
    quitSeconds = 0.0;

    for (const SettingRow& row : settingRows) {
        if (row.intField != nullptr)
            simSettings.*row.intField = row.intDefault;
        else
            simSettings.*row.floatField = row.floatDefault;
    }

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
