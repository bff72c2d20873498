// Input fuzz: a seeded stream of random keys (every byte value, weighted toward the
// commands, and held keys repeating), special keys pressed and released (arrows, page
// and home keys, F-keys, unknown codes), pointer reports and button clicks (near the
// reference point, across the window, negative, beyond it, huge jumps) and reshapes
// (0 and 1 pixel sides among them), delivered to the program's own callbacks between
// frames of a real window on the virtual clock. After every event the settings and the
// camera must be finite and inside the ranges the keys keep; after every reset, in the
// stream or at the end, every default must be back exactly as it was at start.
//
// Escape starts a fade-out that ends the process about two seconds later: each quit
// the stream starts is cancelled with "r" before 1.9 s of virtual time have passed,
// so fade-out frames are drawn but the exit never comes (an exit during the run fails).
//
// The run is reproducible: the seed is printed at the start; to replay a failure, or to
// try other streams, set VORNELT_FUZZ_SEED (a number). VORNELT_FUZZ_EVENTS sets the
// length of the stream (default 200000) for longer runs.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/frame.h"
#include "app/hyperspace.h"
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
#include "support/clock_reset.h"
#include "support/gl_window.h"
#include "support/key_tables.h"

namespace vornelt {
namespace {

// --- The state under check: every setting (settingRows, which also holds the range
// the keys keep each int setting in) and the camera

struct CameraValue {
    const char* name;
    double* value;
};
const CameraValue cameraValues[] = {
    {"pitch", &pitch}, {"yaw", &yaw},   {"roll", &roll},
    {"posX", &posX},   {"posY", &posY}, {"posZ", &posZ},
};

// What a reset restores, as it stood right after the scene's initialisation.
struct ResetState {
    int ints[settingCount];                  // by row of settingRows: an int setting's value
    float floats[settingCount];              // and a float setting's (the other is left 0)
    double camera[std::size(cameraValues)];  // roll is not reset: left out of the comparison
    float quitTime, brightness;
    int paused;
    double cycleTimer;
};

ResetState takeResetState() {
    ResetState s{};
    for (int i = 0; i < settingCount; ++i) {
        const SettingRow& row = settingRows[i];
        if (row.intField != nullptr)
            s.ints[i] = simSettings.*row.intField;
        else
            s.floats[i] = simSettings.*row.floatField;
    }
    for (size_t i = 0; i < std::size(cameraValues); ++i) s.camera[i] = *cameraValues[i].value;
    s.quitTime = quitTime;
    s.brightness = brightness;
    s.paused = paused;
    s.cycleTimer = cycleTimer;
    return s;
}

// The first difference from the defaults, or "" when every value is back exactly.
std::string differenceFrom(const ResetState& defaults) {
    const ResetState now = takeResetState();
    char line[160];
    for (int i = 0; i < settingCount; ++i) {
        const SettingRow& row = settingRows[i];
        if (row.intField != nullptr) {
            if (now.ints[i] != defaults.ints[i]) {
                std::snprintf(line, sizeof line, "%s is %d, default %d", row.name, now.ints[i],
                              defaults.ints[i]);
                return line;
            }
        } else if (!(now.floats[i] == defaults.floats[i])) {
            // Bit for bit: a NaN, or a value one rounding away, is not the default.
            std::snprintf(line, sizeof line, "%s is %.9g, default %.9g", row.name, now.floats[i],
                          defaults.floats[i]);
            return line;
        }
    }
    for (size_t i = 0; i < std::size(cameraValues); ++i) {
        if (cameraValues[i].value == &roll) continue;
        if (!(now.camera[i] == defaults.camera[i])) {
            std::snprintf(line, sizeof line, "camera %s is %.17g, default %.17g",
                          cameraValues[i].name, now.camera[i], defaults.camera[i]);
            return line;
        }
    }
    if (!(now.quitTime == defaults.quitTime)) return "quitTime is " + std::to_string(now.quitTime);
    if (!(now.brightness == defaults.brightness))
        return "brightness is " + std::to_string(now.brightness);
    if (now.paused != defaults.paused) return "paused is " + std::to_string(now.paused);
    if (!(now.cycleTimer == defaults.cycleTimer))
        return "cycleTimer is " + std::to_string(now.cycleTimer);
    return "";
}

// The first value that is not finite or outside its range, or "".
std::string badValue() {
    char line[160];
    for (const SettingRow& row : settingRows) {
        if (row.intField != nullptr) {
            const int v = simSettings.*row.intField;
            if (v < row.least || v > row.most) {
                std::snprintf(line, sizeof line, "%s is %d, outside %d..%d", row.name, v, row.least,
                              row.most);
                return line;
            }
        } else if (!std::isfinite(simSettings.*row.floatField)) {
            std::snprintf(line, sizeof line, "%s is %g", row.name, simSettings.*row.floatField);
            return line;
        }
    }
    for (const CameraValue& c : cameraValues) {
        if (!std::isfinite(*c.value)) {
            std::snprintf(line, sizeof line, "camera %s is %g", c.name, *c.value);
            return line;
        }
    }
    if (!(brightness >= 0.0f && brightness <= 1.0f))
        return "brightness is " + std::to_string(brightness);
    return "";
}

// --- The stream

enum class Kind { Key, SpecialDown, SpecialUp, Motion, Button, Reshape, Frame };

struct Event {
    Kind kind;
    int a, b, c, d;  // key/code/button/width, then x/state/height, ...
};

std::string describe(const Event& e) {
    char line[96];
    switch (e.kind) {
        case Kind::Key:
            std::snprintf(line, sizeof line, "handleKey(%d)", e.a);
            break;
        case Kind::SpecialDown:
            std::snprintf(line, sizeof line, "handleSpecialKey(%d)", e.a);
            break;
        case Kind::SpecialUp:
            std::snprintf(line, sizeof line, "handleSpecialKeyUp(%d)", e.a);
            break;
        case Kind::Motion:
            std::snprintf(line, sizeof line, "handlePointerMotion(%d, %d)", e.a, e.b);
            break;
        case Kind::Button:
            std::snprintf(line, sizeof line, "handleMouseButton(%d, %d, %d, %d)", e.a, e.b, e.c,
                          e.d);
            break;
        case Kind::Reshape:
            std::snprintf(line, sizeof line, "handleReshape(%d, %d)", e.a, e.b);
            break;
        case Kind::Frame:
            std::snprintf(line, sizeof line, "frame at %d ms", e.a);
            break;
    }
    return line;
}

// Every command key of the key tables, letters in both cases.
const std::vector<unsigned char> commandKeys = test::ordinaryTableKeys();
// Special keys the tables hold, and others the toolkit delivers (F-keys, Insert, and
// freeglut's own codes for Num Lock, Begin, Delete, Shift, Control, Alt, Super).
std::vector<int> specialTableKeys() {
    std::vector<int> codes;
    for (const test::TableKey& key : test::tableKeys()) {
        if (key.special) codes.push_back(key.code);
    }
    return codes;
}
const std::vector<int> knownSpecialKeys = specialTableKeys();
const int otherSpecialKeys[] = {GLUT_KEY_F1,
                                GLUT_KEY_F2,
                                GLUT_KEY_F3,
                                GLUT_KEY_F4,
                                GLUT_KEY_F5,
                                GLUT_KEY_F6,
                                GLUT_KEY_F7,
                                GLUT_KEY_F8,
                                GLUT_KEY_F9,
                                GLUT_KEY_F10,
                                GLUT_KEY_F11,
                                GLUT_KEY_F12,
                                GLUT_KEY_INSERT,
                                0x6D,
                                0x6E,
                                0x6F,
                                0x70,
                                0x71,
                                0x72,
                                0x73,
                                0x74,
                                0x75,
                                0x76,
                                0x77};

// The keys that scale or step a setting (settingKeyPairs, boundedStepKeys).
std::vector<Event> keysToHold() {
    std::vector<Event> keys;
    for (const SettingKeyPair& row : settingKeyPairs) {
        for (int code : {row.downKey, row.upKey})
            keys.push_back({row.special ? Kind::SpecialDown : Kind::Key, code, 0, 0, 0});
    }
    for (const BoundedStepKey& row : boundedStepKeys) keys.push_back({Kind::Key, row.key, 0, 0, 0});
    return keys;
}
const std::vector<Event> heldKeys = keysToHold();

class Stream {
public:
    explicit Stream(std::uint64_t seed) : random(seed) {}

    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }

    // One event between frames. A held key comes as a burst of the same event.
    Event next() {
        if (repeatLeft > 0) {
            --repeatLeft;
            return repeated;
        }
        Event e = fresh();
        if ((e.kind == Kind::Key || e.kind == Kind::SpecialDown) && chance(0.015)) {
            // Auto-repeat of a held key. Now and then a key that scales or steps a
            // setting is held long enough to drive it to the end of the float range
            // (about 800 presses) or to underflow (up to 1700).
            if (chance(0.03)) {
                const Event held = heldKeys[upTo(std::size(heldKeys))];
                e = held;
                repeatLeft = between(1000, 3000);
            } else {
                repeatLeft = between(2, 50);
            }
            repeated = e;
        }
        return e;
    }

    // A pointer coordinate: near the reference point, in the window, off it, or far away.
    // Coordinates stay within a million pixels: the X server's are 16-bit.
    int coordinate(int reference, int extent) {
        switch (upTo(5)) {
            case 0:
                return reference + between(-40, 40);
            case 1:
                return between(0, extent - 1);
            case 2:
                return between(-5000, -1);
            case 3:
                return extent + between(0, 30000);
            default:
                return between(-1000000, 1000000);
        }
    }

    // A reshaped window's side. Sides stay within 4096, so that hyperspace's picture
    // texture (a power of two at least the window's size) stays within every driver's
    // limit and a few tens of megabytes; larger windows are the resize tests' business.
    int side() {
        switch (upTo(8)) {
            case 0:
                return 0;
            case 1:
                return 1;
            case 2:
                return between(2, 16);
            case 3:
                return 4000;  // a window far wider or taller than the other way
            case 4:
                return 50;
            default:
                return between(17, 2048);
        }
    }

private:
    // The keys that restart the particle cycle or start a quit (reset, option, Escape)
    // come a tenth as often as the other commands, so that the cycle gets somewhere.
    int commandKey() {
        for (;;) {
            const unsigned char key = commandKeys[upTo(std::size(commandKeys))];
            const bool restarts = key == 27 || key == 'r' || key == 'R' || key == 'o' || key == 'O';
            if (!restarts || chance(0.1)) return key;
        }
    }

    Event fresh() {
        // Keys cost most (a command draws its message at once); pointer reports, clicks
        // and reshapes are cheap and come more often.
        const int r = upTo(100);
        if (r < 22) {  // an ordinary key: mostly commands, else any byte
            const int key = chance(0.7) ? commandKey() : upTo(256);
            return {Kind::Key, key, 0, 0, 0};
        }
        if (r < 32) {  // a special key, down or up
            int code;
            const int pick = upTo(10);
            if (pick < 6)
                code = knownSpecialKeys[upTo(std::size(knownSpecialKeys))];
            else if (pick < 9)
                code = otherSpecialKeys[upTo(std::size(otherSpecialKeys))];
            else
                code = static_cast<int>(random());  // unknown, any int
            return {chance(0.6) ? Kind::SpecialDown : Kind::SpecialUp, code, 0, 0, 0};
        }
        if (r < 80) {
            return {Kind::Motion, coordinate(pointerReferenceX, test::testWindowWidth),
                    coordinate(pointerReferenceY, test::testWindowHeight), 0, 0};
        }
        if (r < 90) {
            const int button = chance(0.9) ? upTo(3) : between(-2, 10);
            const int state = chance(0.9) ? upTo(2) : between(-2, 5);
            return {Kind::Button, button, state,
                    coordinate(pointerReferenceX, test::testWindowWidth),
                    coordinate(pointerReferenceY, test::testWindowHeight)};
        }
        if (chance(0.3)) return {Kind::Reshape, side(), side(), 0, 0};
        return {Kind::Reshape, between(0, 2048), between(0, 2048), 0, 0};
    }

    std::mt19937_64 random;
    Event repeated{};
    int repeatLeft = 0;
};

void deliver(const Event& e) {
    switch (e.kind) {
        case Kind::Key:
            handleKey(static_cast<unsigned char>(e.a), e.b, e.c);
            break;
        case Kind::SpecialDown:
            handleSpecialKey(e.a, e.b, e.c);
            break;
        case Kind::SpecialUp:
            handleSpecialKeyUp(e.a, e.b, e.c);
            break;
        case Kind::Motion:
            handlePointerMotion(e.a, e.b);
            break;
        case Kind::Button:
            handleMouseButton(e.a, e.b, e.c, e.d);
            break;
        case Kind::Reshape:
            handleReshape(e.a, e.b);
            break;
        case Kind::Frame:
            break;
    }
}

// --- The run

// Set while the stream runs: an exit then (the fade-out's, or any other) is a failure,
// which the exit handler reports with the seed.
std::uint64_t runningSeed = 0;
int running = 0;

void failOnExitDuringRun() {
    if (running == 0) return;
    std::fprintf(stderr,
                 "input fuzz: the process exited during the run (seed %llu; replay with "
                 "VORNELT_FUZZ_SEED=%llu)\n",
                 static_cast<unsigned long long>(runningSeed),
                 static_cast<unsigned long long>(runningSeed));
    std::_Exit(1);
}

std::uint64_t seedFromEnvironment() {
    const char* text = std::getenv("VORNELT_FUZZ_SEED");
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : 20261216;
}

long eventsFromEnvironment() {
    const char* text = std::getenv("VORNELT_FUZZ_EVENTS");
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 0) : 200000;
}

// Frames drawn in each mode, so that a stream which stopped reaching one shows.
struct Coverage {
    const char* name;
    bool (*holds)();
    long frames;
};

TEST(InputFuzz, RandomEventsBetweenFramesKeepEverySettingSaneAndResetRestoresDefaults) {
    const std::uint64_t seed = seedFromEnvironment();
    const long eventCount = eventsFromEnvironment();
    std::printf("input fuzz: seed %llu, %ld events (replay with VORNELT_FUZZ_SEED=%llu)\n",
                static_cast<unsigned long long>(seed), eventCount,
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    SCOPED_TRACE("seed " + std::to_string(seed) +
                 " (replay with VORNELT_FUZZ_SEED=" + std::to_string(seed) + ")");

    // The scene as the program starts it, with the glyph sheet read from the working
    // directory as beside the program. The toolkit's own events (the window's reshapes
    // after "f", the reports of pointer warps) are taken in between frames but not
    // handed to the program: only the stream reaches the callbacks, so a seed replays
    // exactly.
    const std::string here = __FILE__;
    const std::string assets = here.substr(0, here.rfind("/tests/gl/")) + "/assets";
    ASSERT_EQ(chdir(assets.c_str()), 0) << assets;
    test::restartFrameClock();
    handleReshape(test::testWindowWidth, test::testWindowHeight);
    initialiseScene();
    ASSERT_NE(messageOverlay.fontTexture, 0u) << "font.bmp not found in " << assets;
    const ResetState defaults = takeResetState();
    ASSERT_EQ(badValue(), "") << "at start";

    Coverage coverage[] = {
        {"hyperspace", [] { return simSettings.blanking == 0; }, 0},
        {"help screen", [] { return helpVisible != 0; }, 0},
        {"frame counter", [] { return simSettings.showFrameRate != 0; }, 0},
        {"lines", [] { return simSettings.polygonMode == 1; }, 0},
        {"points", [] { return simSettings.polygonMode == 2; }, 0},
        {"letterbox", [] { return simSettings.letterbox != 0; }, 0},
        {"manual camera", [] { return simSettings.cameraMode == 1; }, 0},
        {"paused", [] { return paused != 0; }, 0},
        {"Big Bang", [] { return simSettings.simOption == 1; }, 0},
        {"cloud drawn", [] { return cycleTimer >= 3.0; }, 0},
        {"fade-out", [] { return quitTime != 0.0f; }, 0},
        {"windowed", [] { return fullScreen == 0; }, 0},
        {"empty window", [] { return windowWidth == 0 || windowHeight == 0; }, 0},
    };

    Stream stream(seed);
    std::vector<Event> recent(24);  // the last events, for the failure report
    long delivered = 0, frames = 0, resets = 0, quits = 0;
    long cancels = 0,
         lateFadeFrames = 0;  // quits the test called off; frames 1.5 s or more into one
    int virtualMs = 1000;
    int escapeMs = -1;                // virtual time of the quit under way, -1 for none
    int calmLeft = 0, stormLeft = 0;  // frames left in the current calm spell and storm
    float smallest[settingCount], largest[settingCount];  // float settings' magnitudes seen
    for (int f = 0; f < settingCount; ++f) smallest[f] = largest[f] = 1.0f;
    std::chrono::duration<double> eventTime{0}, frameTime{0};  // wall time, for the summary
    auto note = [&](const Event& e) { recent[(delivered + frames) % recent.size()] = e; };
    auto history = [&] {
        std::string text = "\nlast events, oldest first:";
        const long n = delivered + frames;
        for (long i = n - static_cast<long>(recent.size()); i < n; ++i) {
            if (i >= 0) text += "\n  " + describe(recent[i % recent.size()]);
        }
        return text;
    };
    auto afterReset = [&](const char* when) {
        const std::string difference = differenceFrom(defaults);
        if (difference.empty()) return true;
        ADD_FAILURE() << "not every default is back after a reset (" << when << ", event "
                      << delivered << ", frame " << frames << "): " << difference << history();
        return false;
    };
    // Delivers one event and checks what it left; false on the first failure.
    auto send = [&](const Event& e, const char* source) {
        note(e);
        deliver(e);
        ++delivered;
        if (e.kind == Kind::Key && e.a == 27 && quitTime != 0.0f) {
            escapeMs = virtualMs;  // the time of the last frame, which the quit records
            ++quits;
        }
        if (e.kind == Kind::Key && (e.a == 'r' || e.a == 'R')) {
            escapeMs = -1;
            ++resets;
            if (!afterReset(source)) return false;
        }
        for (int f = 0; f < settingCount; ++f) {
            if (settingRows[f].floatField == nullptr) continue;
            const float v = std::fabs(simSettings.*settingRows[f].floatField);
            if (v < smallest[f]) smallest[f] = v;
            if (v > largest[f]) largest[f] = v;
        }
        const std::string bad = badValue();
        if (bad.empty()) return true;
        ADD_FAILURE() << "after event " << delivered << " (" << source << "): " << bad << history();
        return false;
    };

    runningSeed = seed;
    running = 1;
    std::atexit(failOnExitDuringRun);
    struct Stopped {
        ~Stopped() { running = 0; }  // however the run ends, a later exit is the test's own
    } stopped;
    while (delivered < eventCount) {
        // Events until the next frame. Calm spells (a few events before each frame, so
        // that the particle cycle gets through its phases) alternate with storms
        // (thousands of events between frames).
        if (calmLeft == 0 && stormLeft == 0) {
            calmLeft = stream.between(15, 50);
            stormLeft = stream.between(1, 6);
        }
        int batch;
        if (calmLeft > 0) {
            --calmLeft;
            batch = stream.between(0, 3);
            // Escape now and then in a calm spell, which then lasts long enough for the
            // fade-out to run to its last frames.
            if (escapeMs < 0 && stream.chance(0.03)) {
                if (calmLeft < 40) calmLeft = 40;
                if (!send({Kind::Key, 27, 0, 0, 0}, "an Escape in a calm spell")) return;
            }
        } else {
            --stormLeft;
            batch = stream.between(500, 8000);
        }
        const auto batchStart = std::chrono::steady_clock::now();
        for (int i = 0; i < batch && delivered < eventCount; ++i) {
            if (!send(stream.next(), "the stream")) return;
        }

        // The next frame's time: mostly 10 to 100 ms on (slow frames, so that a calm
        // spell sees the cloud spawn), sometimes the same millisecond, sometimes a stall
        // of up to a minute (the frame delta then counts as 0.05 s).
        const int t = stream.upTo(100);
        const int stepMs = t < 5    ? 0
                           : t < 20 ? stream.between(10, 20)
                           : t < 98 ? stream.between(40, 100)
                                    : stream.between(101, 60000);
        // A quit under way is cancelled before its fade-out could end the process.
        if (escapeMs >= 0 && virtualMs + stepMs - escapeMs >= 1900) {
            ++cancels;
            if (!send({Kind::Key, 'r', 0, 0, 0}, "the reset that cancels a quit")) return;
        }
        eventTime += std::chrono::steady_clock::now() - batchStart;
        const auto frameStart = std::chrono::steady_clock::now();
        virtualMs += stepMs;
        const Event frame{Kind::Frame, virtualMs, 0, 0, 0};
        note(frame);
        advanceClock(virtualMs);
        frameStep();
        glutSwapBuffers();
        test::pumpEvents();
        ++frames;
        if (escapeMs >= 0 && virtualMs - escapeMs >= 1500) ++lateFadeFrames;
        frameTime += std::chrono::steady_clock::now() - frameStart;
        for (Coverage& c : coverage) c.frames += c.holds() ? 1 : 0;
        const std::string bad = badValue();
        if (!bad.empty()) {
            ADD_FAILURE() << "after frame " << frames << ": " << bad << history();
            return;
        }
    }

    // The closing "r": every default back, the quit (if any) called off.
    if (!send({Kind::Key, 'r', 0, 0, 0}, "the closing reset")) return;
    advanceClock(virtualMs + 16);
    frameStep();
    EXPECT_EQ(badValue(), "") << "after the frame that follows the closing reset";

    std::printf(
        "input fuzz: %ld events, %ld frames over %.1f s of virtual time, %ld resets, %ld quits "
        "started (%ld called off by the test's reset, %ld frames 1.5 s or more into a fade-out); "
        "wall time %.1f s in events, %.1f s in frames\nframes drawn with:",
        delivered, frames, virtualMs / 1000.0, resets, quits, cancels, lateFadeFrames,
        eventTime.count(), frameTime.count());
    for (const Coverage& c : coverage) std::printf(" %s %ld,", c.name, c.frames);
    std::printf("\nfloat settings reached (magnitude):");
    for (int f = 0; f < settingCount; ++f) {
        if (settingRows[f].floatField != nullptr)
            std::printf(" %s %.3g..%.3g,", settingRows[f].name, smallest[f], largest[f]);
    }
    std::printf("\n");
    for (const Coverage& c : coverage)
        EXPECT_GT(c.frames, 0) << "no frame was drawn with " << c.name;
    EXPECT_GT(lateFadeFrames, 0) << "no fade-out ran to its last half second";
}

}  // namespace
}  // namespace vornelt
