// The value rules of the speed, size and camera-distance keys, at the edges of the
// float range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "controls/keys.h"

namespace vornelt {
namespace {

TEST(KeyValues, ScalingKeepsANormalFloatAndSteppingAFiniteOne) {
    struct Case {
        SettingRule rule;
        float value;
        double amount;
        float expected;
        const char* why;
    } const cases[] = {
        {SettingRule::scale, 0.25f, 0.9, 0.225f, "ordinary: the product, rounded to float"},
        {SettingRule::scale, 10.0f, 1.111111, 11.11111f, "ordinary"},
        {SettingRule::scale, FLT_MAX, 1.111111, FLT_MAX, "would overflow to infinity"},
        {SettingRule::scale, 3.2e38f, 1.111111, 3.2e38f, "would overflow to infinity"},
        {SettingRule::scale, FLT_MIN, 0.9, FLT_MIN, "would become a denormal"},
        {SettingRule::scale, 2 * FLT_MIN, 0.9, 1.8f * FLT_MIN, "still normal: taken"},
        {SettingRule::scale, 0.0f, 1.111111, 0.0f, "zero cannot grow: it stays"},
        {SettingRule::step, 0.05f, -static_cast<double>(0.05f), 0.0f,
         "lands exactly on 0, an ordinary position: taken"},
        {SettingRule::step, 0.55f, -0.05, 0.5f, "ordinary"},
        {SettingRule::step, FLT_MAX, FLT_MAX, FLT_MAX, "beyond the float range: refused"},
        {SettingRule::step, -FLT_MAX, -FLT_MAX, -FLT_MAX, "beyond the float range: refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.rule == SettingRule::scale ? " x " : " + ")
                                        << c.amount << ": " << c.why);
        const float result = c.rule == SettingRule::scale ? scaledSetting(c.value, c.amount)
                                                          : steppedSetting(c.value, c.amount);
        EXPECT_FLOAT_EQ(result, c.expected);
    }
}

// Without these rules a speed pressed far enough overflowed to infinity, after which its
// other key could not bring it back (and a tiny one sank through denormals to 0; the
// report was of a thousand presses of the rotate-speed keys each way). Every scaling
// key of the table keeps a normal float, stops at either end of the range and turns
// back from there with one press of its other key.
TEST(SettingKeys, EveryScalingKeyStaysNormalAndTurnsBackAtEitherEnd) {
    const struct End {
        const char* what;
        float start;
        bool up;
    } ends[] = {{"top", 1e37f, true}, {"bottom", 1e-36f, false}};
    constexpr int presses = 100;  // from the starting values, past either end for every factor
    int scalingKeys = 0;
    for (const SettingKeys& keys : settingKeys) {
        if (keys.rule != SettingRule::scale) continue;
        ++scalingKeys;
        for (const End& e : ends) {
            SCOPED_TRACE(testing::Message()
                         << "keys " << keys.downKey << "/" << keys.upKey << ", " << e.what);
            float value = e.start;
            int abnormal = 0;
            for (int i = 0; i < presses; ++i) {
                value = settingAfterPress(keys, e.up, value);
                if (!std::isnormal(value)) ++abnormal;
            }
            EXPECT_EQ(abnormal, 0);
            const float end = value;
            EXPECT_EQ(settingAfterPress(keys, e.up, end), end) << "a press at the end keeps it";
            const float back = settingAfterPress(keys, !e.up, end);
            EXPECT_TRUE(std::isnormal(back));
            if (e.up)
                EXPECT_LT(back, end);
            else
                EXPECT_GT(back, end);
        }
    }
    // Rotate, movement, light rotate, size, main speed and speed.
    EXPECT_EQ(scalingKeys, 6);
}

}  // namespace
}  // namespace vornelt
