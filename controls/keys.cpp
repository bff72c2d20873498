#include "controls/keys.h"

#include <GL/freeglut.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "app/clock.h"
#include "app/frame.h"
#include "app/window.h"
#include "controls/camera.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "sim/cloud.h"

namespace vornelt {

int helpVisible = 0;
int forceClear = 0;
int fullScreen = 1;
int letterboxCycle = 0;
int parameterN = 0;

namespace {

constexpr double scaleDown = 0.9;
constexpr double scaleUp = 1.111111;
constexpr double sizeDown = 0.95;
constexpr double sizeUp = 1.055555;
constexpr double cameraZStep = 0.05;  // world units per press

}  // namespace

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

int toggled(int flag) { return flag == 0 ? 1 : 0; }

int nextLetterboxLevel(int& cycle, int level) {
    if (std::abs(cycle) != level) cycle = level;
    if (cycle == 6)
        cycle = -5;
    else
        cycle += 1;
    return std::abs(cycle);
}

namespace {

// A key of the settingKeys table changes its setting and confirms the new value; any
// other key does nothing here.
void adjustSetting(int key, bool special) {
    for (const SettingKeys& keys : settingKeys) {
        if (keys.special != special || (key != keys.downKey && key != keys.upKey)) continue;
        float& field = simSettings.*keys.field;
        field = settingAfterPress(keys, key == keys.upKey, field);
        messageOverlay.postReal(keys.format, field);
        return;
    }
}

void postToggle(int flag, const char* onText, const char* offText) {
    messageOverlay.post(flag != 0 ? onText : offText);
}

void switchFullScreen() {
    fullScreen = toggled(fullScreen);
    if (fullScreen == 0) {
        simSettings.cameraMode = 0;
        requestWindowed();
        glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
    } else {
        simSettings.cameraMode = 1;
        requestFullScreen();
        glutSetCursor(GLUT_CURSOR_NONE);
        forceClear = 1;
    }
}

// The commands that the main table of handleKey leaves to a second one: tessellation,
// image option, mapping, the parameter N and the simulation option.
void handleExtraKey(unsigned char key) {
    SimSettings& s = simSettings;
    switch (key) {
        case '<':
            if (s.tessellation > 3) s.tessellation -= 1;
            messageOverlay.postInt("Tesselation: %d\n", s.tessellation);
            break;
        case '>':
            if (s.tessellation < 40) s.tessellation += 1;
            messageOverlay.postInt("Tesselation: %d\n", s.tessellation);
            break;
        case 'I':
        case 'i':
            s.imageOption = 0;
            messageOverlay.post("No Image Options");
            break;
        case 'M':
        case 'm':
            s.mappingMode = s.mappingMode >= 2 ? 0 : s.mappingMode + 1;
            if (s.mappingMode == 0)
                messageOverlay.post("Mapping 0/2: Sphere Map");
            else if (s.mappingMode == 1)
                messageOverlay.post("Mapping 1/2: Object Map");
            else if (s.mappingMode == 2)
                messageOverlay.post("Mapping 2/2: Eye Map");
            break;
        case 'N':
        case 'n':
            parameterN = parameterN == 9 ? 0 : parameterN + 1;
            messageOverlay.postInt("N: %d", parameterN);
            break;
        case 'O':
        case 'o':
            s.simOption = s.simOption >= 1 ? 0 : s.simOption + 1;
            messageOverlay.post(s.simOption == 0 ? "Option 0/1: Quenrel" : "Option 1/1: Big Bang");
            cycleTimer = 0.0;  // the particle cycle starts over
            break;
        default:
            break;
    }
}

}  // namespace

void handleKey(unsigned char key, int /*x*/, int /*y*/) {
    SimSettings& s = simSettings;
    forceClear = 0;
    switch (key) {
        case 27:  // Escape: start the fade-out; the frame step ends the program
            startQuit();
            s.blanking = 1;
            helpVisible = 0;
            break;
        case ' ':
            s.blanking = toggled(s.blanking);
            break;
        case ',':
            if (s.fieldOfView < 179) s.fieldOfView += 1;
            messageOverlay.postReal("FOV: %3.0f Degrees\n", s.fieldOfView);
            break;
        case '.':
            if (s.fieldOfView > 1) s.fieldOfView -= 1;
            messageOverlay.postReal("FOV: %3.0f Degrees\n", s.fieldOfView);
            break;
        case '/':
        case '?':
            helpVisible = toggled(helpVisible);
            // Hiding the help clears its text at once, unless hyperspace keeps the picture.
            if (helpVisible == 0 && s.blanking != 0)
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case 'C':
        case 'c':
            s.showFrameRate = toggled(s.showFrameRate);
            postToggle(s.showFrameRate, "Frame/Second Clock On", "Frame/Second Clock Off");
            break;
        case 'F':
        case 'f':
            switchFullScreen();
            break;
        case 'L':
        case 'l':
            s.letterbox = nextLetterboxLevel(letterboxCycle, s.letterbox);
            forceClear = 1;
            messageOverlay.postInt("Letterbox: %d", s.letterbox);
            break;
        case 'P':
        case 'p':
            paused = toggled(paused);
            postToggle(paused, "Pause Motion", "Continue Motion");
            break;
        case 'R':
        case 'r':
            resetSettings();
            seedOscillators(oscillatorCount);
            messageOverlay.post("Reset");
            forceClear = 1;
            break;
        case 'S':
        case 's':
            s.spotlightsOn = toggled(s.spotlightsOn);
            postToggle(s.spotlightsOn, "SpotLights On", "SpotLights Off");
            break;
        case 'T':
        case 't':
            s.texturesOn = toggled(s.texturesOn);
            postToggle(s.texturesOn, "Textures On", "Textures Off");
            break;
        case 'U':
        case 'u':
            s.universeOn = toggled(s.universeOn);
            postToggle(s.universeOn, "Universe On", "Universe Off");
            break;
        case 'V':
        case 'v':
            s.cameraMode = (s.cameraMode + 1) % 2;
            messageOverlay.post(s.cameraMode == 0 ? "Camera 1: Auto"
                                                  : "Camera 2: Manual Mouse/Arrow Key Control");
            break;
        case 'W':
        case 'w':
            s.polygonMode = s.polygonMode == 2 ? 0 : s.polygonMode + 1;
            if (s.polygonMode == 0)
                messageOverlay.post("PolyMode 1/3: Polygons");
            else if (s.polygonMode == 1)
                messageOverlay.post("PolyMode 2/3: Lines");
            else if (s.polygonMode == 2)
                messageOverlay.post("PolyMode 3/3: Points");
            break;
        default:  // the speed, size and camera-distance keys
            adjustSetting(key, false);
            break;
    }
    handleExtraKey(key);
}

void handleSpecialKey(int key, int /*x*/, int /*y*/) {
    switch (key) {
        case GLUT_KEY_LEFT:
            arrowKeys |= arrowLeft;
            break;
        case GLUT_KEY_UP:
            arrowKeys |= arrowUp;
            break;
        case GLUT_KEY_RIGHT:
            arrowKeys |= arrowRight;
            break;
        case GLUT_KEY_DOWN:
            arrowKeys |= arrowDown;
            break;
        default:  // the main speed and speed keys
            adjustSetting(key, true);
            break;
    }
}

void handleSpecialKeyUp(int key, int /*x*/, int /*y*/) {
    switch (key) {
        case GLUT_KEY_LEFT:
            arrowKeys &= ~arrowLeft;
            break;
        case GLUT_KEY_UP:
            arrowKeys &= ~arrowUp;
            break;
        case GLUT_KEY_RIGHT:
            arrowKeys &= ~arrowRight;
            break;
        case GLUT_KEY_DOWN:
            arrowKeys &= ~arrowDown;
            break;
        default:
            break;
    }
}

}  // namespace vornelt
