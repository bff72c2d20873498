// Whole frames in the test window on the virtual clock, each read back once it is
// drawn: the fixture of the frame-step and hyperspace tests. Every test starts as the
// program does at clock reading 0, with the default settings, no message, untextured
// text (the title and messages show as solid white rectangles) and no carried picture.
#pragma once
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "app/frame.h"
#include "app/hyperspace.h"
#include "app/window.h"
#include "base/clock.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "support/clock_reset.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "textures/texture_table.h"

namespace vornelt {

// Test output names the way, not its bytes. Every way is named (a new one makes the
// switch warn).
inline void PrintTo(CarryWay way, std::ostream* out) {
    switch (way) {
        case CarryWay::none:
            *out << "none";
            return;
        case CarryWay::copy:
            *out << "copy";
            return;
        case CarryWay::framebuffer:
            *out << "framebuffer";
            return;
    }
    *out << "CarryWay(" << static_cast<int>(way) << ")";
}

namespace test {

class FrameFixture : public ::testing::Test {
protected:
    // The program initialises its scene once; so does each test executable, whichever
    // of its suites comes first (the textures are created only once).
    static void SetUpTestSuite() {
        handleReshape(testWindowWidth, testWindowHeight);
        if (textureCount == 0) {
            restartFrameClock();
            initialiseScene();
        }
    }

    void SetUp() override {
        restartFrameClock();
        resetSettings();
        seedOscillators(oscillatorCount);
        messageOverlay.fontTexture = 0;
        messageOverlay.expiryTime = 0.0;
        releasePicture();
        carryByCopyOnly(false);
        capPictureSize(0);
    }

    void TearDown() override { capPictureSize(0); }

    // What happens to the buffers after a frame is read back: kept as they are (the
    // finished frame stays in the back buffer), swapped, or swapped and the back buffer
    // spoiled with magenta, as a driver that keeps nothing across swaps might leave it.
    enum class After { keep, swap, swapAndSpoil };

    // One frame at the virtual time ms, read back into lastFrame.
    void frameAt(int ms, After after = After::swapAndSpoil) {
        advanceClock(ms);
        frameStep();
        lastFrame = Picture();
        if (after == After::keep) return;
        glutSwapBuffers();
        if (after == After::swapAndSpoil) {
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    bool white(int x, int yFromTop) const { return lastFrame.white(x, yFromTop); }
    // Pixels of the last frame showing the spoiled back buffer.
    int magentaPixels() const {
        int count = 0;
        for (std::size_t i = 0; i < lastFrame.rgb.size(); i += 3) {
            count +=
                lastFrame.rgb[i] == 255 && lastFrame.rgb[i + 1] == 0 && lastFrame.rgb[i + 2] == 255;
        }
        return count;
    }

    // The title "Vornelt" is drawn from x = 51 at y = nowSeconds / 8 * 768 from the top,
    // glyphs 40 high: at 1 s they cover rows 56..96, at 2 s rows 152..192, and so on.
    // A column and, for frames at 1 s .. 6 s, a row inside its glyphs.
    static constexpr int titleX = 60;
    static constexpr int titleRow[7] = {-1, 76, 172, 268, 364, 460, 556};  // [s]; 0 s: unused

    Picture lastFrame;
};

// The same, once for each way of carrying the hyperspace picture: as this driver allows
// (it offers framebuffer objects) and by copying each frame, as on a driver without them.
class CarriedFrames : public FrameFixture, public ::testing::WithParamInterface<CarryWay> {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        carryByCopyOnly(GetParam() == CarryWay::copy);
    }
};

// For INSTANTIATE_TEST_SUITE_P(Ways, Suite, carryWays, carryWayName).
inline const auto carryWays = ::testing::Values(CarryWay::framebuffer, CarryWay::copy);
inline std::string carryWayName(const ::testing::TestParamInfo<CarryWay>& info) {
    switch (info.param) {
        case CarryWay::none:
            return "NotCarried";
        case CarryWay::copy:
            return "CopyEachFrame";
        case CarryWay::framebuffer:
            return "AskTheDriver";
    }
    return "Way" + std::to_string(static_cast<int>(info.param));
}

}  // namespace test
}  // namespace vornelt
