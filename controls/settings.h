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
    float rotateSpeed;       // factor on oscillators 1..3; default 0.25
    float movementSpeed;     // factor on oscillators 4..6; default 1.0
    float cameraZ;           // world units, eye z; default 0.6
    float objectSize;        // particle size factor; default 1.0
    float mainSpeed;         // factor on particle steps and oscillators 0, 7..49; default 10.0
    float speed;             // factor on the Quenrel threshold; default 1.0
    float lightRotateSpeed;  // factor on oscillators 50..98; default 1.0
};

extern SimSettings simSettings;  // the one instance (defined in app/objects.cpp)
extern int paused;               // flag: 1 freezes the automatic camera and oscillators 0..9

// Restores every setting and the motion state to the defaults, and reseeds the generator.
void resetSettings();

}  // namespace vornelt
