// Every user-adjustable setting, and the reset that restores the defaults.
#pragma once

namespace vornelt {

// Each field's default and the values it may take are its row of settingRows (below).
class SimSettings {
public:
    SimSettings() {}  // sets no field: static storage starts them at zero
    virtual ~SimSettings() {}

    int fieldOfView;         // degrees
    int letterbox;           // level of the bars
    int tessellation;        // shown only
    int universeOn;          // flag (shown only)
    int blanking;            // flag: 1 clears every frame, 0 is hyperspace
    int spotlightsOn;        // flag (shown only)
    int texturesOn;          // flag (shown only)
    int polygonMode;         // 0 filled, 1 lines, 2 points
    int cameraMode;          // 0 automatic, 1 manual
    int simOption;           // 0 "Quenrel", 1 "Big Bang"
    int imageOption;         // always 0
    int showFrameRate;       // flag
    int mappingMode;         // 0 sphere map, 1 object map, 2 eye map (shown only)
    float rotateSpeed;       // factor on rotateSpeedOscillators (1..3)
    float movementSpeed;     // factor on movementSpeedOscillators (4..6)
    float cameraZ;           // world units, eye z
    float objectSize;        // particle size factor
    float mainSpeed;         // factor on particle steps, clockOscillator and
                             // mainSpeedOscillators (7..49)
    float speed;             // factor on the Quenrel threshold
    float lightRotateSpeed;  // factor on lightRotateSpeedOscillators (50..98)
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
// A new setting is a new row (and a row of the reset test, which checks the defaults).
constexpr int settingCount = 20;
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
