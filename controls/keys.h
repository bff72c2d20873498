// The keyboard commands' tables and what a key of them does. The toolkit's keyboard
// callbacks (app/keyboard.h) carry out the keys of ownKeys themselves; every other
// command is one row of a table below: an on/off flag (toggleKeys), a cycle through
// labelled states (cycleKeys), an int setting stepped up to a bound (boundedStepKeys), a
// float setting scaled or stepped by a pair of keys (settingKeyPairs), or an arrow key
// held for the manual camera (arrowKeyBits). The rows, and so the keys, are in
// controls/keys.cpp, each table's count here: a row too many or one too few does not
// compile. A new key is a new row; the input fuzz, the key tests and the install lint
// (which checks the README's and the manual page's key lists) all read these tables.
#pragma once

namespace vornelt {

class SimSettings;

// The tables' own state; resetSettings leaves it alone.
extern int parameterN;  // 0..9, shown only; "N"

// The bounds the keys keep.
constexpr int leastFieldOfView = 1;    // degrees; "."
constexpr int mostFieldOfView = 179;   // degrees; ","
constexpr int leastTessellation = 3;   // "<"
constexpr int mostTessellation = 40;   // ">"
constexpr int mostLetterboxLevel = 6;  // "L" walks up to it and back down to 0

// What a key of the tables does, for the keyboard callbacks. An ordinary key of the
// toggle, cycle, bounded-step or settings tables does what its row says and confirms
// it; any other key does nothing.
void runKeyTables(unsigned char key);
// A special key pressed: an arrow key sets its bit in arrowKeys (camera.h); the main
// speed and speed keys change their setting. Let go: an arrow key clears its bit.
void pressSpecialKey(int key);
void releaseSpecialKey(int key);

// --- The key tables ---
//
// An ordinary key is its character; a letter is listed in upper case and works in
// either case. No key is in two tables.

// A key that switches an int flag (0 becomes 1, anything else 0) and confirms with the
// text for the new state.
struct ToggleKey {
    unsigned char key;
    int* flag;
    const char* onText;   // posted when the flag is now set
    const char* offText;  // posted when it is now 0
};
constexpr int toggleKeyCount = 5;
extern const ToggleKey toggleKeys[toggleKeyCount];

constexpr int mostCycleLabels = 3;  // the most labelled states of a cycling key
// A key that steps an int through its states 0..states-1, from the last (or any value
// outside them) back to 0, and confirms with the new state's label: either one label
// per state (states is the number of labels), or for states that are only numbers, a
// format given the state, with their number.
struct CycleKey {
    unsigned char key;
    int* field;
    const char* labels[mostCycleLabels];  // one per state, the rest null; none with format
    void (*then)();                       // run after the message; null for none
    const char* format = nullptr;         // printf format of a numbered state's message
    int numberedStates = 0;               // the number of states, with format
};
constexpr int cycleKeyCount = 6;
extern const CycleKey cycleKeys[cycleKeyCount];

// A key that moves an int setting one step towards a bound and no further, and
// confirms the new value, also when it stayed at the bound.
struct BoundedStepKey {
    unsigned char key;
    int* field;
    int step;            // +1 or -1
    int bound;           // a value at the bound (or beyond it) stays
    const char* format;  // printf format of the confirmation, given the new value
    bool asReal;         // the value is formatted as a double (postReal), else as an int
};
constexpr int boundedStepKeyCount = 4;
extern const BoundedStepKey boundedStepKeys[boundedStepKeyCount];

// How a key of the settings table changes its setting.
enum class SettingRule {
    scale,  // value x amount, by scaledSetting
    step,   // value + amount, by steppedSetting
};

// Two keys that move one float setting down and up; each press confirms the new value
// on the message line with format.
struct SettingKeyPair {
    int downKey;  // a character, or a toolkit special-key code if special
    int upKey;
    bool special;                // the keys come to handleSpecialKey rather than handleKey
    float SimSettings::* field;  // the setting in simSettings
    SettingRule rule;
    double downAmount;   // factor or step of downKey
    double upAmount;     // factor or step of upKey
    const char* format;  // printf format of the confirmation, given the new value
};

constexpr int settingKeyPairCount = 7;
extern const SettingKeyPair settingKeyPairs[settingKeyPairCount];

// A special key held for the manual camera: its bit is set in arrowKeys (camera.h)
// while it is down.
struct ArrowKey {
    int code;  // toolkit special-key code
    int bit;
};
constexpr int arrowKeyCount = 4;
extern const ArrowKey arrowKeyBits[arrowKeyCount];

// --- The rules of the tables ---

// The key a table lists for an ordinary key: a lower-case letter in upper case, any
// other character as it is.
unsigned char tableKey(unsigned char key);
// The number of states of a cycling key: its labels, or its numbered states.
int cycleStates(const CycleKey& row);
// The value of row.field after a press, from value: the next state, or 0 after the last
// state and from any value outside the states.
int cycledValue(const CycleKey& row, int value);
// The value of row.field after a press, from value.
int steppedValue(const BoundedStepKey& row, int value);
// The value of row.field after a press of its up key (up) or its down key.
float settingAfterPress(const SettingKeyPair& row, bool up, float value);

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
// 0 to mostLetterboxLevel and back down to 0; updates cycle, realigning it first when
// its absolute value no longer matches level (after a reset, for instance).
int nextLetterboxLevel(int& cycle, int level);

}  // namespace vornelt
