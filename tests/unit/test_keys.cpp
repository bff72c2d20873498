// The value rules of the scaling and stepping keys, at the edges of the float range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "controls/keys.h"

namespace vornelt {
namespace {

TEST(KeyValues, ScalingKeepsANormalFloatOrTheOldValue) {
    struct Case {
        float value;
        double factor;
        float expected;
    } const cases[] = {
        {0.25f, 0.9, 0.225f},          // ordinary: the product, rounded to float
        {10.0f, 1.111111, 11.11111f},
        {FLT_MAX, 1.111111, FLT_MAX},  // would overflow to infinity
        {3.2e38f, 1.111111, 3.2e38f},
        {FLT_MIN, 0.9, FLT_MIN},       // would become a denormal
        {2 * FLT_MIN, 0.9, 1.8f * FLT_MIN},  // still normal: taken
        {0.0f, 1.111111, 0.0f},        // zero cannot grow: it stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " x " << c.factor);
        const float result = scaledSetting(c.value, c.factor);
        EXPECT_FLOAT_EQ(result, c.expected);
    }
}

TEST(KeyValues, SteppingAllowsZeroAndRefusesOnlyOverflow) {
    // A step that lands exactly on 0 is kept: 0 is an ordinary position.
    EXPECT_EQ(steppedSetting(0.05f, -static_cast<double>(0.05f)), 0.0f);
    EXPECT_FLOAT_EQ(steppedSetting(0.55f, -0.05), 0.5f);
    EXPECT_EQ(steppedSetting(FLT_MAX, FLT_MAX), FLT_MAX);
    EXPECT_EQ(steppedSetting(-FLT_MAX, -FLT_MAX), -FLT_MAX);
}

}  // namespace
}  // namespace vornelt
