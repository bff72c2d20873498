// The key tables and their value rules: the tables' keys, the cycles' wraps, the
// bounded steps, and the speed, size and camera-distance keys at the edges of the float
// range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

#include "controls/keys.h"
#include "controls/settings.h"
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

// Every cycle goes on to its next state and from its last back to 0. A value outside
// the states (no key or reset gives one) goes to 0 too, so a press always lands on a
// state with a label or number to confirm; "I" has the one state 0.
TEST(KeyTables, EveryCycleWrapsToZeroAfterItsLastState) {
    const struct {
        unsigned char key;
        int from, to;
    } cases[] = {
        // clang-format off
        {'W', 0, 1}, {'W', 1, 2}, {'W', 2, 0},  {'W', 3, 0},   {'W', -1, 0},
        {'M', 1, 2}, {'M', 2, 0}, {'M', 3, 0},
        {'O', 0, 1}, {'O', 1, 0}, {'O', 5, 0},
        {'V', 0, 1}, {'V', 1, 0}, {'V', 2, 0},  {'V', -3, 0},
        {'N', 0, 1}, {'N', 8, 9}, {'N', 9, 0},  {'N', 12, 0},
        {'I', 0, 0}, {'I', 1, 0},
        // clang-format on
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
        // clang-format off
        {',', 110, 111}, {',', 178, 179}, {',', 179, 179}, {',', 200, 200},
        {'.', 110, 109}, {'.', 2, 1},     {'.', 1, 1},     {'.', -4, -4},
        {'<', 20, 19},   {'<', 4, 3},     {'<', 3, 3},
        {'>', 39, 40},   {'>', 40, 40},   {'>', 41, 41},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steppedValue(stepRow(c.key), c.from), c.to) << c.key << " from " << c.from;
    }
}

// The row of settingRows for the int field at `field`; null for a field outside
// simSettings (the handlers' own state, paused), and a failure for a field of simSettings
// that has no row.
const SettingRow* settingRowOf(const int* field) {
    for (const SettingRow& row : settingRows) {
        if (row.intField != nullptr && &(simSettings.*row.intField) == field) return &row;
    }
    const char* const begin = reinterpret_cast<const char*>(&simSettings);
    const char* const at = reinterpret_cast<const char*>(field);
    if (at >= begin && at < begin + sizeof simSettings)
        ADD_FAILURE() << "a key changes a field of simSettings that settingRows lacks";
    return nullptr;
}

// The key tables keep each int setting within its row of the settings table: a toggle's
// field is a flag, a cycle runs through exactly the setting's states, a bounded step
// from anywhere in the setting's range stays in it and stops at its end, and the
// letterbox key walks exactly the letterbox range.
TEST(KeyTables, AgreeWithTheSettingsTable) {
    for (const ToggleKey& key : toggleKeys) {
        SCOPED_TRACE(testing::Message() << "toggle " << key.key);
        const SettingRow* row = settingRowOf(key.flag);
        if (row == nullptr) continue;
        EXPECT_EQ(row->least, 0) << row->name;
        EXPECT_EQ(row->most, 1) << row->name;
    }
    for (const CycleKey& key : cycleKeys) {
        SCOPED_TRACE(testing::Message() << "cycle " << key.key);
        const SettingRow* row = settingRowOf(key.field);
        if (row == nullptr) continue;
        EXPECT_EQ(row->least, 0) << row->name;
        EXPECT_EQ(row->most + 1, cycleStates(key)) << row->name << ": states";
    }
    for (const BoundedStepKey& key : boundedStepKeys) {
        SCOPED_TRACE(testing::Message() << "bounded step " << key.key);
        const SettingRow* row = settingRowOf(key.field);
        ASSERT_NE(row, nullptr);
        for (int value = row->least; value <= row->most; ++value) {
            const int next = steppedValue(key, value);
            EXPECT_TRUE(next >= row->least && next <= row->most)
                << row->name << " from " << value << " to " << next << ", outside " << row->least
                << ".." << row->most;
        }
        EXPECT_EQ(key.bound, key.step > 0 ? row->most : row->least)
            << row->name << ": the key stops at the end of the range";
    }
    const SettingRow* letterbox = settingRowOf(&simSettings.letterbox);
    ASSERT_NE(letterbox, nullptr);
    std::set<int> levels = {0};
    int cycle = 0, level = 0;
    for (int press = 0; press < 4 * (letterbox->most + 1); ++press) {
        level = nextLetterboxLevel(cycle, level);
        levels.insert(level);
    }
    EXPECT_EQ(*levels.begin(), letterbox->least);
    EXPECT_EQ(*levels.rbegin(), letterbox->most);
    EXPECT_EQ(static_cast<int>(levels.size()), letterbox->most - letterbox->least + 1);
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
TEST(SettingKeyPairs, EveryScalingKeyStaysNormalAndTurnsBackAtEitherEnd) {
    const struct End {
        const char* what;
        float start;
        bool up;
    } ends[] = {{"top", 1e37f, true}, {"bottom", 1e-36f, false}};
    constexpr int presses = 100;  // from the starting values, past either end for every factor
    int scalingKeys = 0;
    for (const SettingKeyPair& row : settingKeyPairs) {
        if (row.rule != SettingRule::scale) continue;
        ++scalingKeys;
        for (const End& e : ends) {
            SCOPED_TRACE(testing::Message()
                         << "row " << row.downKey << "/" << row.upKey << ", " << e.what);
            float value = e.start;
            int abnormal = 0;
            for (int i = 0; i < presses; ++i) {
                value = settingAfterPress(row, e.up, value);
                if (!std::isnormal(value)) ++abnormal;
            }
            EXPECT_EQ(abnormal, 0);
            const float end = value;
            EXPECT_EQ(settingAfterPress(row, e.up, end), end) << "a press at the end keeps it";
            const float back = settingAfterPress(row, !e.up, end);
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
