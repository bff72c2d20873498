// The keyboard commands.
#pragma once

namespace vornelt {

class SimSettings;

// The handlers' own state; resetSettings leaves all of it alone.
// Flag: the help screen is drawn every frame. Toggled by "?" and "/", cleared by Escape.
extern int helpVisible;
// Flag: the next frame clears even in hyperspace. Cleared by every ordinary key, then
// set by "L", "R" and by "F" into full screen; cleared by drawFrame after its clear.
extern int forceClear;
extern int fullScreen;      // flag: 1 while the window is full screen (starts at 1); "F"
extern int letterboxCycle;  // -5..6; its absolute value is the letterbox level; "L"
extern int parameterN;      // 0..9, shown only; "N"

// The toolkit's keyboard callbacks. Every ordinary key first clears forceClear.
void handleKey(unsigned char key, int x, int y);
void handleSpecialKey(int key, int x, int y);
void handleSpecialKeyUp(int key, int x, int y);

// How a key of the settings table changes its setting.
enum class SettingRule {
    scale,  // value x amount, by scaledSetting
    step,   // value + amount, by steppedSetting
};

// Two keys that move one float setting down and up; each press confirms the new value
// on the message line with format.
struct SettingKeys {
    int downKey;  // a character, or a toolkit special-key code if special
    int upKey;
    bool special;               // the keys come to handleSpecialKey rather than handleKey
    float SimSettings::*field;  // the setting in simSettings
    SettingRule rule;
    double downAmount;   // factor or step of downKey
    double upAmount;     // factor or step of upKey
    const char* format;  // printf format of the confirmation, given the new value
};

constexpr int settingKeysCount = 7;
// The speed, size and camera-distance keys, which the handlers look up here.
extern const SettingKeys settingKeys[settingKeysCount];

// The value of keys.field after a press of its up key (up) or its down key.
float settingAfterPress(const SettingKeys& keys, bool up, float value);

// The value a scaling key stores: value x factor, computed in double and stored as
// float. A product that would not be a normal float (overflow to infinity, underflow
// to a denormal or to zero, NaN) is refused and the old value is returned, so a speed
// pressed to either end of the range stays where its inverse key can bring it back.
float scaledSetting(float value, double factor);
// The value a stepping key stores: value + step, computed in double and stored as
// float. Zero and values near it are ordinary here; only a result beyond the float
// range is refused, returning the old value.
float steppedSetting(float value, double step);

// 0 becomes 1, anything else 0.
int toggled(int flag);
// The letterbox level after the next press of the letterbox key, which walks up from
// 0 to 6 and back down to 0; updates cycle, realigning it first when its absolute
// value no longer matches level (after a reset, for instance).
int nextLetterboxLevel(int& cycle, int level);

}  // namespace vornelt
