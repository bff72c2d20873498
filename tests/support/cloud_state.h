// The particle cloud's arrays taken one by one: to set every particle at once, to sum
// the whole cloud or to compare two clouds. A copy of the whole cloud is a copy of
// `cloud` (sim/cloud.h).
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "sim/cloud.h"

namespace vornelt::test {

// Every array of ParticleCloud, in its order. The assertion below fails to compile
// when an array is added to the struct and not here.
using CloudArray = double (ParticleCloud::*)[particleCount];
// clang-format off
constexpr CloudArray cloudArrays[] = {
    &ParticleCloud::positionX, &ParticleCloud::positionY, &ParticleCloud::positionZ,
    &ParticleCloud::velocityX, &ParticleCloud::velocityY, &ParticleCloud::velocityZ,
    &ParticleCloud::red,       &ParticleCloud::green,     &ParticleCloud::blue,
};
// clang-format on
static_assert(sizeof(ParticleCloud) == std::size(cloudArrays) * particleCount * sizeof(double),
              "cloudArrays lists every array of ParticleCloud, and the struct has no padding");

// Every particle at (position, position, position), moving by (velocity, velocity,
// velocity), coloured (colour, colour, colour).
inline void fillCloud(double position, double velocity, double colour) {
    const double values[] = {position, position, position, velocity, velocity,
                             velocity, colour,   colour,   colour};
    static_assert(std::size(values) == std::size(cloudArrays), "one value per array");
    for (std::size_t a = 0; a < std::size(cloudArrays); ++a) {
        for (double& v : cloud.*cloudArrays[a]) v = values[a];
    }
}

// Two clouds hold equal values in every array.
inline bool sameCloud(const ParticleCloud& a, const ParticleCloud& b) {
    for (CloudArray array : cloudArrays) {
        if (!std::equal(std::begin(a.*array), std::end(a.*array), std::begin(b.*array)))
            return false;
    }
    return true;
}

}  // namespace vornelt::test
