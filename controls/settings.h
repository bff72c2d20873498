// Every user-adjustable setting, and the reset that restores the defaults.
#pragma once

namespace vornelt {

// Every field of SimSettings, in its order, as FIELD(type, name): the class's members
// are made from this list and nowhere else, and settings.cpp checks at compile time that
// each field of it has its row of settingRows (below), in the same order and under its
// own name. A new setting is a line here and its row there.
// clang-format off
#define VORNELT_SETTING_FIELDS(FIELD)                                                             \
    FIELD(int,   fieldOfView)       /* degrees */                                                 \
    FIELD(int,   letterbox)         /* level of the bars */                                       \
    FIELD(int,   tessellation)      /* shown only */                                              \
    FIELD(int,   universeOn)        /* flag (shown only) */                                       \
    FIELD(int,   blanking)          /* flag: 1 clears every frame, 0 is hyperspace */             \
    FIELD(int,   spotlightsOn)      /* flag (shown only) */                                       \
    FIELD(int,   texturesOn)        /* flag (shown only) */                                       \
    FIELD(int,   polygonMode)       /* 0 filled, 1 lines, 2 points */                             \
    FIELD(int,   cameraMode)        /* 0 automatic, 1 manual */                                   \
    FIELD(int,   simOption)         /* 0 "Quenrel", 1 "Big Bang" */                               \
    FIELD(int,   imageOption)       /* always 0 */                                                \
    FIELD(int,   showFrameRate)     /* flag */                                                    \
    FIELD(int,   mappingMode)       /* 0 sphere map, 1 object map, 2 eye map (shown only) */      \
    FIELD(float, rotateSpeed)       /* factor on rotateSpeedOscillators (1..3) */                 \
    FIELD(float, movementSpeed)     /* factor on movementSpeedOscillators (4..6) */               \
    FIELD(float, cameraZ)           /* world units, eye z */                                      \
    FIELD(float, objectSize)        /* particle size factor */                                    \
    FIELD(float, mainSpeed)         /* factor on particle steps, clockOscillator and              \
                                       mainSpeedOscillators (7..49) */                            \
    FIELD(float, speed)             /* factor on the Quenrel threshold */                         \
    FIELD(float, lightRotateSpeed)  /* factor on lightRotateSpeedOscillators (50..98) */
// clang-format on

// Each field's default and the values it may take are its row of settingRows.
class SimSettings {
public:
    SimSettings() {}  // sets no field: static storage starts them at zero
    virtual ~SimSettings() {}

#define VORNELT_SETTING_MEMBER(type, name) type name;
    VORNELT_SETTING_FIELDS(VORNELT_SETTING_MEMBER)
#undef VORNELT_SETTING_MEMBER
};

// One field of SimSettings: its default, and the values the keys keep it in. An int
// setting has intField set and floatField null, a float setting the other way round.
struct SettingRow {
    const char* name;  // the field's name
    int SimSettings::* intField;
    int intDefault;
    int least, most;  // an int setting stays within least..most (a flag or a
                      // cycle: its states 0..most)
    float SimSettings::* floatField;
    float floatDefault;  // a float setting has no bounds: it stays a finite float
};

// Every field of SimSettings, in its order; resetSettings writes each row's default.
// A new setting is a line of VORNELT_SETTING_FIELDS, its row of settingRows (settings.cpp)
// and a row of the reset test, which checks the defaults.
constexpr int countSettingFields() {
    int count = 0;
#define VORNELT_COUNT_SETTING(type, name) ++count;
    VORNELT_SETTING_FIELDS(VORNELT_COUNT_SETTING)
#undef VORNELT_COUNT_SETTING
    return count;
}
constexpr int settingCount = countSettingFields();
extern const SettingRow settingRows[settingCount];

// The one instance (defined in app/objects.cpp). Written by resetSettings and the key
// handlers (keys.cpp) only.
extern SimSettings simSettings;
// Flag: 1 freezes the automatic camera and pausedOscillators (0..9). Toggled by "P",
// cleared by resetSettings.
extern int paused;

// Restores the defaults, at start-up and on the "R" key. Touches exactly:
// - randomState: reseeded from elapsedMs;
// - the GL clear colour: black, opaque;
// - quitTime and quitSeconds: 0 (a fade-out under way is cancelled);
// - every field of simSettings: its default (settingRows);
// - brightness: 1; paused: 0;
// - the camera: posX, posY, posZ, pitch and yaw to 0 (roll is left alone: the automatic
//   camera sets it again on its next frame);
// - cycleTimer: 0 (the cloud's cycle starts over).
// It leaves the oscillators (the "R" key seeds them itself), the particles, the pointer
// state and the key handlers' own state (keys.h) as they are.
void resetSettings();

}  // namespace vornelt
