// A recorded run of whole frames: eight hundred frames on the virtual clock, with keys
// and pointer reports between them, folded into two checksums per stretch of the run:
// one of everything the frames compute (the generator's state, the clock, oscillators,
// camera, particles, cycle time, brightness, the message line), one of the GL calls the
// frames and keys make, with their arguments, in their order. The values below are a
// recording of the program's own behaviour: a change in any value, in the order of the
// random draws, or in what is drawn and when, shows here. After a deliberate change of
// behaviour, `bash scripts/record-frame-trace.sh` records them again: it writes the new
// values that the failure messages name into this file, in the place of the old ones.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/hyperspace.h"
#include "app/keyboard.h"
#include "app/window.h"
#include "base/clock.h"
#include "base/quit.h"
#include "base/random.h"
#include "controls/camera.h"
#include "controls/keys.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "sim/cloud.h"
#include "support/camera_reset.h"
#include "support/clock_reset.h"
#include "support/cloud_state.h"
#include "support/gl_window.h"
#include "textures/texture_table.h"

namespace vornelt::test {
namespace {

// 64-bit FNV-1a over the bytes of the values folded in.
struct Checksum {
    std::uint64_t value = 14695981039346656037ull;
    void addBytes(const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    template <typename T>
    void add(const T& v) {
        addBytes(&v, sizeof v);
    }
    template <typename T, size_t n>
    void add(const T (&array)[n]) {
        addBytes(array, sizeof array);
    }
};

}  // namespace

Checksum glCalls;      // the GL calls made while tracing is on
bool tracing = false;  // set while the calls made count

void traceName(const char* name) {
    if (tracing) glCalls.addBytes(name, std::strlen(name));
}

// Texture names depend on what was created before (font.bmp found or not): a bound
// texture is recorded by its role instead.
int textureRole(GLuint name) {
    if (name == 0) return 0;
    if (name == particleTexture) return 1;
    if (name == messageOverlay.fontTexture) return 2;
    return 3;
}

template <typename... Values>
void traceValues(Values... values) {
    if (tracing) (glCalls.add(values), ...);
}

template <typename F>
F realFunction(const char* name) {
    void* function = dlsym(RTLD_NEXT, name);
    if (function == nullptr) {
        std::fprintf(stderr, "no %s in the loaded libraries\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(function);
}

}  // namespace vornelt::test

// The GL, GLU and toolkit calls the frame makes, defined here in front of the libraries:
// each is recorded, then passed on to the real one.
// params is a parenthesised parameter list and cannot take further parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VT_TRACED(name, params, values, args)                                           \
    static const auto real_##name = vornelt::test::realFunction<void(*) params>(#name); \
    extern "C" void name params {                                                       \
        vornelt::test::traceName(#name);                                                \
        vornelt::test::traceValues values;                                              \
        real_##name args;                                                               \
    }
// NOLINTEND(bugprone-macro-parentheses)

VT_TRACED(glBegin, (GLenum mode), (mode), (mode))
VT_TRACED(glEnd, (), (), ())
VT_TRACED(glVertex2f, (GLfloat x, GLfloat y), (x, y), (x, y))
VT_TRACED(glTexCoord2f, (GLfloat s, GLfloat t), (s, t), (s, t))
VT_TRACED(glColor3d, (GLdouble r, GLdouble g, GLdouble b), (r, g, b), (r, g, b))
VT_TRACED(glColor4d, (GLdouble r, GLdouble g, GLdouble b, GLdouble a), (r, g, b, a), (r, g, b, a))
VT_TRACED(glRotatef, (GLfloat a, GLfloat x, GLfloat y, GLfloat z), (a, x, y, z), (a, x, y, z))
VT_TRACED(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), (x, y, z))
VT_TRACED(glPushMatrix, (), (), ())
VT_TRACED(glPopMatrix, (), (), ())
VT_TRACED(glMatrixMode, (GLenum mode), (mode), (mode))
VT_TRACED(glLoadIdentity, (), (), ())
VT_TRACED(glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),
          (l, r, b, t, n, f), (l, r, b, t, n, f))
VT_TRACED(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), (x, y, w, h))
VT_TRACED(glPolygonMode, (GLenum face, GLenum mode), (face, mode), (face, mode))
VT_TRACED(glClear, (GLbitfield mask), (mask), (mask))
VT_TRACED(glEnable, (GLenum cap), (cap), (cap))
VT_TRACED(glDisable, (GLenum cap), (cap), (cap))
VT_TRACED(glBlendFunc, (GLenum s, GLenum d), (s, d), (s, d))
VT_TRACED(glAlphaFunc, (GLenum f, GLclampf r), (f, r), (f, r))
VT_TRACED(glDepthMask, (GLboolean flag), (flag), (flag))
VT_TRACED(glPushAttrib, (GLbitfield mask), (mask), (mask))
VT_TRACED(glPopAttrib, (), (), ())
VT_TRACED(glBindTexture, (GLenum target, GLuint name), (target, vornelt::test::textureRole(name)),
          (target, name))
VT_TRACED(gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f),
          (fovy, aspect, n, f), (fovy, aspect, n, f))
VT_TRACED(gluLookAt,
          (GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
           GLdouble ux, GLdouble uy, GLdouble uz),
          (ex, ey, ez, cx, cy, cz, ux, uy, uz), (ex, ey, ez, cx, cy, cz, ux, uy, uz))
VT_TRACED(glutWarpPointer, (int x, int y), (x, y), (x, y))

namespace vornelt::test {
namespace {

// What the frames compute, after one frame.
void addFrameState(Checksum& sum) {
    sum.add(randomState);
    sum.add(elapsedMs);
    sum.add(monotonicMs);
    sum.add(nowSeconds);
    sum.add(previousSeconds);
    sum.add(frameDelta);
    sum.add(framesThisSecond);
    sum.add(nextSecondMark);
    sum.add(frameRate);
    sum.add(brightness);
    sum.add(quitTime);
    sum.add(frequency);
    sum.add(targetFrequency);
    sum.add(phase);
    sum.add(enabled);
    for (double value : {pitch, yaw, roll, posX, posY, posZ}) sum.add(value);
    for (int value : {pointerDx, pointerDy, pointerMoved, forceClear}) sum.add(value);
    sum.addBytes(&cloud, sizeof cloud);  // array by array, as the struct holds them
    sum.add(cycleTimer);
    sum.add(messageOverlay.expiryTime);
    sum.add(messageOverlay.lastText);
}

void key(unsigned char c) { handleKey(c, 0, 0); }

// Something done between two frames of a stretch, before its frame with that index.
struct Event {
    int frame;
    void (*act)();
};

// A stretch of the run: its frames come gapMs apart, except that every 11th comes 33 ms
// after the one before and every 37th 250 ms after it (a stall, which counts as 0.05 s).
struct Stretch {
    const char* what;
    int frames;
    int gapMs;
    std::vector<Event> events;
    std::uint64_t state;  // recorded checksums
    std::uint64_t gl;
};

const Stretch stretches[] = {
    {"fade-in, title, first message, first cloud",
     200,
     16,
     {{30, [] { key('+'); }},
      {60, [] { key('c'); }},
      {90, [] { key(']'); }},
      {150, [] { key('w'); }},
      {170, [] { key('w'); }},
      {180, [] { key('w'); }}},
     0x26e52187a0a5b2fcull,
     0x25dfc295b310f5d2ull},
    {"pause, manual camera, pointer and arrow keys",
     150,
     16,
     {{0, [] { key('p'); }},
      {30, [] { key('p'); }},
      {40, [] { key('v'); }},
      {45, [] { handlePointerMotion(480, 330); }},
      {50, [] { handleSpecialKey(GLUT_KEY_UP, 0, 0); }},
      {60, [] { handleSpecialKey(GLUT_KEY_LEFT, 0, 0); }},
      {65, [] { handlePointerMotion(440, 360); }},
      {70, [] { handlePointerMotion(450, 350); }},
      {80, [] { handleSpecialKeyUp(GLUT_KEY_LEFT, 0, 0); }},
      {85, [] { key('p'); }},
      {88, [] { handlePointerMotion(455, 350); }},
      {90, [] { handleSpecialKeyUp(GLUT_KEY_UP, 0, 0); }},
      {95, [] { key('p'); }},
      {100, [] { key('v'); }},
      {110, [] { handleSpecialKey(GLUT_KEY_PAGE_UP, 0, 0); }},
      {120, [] { key('{'); }}},
     0x98f48d2c8142bb52ull,
     0xee341fd0281189b9ull},
    {"Big Bang: a new cycle, its spawn, its return to the origin",
     150,
     100,
     {{0, [] { key('o'); }}},
     0xbcc9f53d8f0c4ce1ull,
     0x1fb612712279d57cull},
    {"end of a cycle: fade, restart, the next spawn",
     100,
     60,
     {{0, [] { key('o'); }}, {1, [] { cycleTimer = 47.0; }}},
     0xaebec2c4c6295b9ull,
     0x20a3e0fa1f107195ull},
    {"hyperspace, letterbox, help",
     100,
     16,
     {{0, [] { key(' '); }},
      {20, [] { key('l'); }},
      {40, [] { key('?'); }},
      {60, [] { key(' '); }},
      {80, [] { key('?'); }}},
     0x7418f1a65d85ee47ull,
     0x3860828f8b84e956ull},
    {"Escape, the fade-out, a reset that cancels it",
     100,
     16,
     {{0, [] { key(27); }}, {70, [] { key('r'); }}},
     // Recorded again when the fade-out moved to the double-precision clock: its
     // brightness differs from the float count's in the last bits.
     0xfa7b6ececcffebf0ull,
     0x67e5418feb3ae796ull},
};

// A checksum that differs from its recording, in the one form that
// scripts/record-frame-trace.sh reads.
std::string changed(const Stretch& stretch, const char* kind, std::uint64_t recorded,
                    std::uint64_t now) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame trace: \"%s\" %s checksum 0x%" PRIx64 "ull is now 0x%" PRIx64 "ull",
                  stretch.what, kind, recorded, now);
    return line;
}

int gapBefore(int frame, int gapMs) {
    if (frame % 37 == 36) return 250;
    if (frame % 11 == 10) return 33;
    return gapMs;
}

class FrameTrace : public ::testing::Test {
protected:
    void SetUp() override {
        handleReshape(testWindowWidth, testWindowHeight);
        restartFrameClock();
        initialiseScene();
        // From here on everything is set as at a start at clock reading 0.
        restartFrameClock();
        resetSettings();
        seedOscillators(oscillatorCount);
        messageOverlay.fontTexture = 0;  // the same text whether font.bmp was found or not
        messageOverlay.post("Press ? key for Help Screen");
        resetCameraAndPointer();
        helpVisible = forceClear = 0;
        letterboxCycle = 0;
        fillCloud(0.0, 0.0, 0.0);
    }
};

TEST_F(FrameTrace, RecordedRunIsReproducedValueForValueAndCallForCall) {
    int ms = 0;
    for (const Stretch& stretch : stretches) {
        SCOPED_TRACE(stretch.what);
        Checksum state;
        glCalls = Checksum();
        for (int frame = 0; frame < stretch.frames; ++frame) {
            // The keys' own drawing counts; so does every frame that clears. Hyperspace
            // frames count only by their state: carrying the picture is not this test's
            // subject.
            tracing = true;
            for (const Event& event : stretch.events) {
                if (event.frame == frame) event.act();
            }
            tracing = simSettings.blanking != 0;
            ms += gapBefore(frame, stretch.gapMs);
            advanceClock(ms);
            frameStep();
            tracing = false;
            glutSwapBuffers();
            addFrameState(state);
        }
        EXPECT_EQ(state.value, stretch.state)
            << changed(stretch, "state", stretch.state, state.value);
        EXPECT_EQ(glCalls.value, stretch.gl)
            << changed(stretch, "GL call", stretch.gl, glCalls.value);
    }
    EXPECT_EQ(quitTime, 0.0f);  // the reset cancelled the quit before the fade-out ended
}

}  // namespace
}  // namespace vornelt::test
