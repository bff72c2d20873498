// The system's own pseudo-random generator: a 32-bit linear congruential one.
// It never touches the C library's rand/srand, which the software GL driver also uses.
#pragma once
#include <cstdint>

namespace vornelt {

// The generator state, the last value produced. Written by seedRandom and drawRandom;
// seeded from the clock by main (at start), resetSettings and reseedNowAndThen
// (about one frame in ten). Draws are taken by reseedNowAndThen, advanceOscillators,
// seedOscillators and spawnCloud.
extern std::uint32_t randomState;

// Sets the state to seed.
void seedRandom(std::uint32_t seed);
// state = state * 214013 + 2531011 (mod 2^32); yields bits 16..30: 0..32767.
int drawRandom();
// k / 32768 * x for the next draw k: a value in [0, x).
double randomUpTo(double x);

}  // namespace vornelt
