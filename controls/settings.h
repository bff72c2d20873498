// Every user-adjustable setting, and the reset that restores the defaults.
#pragma once

namespace vornelt {

class SimSettings {
public:
    SimSettings() {}  // sets no field: static storage starts them at zero
    virtual ~SimSettings() {}

    int fieldOfView;         // degrees, 1..179; default 110
    int letterbox;           // level 0..6; default 0
    int tessellation;        // 3..40; default 20 (shown only)
    int universeOn;          // flag; default 0 (shown only)
    int blanking;            // flag; 1 clears every frame, 0 is hyperspace; default 1
    int spotlightsOn;        // flag; default 0 (shown only)
    int texturesOn;          // flag; default 1 (shown only)
    int polygonMode;         // 0 filled, 1 lines, 2 points; default 0
    int cameraMode;          // 0 automatic, 1 manual; default 0
    int simOption;           // 0 "Quenrel", 1 "Big Bang"; default 0
    int imageOption;         // always 0
    int showFrameRate;       // flag; default 0
    int mappingMode;         // 0..2; default 0 (shown only)
    float rotateSpeed;       // factor on rotateSpeedOscillators (1..3); default 0.25
    float movementSpeed;     // factor on movementSpeedOscillators (4..6); default 1.0
    float cameraZ;           // world units, eye z; default 0.6
    float objectSize;        // particle size factor; default 1.0
    float mainSpeed;         // factor on particle steps, clockOscillator and
                             // mainSpeedOscillators (7..49); default 10.0
    float speed;             // factor on the Quenrel threshold; default 1.0
    float lightRotateSpeed;  // factor on lightRotateSpeedOscillators (50..98); default 1.0
};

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
// - every field of simSettings: its default (above);
// - brightness: 1; paused: 0;
// - the camera: posX, posY, posZ, pitch and yaw to 0 (roll is left alone: the automatic
//   camera sets it again on its next frame);
// - cycleTimer: 0 (the cloud's cycle starts over).
// It leaves the oscillators (the "R" key seeds them itself), the particles, the pointer
// state and the key handlers' own state (keys.h) as they are.
void resetSettings();

}  // namespace vornelt
