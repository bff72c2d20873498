// The system's own pseudo-random generator: a 32-bit linear congruential one.
// It never touches the C library's rand/srand, which the software GL driver also uses.
#pragma once
#include <cstdint>

namespace vornelt {

extern std::uint32_t randomState;  // generator state, the last value produced

// Sets the state to seed.
void seedRandom(std::uint32_t seed);
// state = state * 214013 + 2531011 (mod 2^32); yields bits 16..30: 0..32767.
int drawRandom();
// k / 32768 * x for the next draw k: a value in [0, x).
double randomUpTo(double x);

}  // namespace vornelt
