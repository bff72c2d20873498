// The key tables and their value rules: the tables' keys, the cycles' wraps, the
// bounded steps, and the speed, size and camera-distance keys at the edges of the float
// range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

#include "controls/keys.h"
#include "support/key_tables.h"

namespace vornelt {
namespace {

// Keys are looked up in upper case, so a letter listed in lower case would never be
// reached; a key listed twice would only ever run its first row.
TEST(KeyTables, EveryKeyIsListedOnceAndLettersInUpperCase) {
    std::set<std::pair<bool, int>> seen;
    for (const test::TableKey& key : test::tableKeys()) {
        SCOPED_TRACE(testing::Message()
                     << (key.special ? "special key " : "key ") << key.code << " of " << key.table);
        EXPECT_TRUE(seen.insert({key.special, key.code}).second) << "listed twice";
        EXPECT_FALSE(!key.special && key.code >= 'a' && key.code <= 'z') << "in lower case";
    }
    const struct {
        unsigned char key, listed;
    } lookups[] = {{'c', 'C'}, {'C', 'C'}, {'a', 'A'}, {'z', 'Z'}, {'[', '['},
                   {'{', '{'}, {'`', '`'}, {200, 200}, {27, 27}};
    for (const auto& l : lookups) EXPECT_EQ(tableKey(l.key), l.listed) << int(l.key);
}

const CycleKey& cycleRow(unsigned char key) {
    for (const CycleKey& row : cycleKeys) {
        if (row.key == key) return row;
    }
    ADD_FAILURE() << "no cycle row for " << key;
    return cycleKeys[0];
}

const BoundedStepKey& stepRow(unsigned char key) {
    for (const BoundedStepKey& row : boundedStepKeys) {
        if (row.key == key) return row;
    }
    ADD_FAILURE() << "no bounded-step row for " << key;
    return boundedStepKeys[0];
}

// Each cycle keeps the wrap it always had: "W" at exactly 2, "M" at 2 or more, "O" at
// 1 or more, "V" by modulo 2, "N" at exactly 9; "I" has the one state 0.
TEST(KeyTables, EachCycleWrapsByItsOwnRule) {
    const struct {
        unsigned char key;
        int from, to;
    } cases[] = {
        {'W', 0, 1}, {'W', 1, 2},   {'W', 2, 0},  {'W', 3, 4},  {'W', -1, 0},  {'M', 1, 2},
        {'M', 2, 0}, {'M', 3, 0},   {'M', -1, 0}, {'O', 0, 1},  {'O', 1, 0},   {'O', 5, 0},
        {'V', 0, 1}, {'V', 1, 0},   {'V', 2, 1},  {'V', -3, 0}, {'V', -2, -1}, {'N', 8, 9},
        {'N', 9, 0}, {'N', 12, 13}, {'I', 0, 0},  {'I', 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cycledValue(cycleRow(c.key), c.from), c.to) << c.key << " from " << c.from;
    }
}

// A bounded step stops at its bound, and a value beyond it stays where it is.
TEST(KeyTables, BoundedStepsStopAtTheirBounds) {
    const struct {
        unsigned char key;
        int from, to;
    } cases[] = {
        {',', 110, 111}, {',', 178, 179}, {',', 179, 179}, {',', 200, 200}, {'.', 110, 109},
        {'.', 2, 1},     {'.', 1, 1},     {'.', -4, -4},   {'<', 20, 19},   {'<', 4, 3},
        {'<', 3, 3},     {'>', 39, 40},   {'>', 40, 40},   {'>', 41, 41},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steppedValue(stepRow(c.key), c.from), c.to) << c.key << " from " << c.from;
    }
}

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
