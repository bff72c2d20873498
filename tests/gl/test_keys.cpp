// The keyboard commands, driven through the real handlers in a live GL window: each
// key's effect on the settings and flags, and the exact confirmation text it posts.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/keyboard.h"
#include "app/window.h"
#include "base/clock.h"
#include "base/quit.h"
#include "base/window_state.h"
#include "controls/camera.h"
#include "controls/keys.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "sim/cloud.h"
#include "support/gl_window.h"
#include "support/key_tables.h"

namespace vornelt {
namespace {

const char* const noMessage = "(no message)";

// Defaults plus cleared handler state, and a sentinel in the message line so that a
// key which posts nothing can be told from one that does.
void startFromDefaults() {
    resetSettings();
    helpVisible = 0;
    forceClear = 0;
    letterboxCycle = 0;
    parameterN = 0;
    arrowKeys = 0;
    std::snprintf(messageOverlay.lastText, sizeof messageOverlay.lastText, "%s", noMessage);
    messageOverlay.expiryTime = 0.0;
}

std::string lastMessage() { return messageOverlay.lastText; }

struct Key {
    int code;
    bool special;  // a toolkit special-key code rather than a character
};

void press(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        if (key.special)
            handleSpecialKey(key.code, 0, 0);
        else
            handleKey(static_cast<unsigned char>(key.code), 0, 0);
    }
}

Key ordinary(int c) { return {c, false}; }
Key special(int code) { return {code, true}; }

using test::pumpUntil;

// Lets the toolkit take in the rest of a window change, as the frames between two key
// presses do in the program.
void settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    pumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

struct KeyCase {
    Key key;
    int presses;
    std::function<double()> field;
    double expected;
    const char* message;  // nullptr: the key posts nothing
    std::function<void()> prepare;
};

double fieldOf(float value) { return value; }

TEST(Keys, EachKeyChangesItsFieldAndPostsItsMessage) {
    SimSettings& s = simSettings;
    auto fov = [&] { return double(s.fieldOfView); };
    auto tess = [&] { return double(s.tessellation); };
    auto rotate = [&] { return fieldOf(s.rotateSpeed); };
    auto movement = [&] { return fieldOf(s.movementSpeed); };
    auto light = [&] { return fieldOf(s.lightRotateSpeed); };
    auto size = [&] { return fieldOf(s.objectSize); };
    auto camZ = [&] { return fieldOf(s.cameraZ); };
    auto mainSp = [&] { return fieldOf(s.mainSpeed); };
    auto sp = [&] { return fieldOf(s.speed); };
    const std::vector<KeyCase> cases = {
        {ordinary(' '), 1, [&] { return double(s.blanking); }, 0, nullptr, {}},
        {ordinary(' '), 2, [&] { return double(s.blanking); }, 1, nullptr, {}},
        {ordinary('?'), 1, [] { return double(helpVisible); }, 1, nullptr, {}},
        {ordinary('/'), 1, [] { return double(helpVisible); }, 1, nullptr, {}},
        {ordinary('?'), 2, [] { return double(helpVisible); }, 0, nullptr, {}},
        {ordinary('('), 1, light, 0.9f, "Light Rotate Speed: 0.90\n", {}},
        {ordinary(')'), 1, light, 1.111111f, "Light Rotate Speed: 1.11\n", {}},
        {ordinary('+'), 1, movement, 1.111111f, "Movement Speed: 1.11\n", {}},
        {ordinary('_'), 1, movement, 0.9f, "Movement Speed: 0.90\n", {}},
        // 0.25 x 0.9 is stored as the float just below 0.225, which shows as 0.22.
        {ordinary('-'), 1, rotate, 0.225f, "Rotate Speed: 0.22\n", {}},
        {ordinary('='), 1, rotate, 0.27777776f, "Rotate Speed: 0.28\n", {}},
        // Refused (the product would not be a normal float): the value stays, and the
        // press still confirms it.
        {ordinary('-'), 1, rotate, FLT_MIN, "Rotate Speed: 0.00\n",
         [&] { s.rotateSpeed = FLT_MIN; }},
        {ordinary('['), 1, size, 0.95f, "Object Size: 0.95\n", {}},
        {ordinary(']'), 1, size, 1.055555f, "Object Size: 1.06\n", {}},
        {ordinary('{'), 1, camZ, 0.55f, "CameraZ: 0.55\n", {}},
        {ordinary('}'), 1, camZ, 0.65f, "CameraZ: 0.65\n", {}},
        // cameraZ steps through 0 and on below it.
        {ordinary('{'), 12, camZ, -3.6507846e-08f, "CameraZ: -0.00\n", {}},
        {ordinary('{'), 13, camZ, -0.050000038f, "CameraZ: -0.05\n", {}},
        {ordinary(','), 1, fov, 111, "FOV: 111 Degrees\n", {}},
        {ordinary('.'), 1, fov, 109, "FOV: 109 Degrees\n", {}},
        // At the bounds the value stays and the message still shows it.
        {ordinary(','), 1, fov, 179, "FOV: 179 Degrees\n", [&] { s.fieldOfView = 179; }},
        {ordinary('.'), 1, fov, 1, "FOV:   1 Degrees\n", [&] { s.fieldOfView = 1; }},
        {ordinary(','), 75, fov, 179, "FOV: 179 Degrees\n", {}},
        {ordinary('<'), 1, tess, 19, "Tesselation: 19\n", {}},
        {ordinary('>'), 1, tess, 21, "Tesselation: 21\n", {}},
        {ordinary('<'), 1, tess, 3, "Tesselation: 3\n", [&] { s.tessellation = 3; }},
        {ordinary('>'), 1, tess, 40, "Tesselation: 40\n", [&] { s.tessellation = 40; }},
        {ordinary('C'), 1, [&] { return double(s.showFrameRate); }, 1, "Frame/Second Clock On", {}},
        {ordinary('C'),
         2,
         [&] { return double(s.showFrameRate); },
         0,
         "Frame/Second Clock Off",
         {}},
        {ordinary('L'), 1, [&] { return double(s.letterbox); }, 1, "Letterbox: 1", {}},
        {ordinary('P'), 1, [] { return double(paused); }, 1, "Pause Motion", {}},
        {ordinary('P'), 2, [] { return double(paused); }, 0, "Continue Motion", {}},
        {ordinary('S'), 1, [&] { return double(s.spotlightsOn); }, 1, "SpotLights On", {}},
        {ordinary('S'), 2, [&] { return double(s.spotlightsOn); }, 0, "SpotLights Off", {}},
        {ordinary('T'), 1, [&] { return double(s.texturesOn); }, 0, "Textures Off", {}},
        {ordinary('T'), 2, [&] { return double(s.texturesOn); }, 1, "Textures On", {}},
        {ordinary('U'), 1, [&] { return double(s.universeOn); }, 1, "Universe On", {}},
        {ordinary('U'), 2, [&] { return double(s.universeOn); }, 0, "Universe Off", {}},
        {ordinary('V'),
         1,
         [&] { return double(s.cameraMode); },
         1,
         "Camera 2: Manual Mouse/Arrow Key Control",
         {}},
        {ordinary('V'), 2, [&] { return double(s.cameraMode); }, 0, "Camera 1: Auto", {}},
        {ordinary('W'), 1, [&] { return double(s.polygonMode); }, 1, "PolyMode 2/3: Lines", {}},
        {ordinary('W'), 2, [&] { return double(s.polygonMode); }, 2, "PolyMode 3/3: Points", {}},
        {ordinary('W'), 3, [&] { return double(s.polygonMode); }, 0, "PolyMode 1/3: Polygons", {}},
        {ordinary('I'), 1, [&] { return double(s.imageOption); }, 0, "No Image Options",
         [&] { s.imageOption = 1; }},
        {ordinary('M'), 1, [&] { return double(s.mappingMode); }, 1, "Mapping 1/2: Object Map", {}},
        {ordinary('M'), 2, [&] { return double(s.mappingMode); }, 2, "Mapping 2/2: Eye Map", {}},
        {ordinary('M'), 3, [&] { return double(s.mappingMode); }, 0, "Mapping 0/2: Sphere Map", {}},
        {ordinary('N'), 1, [] { return double(parameterN); }, 1, "N: 1", {}},
        {ordinary('N'), 10, [] { return double(parameterN); }, 0, "N: 0", {}},
        {ordinary('O'), 1, [&] { return double(s.simOption); }, 1, "Option 1/1: Big Bang", {}},
        {ordinary('O'), 2, [&] { return double(s.simOption); }, 0, "Option 0/1: Quenrel", {}},
        {special(GLUT_KEY_PAGE_UP), 1, mainSp, 11.11111f, "Main Speed: 11.11\n", {}},
        {special(GLUT_KEY_PAGE_DOWN), 1, mainSp, 9.0f, "Main Speed: 9.00\n", {}},
        {special(GLUT_KEY_HOME), 1, sp, 1.111111f, "Speed: 1.11\n", {}},
        {special(GLUT_KEY_END), 1, sp, 0.9f, "Speed: 0.90\n", {}},
    };
    for (const KeyCase& c : cases) {
        // Letters are tried in both cases.
        std::vector<Key> variants = {c.key};
        if (!c.key.special && std::isalpha(c.key.code))
            variants.push_back(ordinary(std::tolower(c.key.code)));
        for (Key key : variants) {
            SCOPED_TRACE(
                std::string(key.special ? "special " : "key '") +
                (key.special ? std::to_string(key.code) : std::string(1, char(key.code)) + "'") +
                " x" + std::to_string(c.presses));
            startFromDefaults();
            if (c.prepare) c.prepare();
            press(key, c.presses);
            EXPECT_FLOAT_EQ(c.field(), c.expected);
            if (c.message) {
                EXPECT_EQ(lastMessage(), c.message);
                EXPECT_NE(messageOverlay.expiryTime, 0.0);
            } else {
                EXPECT_EQ(lastMessage(), noMessage);
                EXPECT_EQ(messageOverlay.expiryTime, 0.0);
            }
        }
    }
}

// Every row of the toggle, cycle and bounded-step tables is reached by its key in
// either case: one press from the defaults changes the row's field as a user expects it
// to (a flag flips, a cycle goes on to its next state or back to the first after its
// last, a step moves one step) and posts the row's text for the new value.
TEST(Keys, EveryTableRowIsReachedByItsKeyInEitherCase) {
    for (unsigned char key : test::ordinaryTableKeys()) {
        SCOPED_TRACE(std::string("key '") + char(key) + "'");
        startFromDefaults();
        const unsigned char listed = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
        for (const ToggleKey& row : toggleKeys) {
            if (row.key != listed) continue;
            const int expected = *row.flag == 0 ? 1 : 0;
            press(ordinary(key));
            EXPECT_EQ(*row.flag, expected);
            EXPECT_EQ(lastMessage(), expected != 0 ? row.onText : row.offText);
        }
        for (const CycleKey& row : cycleKeys) {
            if (row.key != listed) continue;
            int states = row.numberedStates;
            while (row.format == nullptr && states < static_cast<int>(std::size(row.labels)) &&
                   row.labels[states] != nullptr)
                ++states;
            ASSERT_GT(states, 0);
            ASSERT_GE(*row.field, 0);  // every default is one of the states
            ASSERT_LT(*row.field, states);
            const int expected = (*row.field + 1) % states;
            press(ordinary(key));
            EXPECT_EQ(*row.field, expected);
            char text[64];
            if (row.format != nullptr)
                std::snprintf(text, sizeof text, row.format, expected);
            else
                std::snprintf(text, sizeof text, "%s", row.labels[expected]);
            EXPECT_EQ(lastMessage(), text);
        }
        for (const BoundedStepKey& row : boundedStepKeys) {
            if (row.key != listed) continue;
            const int before = *row.field;
            press(ordinary(key));
            EXPECT_EQ(*row.field, before + row.step);
            EXPECT_NE(lastMessage(), noMessage);
        }
    }
}

// Everything a key could change: every setting (settingRows), the handlers' own state,
// the quit and the particle cycle.
std::vector<double> keyState() {
    std::vector<double> state;
    for (const SettingRow& row : settingRows) {
        state.push_back(row.intField != nullptr ? double(simSettings.*row.intField)
                                                : double(simSettings.*row.floatField));
    }
    state.insert(state.end(), {double(helpVisible), double(forceClear), double(fullScreen),
                               double(letterboxCycle), double(parameterN), double(paused),
                               double(arrowKeys), double(quitTime), cycleTimer});
    return state;
}

// A key that is neither in a table nor one of handleKey's own does nothing at all, so
// the tables (which the install lint compares with the README and the manual page)
// name every command key.
TEST(Keys, KeysOutsideTheTablesDoNothing) {
    const std::vector<unsigned char> commands = test::ordinaryTableKeys();
    nowSeconds = 12.5f;  // so that a stray quit would show in quitTime
    for (int code = 0; code < 256; ++code) {
        if (std::find(commands.begin(), commands.end(), code) != commands.end()) continue;
        SCOPED_TRACE("key code " + std::to_string(code));
        startFromDefaults();
        const std::vector<double> before = keyState();
        handleKey(static_cast<unsigned char>(code), 0, 0);
        EXPECT_EQ(keyState(), before);
        EXPECT_EQ(lastMessage(), noMessage);
        EXPECT_EQ(messageOverlay.expiryTime, 0.0);
    }
}

TEST(Keys, EveryOrdinaryKeyFirstCancelsTheForcedClear) {
    for (int code = 0; code < 256; ++code) {
        if (code == 'F' || code == 'f') continue;  // changes the window; covered below
        SCOPED_TRACE("key code " + std::to_string(code));
        startFromDefaults();
        forceClear = 1;
        handleKey(static_cast<unsigned char>(code), 0, 0);
        const bool asksForClear = code == 'L' || code == 'l' || code == 'R' || code == 'r';
        EXPECT_EQ(forceClear, asksForClear ? 1 : 0);
    }
}

TEST(Keys, LetterboxWalksUpAndDownAndRealignsAfterReset) {
    startFromDefaults();
    const int expected[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    for (int level : expected) {
        press(ordinary('l'));
        EXPECT_EQ(simSettings.letterbox, level);
        EXPECT_EQ(lastMessage(), "Letterbox: " + std::to_string(level));
    }
    // Part-way down (cycle at -4, level 4) a reset puts the level back to 0; the next
    // press starts again from there.
    startFromDefaults();
    press(ordinary('L'), 8);
    ASSERT_EQ(simSettings.letterbox, 4);
    press(ordinary('R'));
    EXPECT_EQ(simSettings.letterbox, 0);
    press(ordinary('L'));
    EXPECT_EQ(simSettings.letterbox, 1);
    EXPECT_EQ(lastMessage(), "Letterbox: 1");
}

TEST(Keys, ResetRestoresDefaultsReseedsOscillatorsAndCancelsTheQuit) {
    // What a reset followed by seeding gives at this clock reading.
    elapsedMs = 4242;
    resetSettings();
    seedOscillators(oscillatorCount);
    const std::vector<double> seededFrequency(frequency, frequency + oscillatorCount);
    const std::vector<double> seededTarget(targetFrequency, targetFrequency + oscillatorCount);
    const std::vector<int> seededEnabled(enabled, enabled + oscillatorCount);
    const std::vector<double> seededPhase(phase, phase + oscillatorCount);

    startFromDefaults();
    for (int i = 1; i < oscillatorCount; ++i) {  // index 0 is never seeded
        phase[i] = frequency[i] = targetFrequency[i] = -1.0;
        enabled[i] = -1;
    }
    simSettings.fieldOfView = 33;
    simSettings.rotateSpeed = 7.0f;
    simSettings.blanking = 0;
    paused = 1;
    cycleTimer = 17.0;
    quitTime = 5.0f;  // a fade-out under way
    brightness = 0.4f;
    fullScreen = 1;
    letterboxCycle = -3;
    parameterN = 6;
    helpVisible = 1;

    press(ordinary('r'));

    EXPECT_EQ(lastMessage(), "Reset");
    EXPECT_EQ(forceClear, 1);
    EXPECT_EQ(quitTime, 0.0f);
    EXPECT_EQ(brightness, 1.0f);
    EXPECT_EQ(simSettings.fieldOfView, 110);
    EXPECT_EQ(simSettings.rotateSpeed, 0.25f);
    EXPECT_EQ(simSettings.blanking, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(cycleTimer, 0.0);
    EXPECT_EQ(std::vector<double>(frequency, frequency + oscillatorCount), seededFrequency);
    EXPECT_EQ(std::vector<double>(targetFrequency, targetFrequency + oscillatorCount),
              seededTarget);
    EXPECT_EQ(std::vector<int>(enabled, enabled + oscillatorCount), seededEnabled);
    EXPECT_EQ(std::vector<double>(phase, phase + oscillatorCount), seededPhase);
    // The handlers' own state survives a reset.
    EXPECT_EQ(fullScreen, 1);
    EXPECT_EQ(letterboxCycle, -3);
    EXPECT_EQ(parameterN, 6);
    EXPECT_EQ(helpVisible, 1);
}

TEST(Keys, EscapeStartsTheQuitQuietly) {
    startFromDefaults();
    nowSeconds = 12.5f;
    simSettings.blanking = 0;
    helpVisible = 1;
    press(ordinary(27));
    EXPECT_EQ(quitTime, 12.5f);
    EXPECT_EQ(simSettings.blanking, 1);
    EXPECT_EQ(helpVisible, 0);
    EXPECT_EQ(lastMessage(), noMessage);
    EXPECT_EQ(messageOverlay.expiryTime, 0.0);
    // Pressed again, it records the later time.
    nowSeconds = 13.25f;
    press(ordinary(27));
    EXPECT_EQ(quitTime, 13.25f);
}

TEST(Keys, OptionKeyRestartsTheCycle) {
    startFromDefaults();
    cycleTimer = 17.0;
    press(ordinary('O'));
    EXPECT_EQ(cycleTimer, 0.0);
    EXPECT_EQ(lastMessage(), "Option 1/1: Big Bang");
    cycleTimer = 3.0;
    press(ordinary('o'));
    EXPECT_EQ(cycleTimer, 0.0);
    EXPECT_EQ(lastMessage(), "Option 0/1: Quenrel");
}

TEST(Keys, ArrowsSetAndClearOnlyTheirOwnBits) {
    startFromDefaults();
    handleSpecialKey(GLUT_KEY_LEFT, 0, 0);
    handleSpecialKey(GLUT_KEY_RIGHT, 0, 0);
    EXPECT_EQ(arrowKeys, arrowLeft | arrowRight);
    handleSpecialKey(GLUT_KEY_UP, 0, 0);
    handleSpecialKey(GLUT_KEY_DOWN, 0, 0);
    EXPECT_EQ(arrowKeys, arrowLeft | arrowRight | arrowUp | arrowDown);
    handleSpecialKeyUp(GLUT_KEY_LEFT, 0, 0);
    EXPECT_EQ(arrowKeys, arrowRight | arrowUp | arrowDown);
    handleSpecialKeyUp(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(arrowKeys, arrowRight | arrowDown);
    handleSpecialKeyUp(GLUT_KEY_DOWN, 0, 0);
    handleSpecialKeyUp(GLUT_KEY_RIGHT, 0, 0);
    EXPECT_EQ(arrowKeys, 0);
    // Other special keys, down or up, change nothing and post nothing.
    arrowKeys = arrowUp;
    for (int code : {GLUT_KEY_F1, GLUT_KEY_INSERT, GLUT_KEY_PAGE_UP, GLUT_KEY_END}) {
        handleSpecialKeyUp(code, 0, 0);
        EXPECT_EQ(arrowKeys, arrowUp);
    }
    handleSpecialKey(GLUT_KEY_F1, 0, 0);
    handleSpecialKey(GLUT_KEY_INSERT, 0, 0);
    EXPECT_EQ(arrowKeys, arrowUp);
    EXPECT_EQ(lastMessage(), noMessage);
}

// Red over the whole back buffer, with the clear colour put back to black.
void paintRed() {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
}

int redAt(int x, int y) { return test::readPixels(x, y, 1, 1)[0]; }

TEST(Keys, HidingTheHelpClearsAtOnceUnlessInHyperspace) {
    startFromDefaults();
    paintRed();
    press(ordinary('?'));  // shown: nothing cleared
    ASSERT_EQ(helpVisible, 1);
    EXPECT_EQ(redAt(100, 100), 255);
    press(ordinary('/'));  // hidden with blanking on: cleared
    ASSERT_EQ(helpVisible, 0);
    EXPECT_EQ(redAt(100, 100), 0);

    paintRed();
    simSettings.blanking = 0;
    helpVisible = 1;
    press(ordinary('?'));  // hidden in hyperspace: the picture stays
    EXPECT_EQ(helpVisible, 0);
    EXPECT_EQ(redAt(100, 100), 255);
}

bool windowIsFullScreen() {
    return glutGet(GLUT_FULL_SCREEN) == 1 &&
           glutGet(GLUT_WINDOW_WIDTH) == glutGet(GLUT_SCREEN_WIDTH) &&
           glutGet(GLUT_WINDOW_HEIGHT) == glutGet(GLUT_SCREEN_HEIGHT);
}

// No pointer report since the call, and offsets that no report gives.
void forgetPointerReports() {
    pointerMoved = 0;
    pointerDx = pointerDy = 9999;
}

// The toolkit has reported the pointer at the reference point.
bool pointerReportedAtReference() { return pointerMoved == 1 && pointerDx == 0 && pointerDy == 0; }

TEST(Keys, FullScreenKeyAlternatesWindowAndFullScreen) {
    startFromDefaults();
    const int savedWidth = windowWidth, savedHeight = windowHeight;
    // A window made like the program's: created at the windowed size and made full
    // screen before it is first shown, with the program's reshape and pointer callbacks.
    ASSERT_EQ(fullScreen, 1);
    const int testWindow = glutGetWindow();
    glutInitWindowPosition(-1, -1);
    glutInitWindowSize(512, 512);
    const int window = glutCreateWindow("Vornelt keys");
    glutDisplayFunc([] {});
    glutReshapeFunc(handleReshape);
    glutPassiveMotionFunc(handlePointerMotion);
    glutMotionFunc(handlePointerMotion);
    forgetPointerReports();
    requestFullScreen();
    EXPECT_EQ(fullScreenPending, 1);
    ASSERT_TRUE(pumpUntil(windowIsFullScreen));
    // The full-screen size has arrived: the pointer was warped to the reference point,
    // and the toolkit reports it there.
    EXPECT_TRUE(pumpUntil(pointerReportedAtReference))
        << "last report " << pointerDx << ", " << pointerDy << " from the reference point";
    EXPECT_EQ(fullScreenPending, 0);
    settle();
    simSettings.cameraMode = 1;
    forceClear = 1;
    fullScreenPending = 1;  // as if a full-screen size had never come: leaving drops it
    press(ordinary('F'));
    EXPECT_EQ(fullScreen, 0);
    EXPECT_EQ(fullScreenPending, 0);
    EXPECT_EQ(windowedPending, 1);
    EXPECT_EQ(simSettings.cameraMode, 0);
    EXPECT_EQ(forceClear, 0);
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_LEFT_ARROW);
    EXPECT_TRUE(pumpUntil([] {
        return glutGet(GLUT_FULL_SCREEN) == 0 && glutGet(GLUT_WINDOW_WIDTH) == 512 &&
               glutGet(GLUT_WINDOW_HEIGHT) == 512;
    })) << glutGet(GLUT_WINDOW_WIDTH)
        << "x" << glutGet(GLUT_WINDOW_HEIGHT);
    // The size asked came (no window manager here, so no title bar): nothing judged.
    EXPECT_TRUE(pumpUntil([] { return windowWidth == 512 && windowHeight == 512; }));
    EXPECT_EQ(windowedPending, 1);
    settle();

    forgetPointerReports();
    press(ordinary('f'));
    EXPECT_EQ(fullScreen, 1);
    EXPECT_EQ(simSettings.cameraMode, 1);
    EXPECT_EQ(forceClear, 1);
    EXPECT_EQ(fullScreenPending, 1);
    EXPECT_EQ(windowedPending, 0);
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_NONE);
    EXPECT_TRUE(pumpUntil(windowIsFullScreen))
        << glutGet(GLUT_WINDOW_WIDTH) << "x" << glutGet(GLUT_WINDOW_HEIGHT);
    EXPECT_TRUE(pumpUntil(pointerReportedAtReference))
        << "last report " << pointerDx << ", " << pointerDy << " from the reference point";
    EXPECT_EQ(fullScreenPending, 0);
    EXPECT_EQ(lastMessage(), noMessage);
    glutDestroyWindow(window);
    glutSetWindow(testWindow);
    windowWidth = savedWidth;
    windowHeight = savedHeight;
}

}  // namespace
}  // namespace vornelt
