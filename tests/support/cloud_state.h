// The particle cloud's nine per-particle arrays taken as one: to set every particle at
// once, to copy the whole cloud and compare it later, or to fold it into a checksum.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "sim/cloud.h"

namespace vornelt::test {

constexpr std::size_t cloudArrayCount = 9;

// In the order of sim/cloud.h: position x, y, z, velocity x, y, z, red, green, blue.
inline std::array<double*, cloudArrayCount> cloudArrays() {
    return {positionX, positionY, positionZ, velocityX, velocityY, velocityZ, red, green, blue};
}

// Every particle at (position, position, position), moving by (velocity, velocity,
// velocity), coloured (colour, colour, colour).
inline void fillCloud(double position, double velocity, double colour) {
    const std::array<double, cloudArrayCount> values = {
        position, position, position, velocity, velocity, velocity, colour, colour, colour};
    const auto arrays = cloudArrays();
    for (std::size_t a = 0; a < cloudArrayCount; ++a) {
        for (int i = 0; i < particleCount; ++i) arrays[a][i] = values[a];
    }
}

// A copy of the whole cloud, array by array as cloudArrays lists them.
using CloudSnapshot = std::array<std::vector<double>, cloudArrayCount>;

inline CloudSnapshot snapshotCloud() {
    CloudSnapshot copy;
    const auto arrays = cloudArrays();
    for (std::size_t a = 0; a < cloudArrayCount; ++a) {
        copy[a].assign(arrays[a], arrays[a] + particleCount);
    }
    return copy;
}

}  // namespace vornelt::test
