// Every key of the key tables (controls/keys.h) as one list: for the key tests, the
// input fuzz and the key list the install lint reads (tests/install/key_list.cpp).
#pragma once
#include <vector>

#include "app/keyboard.h"
#include "controls/keys.h"

namespace vornelt::test {

struct TableKey {
    int code;           // a character (letters in upper case), or a toolkit special-key code
    bool special;       // comes to handleSpecialKey rather than handleKey
    const char* table;  // the table it is listed in
};

// In table order: ownKeys, toggleKeys, cycleKeys, boundedStepKeys, settingKeyPairs (down
// key, then up key), arrowKeyBits.
inline std::vector<TableKey> tableKeys() {
    std::vector<TableKey> keys;
    for (unsigned char key : ownKeys) keys.push_back({key, false, "ownKeys"});
    for (const ToggleKey& row : toggleKeys) keys.push_back({row.key, false, "toggleKeys"});
    for (const CycleKey& row : cycleKeys) keys.push_back({row.key, false, "cycleKeys"});
    for (const BoundedStepKey& row : boundedStepKeys)
        keys.push_back({row.key, false, "boundedStepKeys"});
    for (const SettingKeyPair& row : settingKeyPairs) {
        keys.push_back({row.downKey, row.special, "settingKeyPairs"});
        keys.push_back({row.upKey, row.special, "settingKeyPairs"});
    }
    for (const ArrowKey& row : arrowKeyBits) keys.push_back({row.code, true, "arrowKeyBits"});
    return keys;
}

// The ordinary keys of the tables as the toolkit delivers them: letters in both cases.
inline std::vector<unsigned char> ordinaryTableKeys() {
    std::vector<unsigned char> keys;
    for (const TableKey& key : tableKeys()) {
        if (key.special) continue;
        keys.push_back(static_cast<unsigned char>(key.code));
        if (key.code >= 'A' && key.code <= 'Z')
            keys.push_back(static_cast<unsigned char>(key.code - 'A' + 'a'));
    }
    return keys;
}

}  // namespace vornelt::test
