// The back buffer of the test window, read once, addressed from the top-left like the
// text renderer's arguments (x from the left edge, y from the top edge).
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "support/gl_window.h"

namespace vornelt::test {

struct Picture {
    std::vector<std::uint8_t> rgb = readPixels(0, 0, testWindowWidth, testWindowHeight);
    const std::uint8_t* at(int x, int yFromTop) const {
        return &rgb[(static_cast<size_t>(testWindowHeight - 1 - yFromTop) * testWindowWidth + x) *
                    3];
    }
    bool white(int x, int yFromTop) const {
        const std::uint8_t* p = at(x, yFromTop);
        return p[0] > 250 && p[1] > 250 && p[2] > 250;
    }
    bool black(int x, int yFromTop) const {
        const std::uint8_t* p = at(x, yFromTop);
        return p[0] < 5 && p[1] < 5 && p[2] < 5;
    }
    // Columns lit white on one pixel row, as [first, last]; first = -1 if none.
    std::pair<int, int> whiteSpan(int yFromTop) const {
        int first = -1, last = -1;
        for (int x = 0; x < testWindowWidth; ++x) {
            if (!white(x, yFromTop)) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }
};

inline void clearToBlack() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace vornelt::test
