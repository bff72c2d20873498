// A real freeglut window on a virtual display, for tests that need a GL context.
// The test executable's main (gl_test_main.cpp) opens it before any test runs.
#pragma once
#include <cstdint>
#include <vector>

namespace vornelt::test {

constexpr int testWindowWidth = 1024;   // px
constexpr int testWindowHeight = 768;   // px

// Lets the toolkit deliver pending events (reshape, pointer) without blocking.
void pumpEvents();
// Reads the back buffer's RGB pixels of a rectangle (GL's bottom-up rows).
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace vornelt::test
