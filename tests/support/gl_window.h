// A real freeglut window on a virtual display, for tests that need a GL context.
// The test executable's main (gl_test_main.cpp) opens it, and waits until the toolkit has
// shown it at its full size, before any test runs.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace vornelt::test {

constexpr int testWindowWidth = 1024;  // px
constexpr int testWindowHeight = 768;  // px

// Lets the toolkit deliver pending events (reshape, pointer) without blocking.
void pumpEvents();
// Asks for a redraw (as the program's idle callback does) and pumps the toolkit's events
// until the condition holds or the seconds have passed; returns whether it held.
bool pumpUntil(const std::function<bool()>& condition, double seconds = 30.0);
// Reads every pending GL error, leaving none; returns the first (GL_NO_ERROR if none).
unsigned drainGlErrors();
// Reads the back buffer's RGB pixels of a rectangle (GL's bottom-up rows).
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace vornelt::test
