/*
 * Steps one shared state word per draw, so equal seeds repeat the sequence; seed 0 draws 38 first.
 */
#include "base/random.h"

namespace vornelt {

std::uint32_t randomState = 0;

void seedRandom(std::uint32_t seed) { randomState = seed; }

int drawRandom() {
    randomState = randomState * 214013u + 2531011u;  // wraps modulo 2^32
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}

double randomUpTo(double x) { return drawRandom() / 32768.0 * x; }

}  // namespace vornelt
