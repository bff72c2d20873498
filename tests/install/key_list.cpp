// Prints every key of the program's key tables, one a line, by the name the README's
// Controls table and the manual page's KEYS section give it, a tab, and the table:
//
//   c	toggleKeys
//   Page Up	settingKeyPairs
//
// Letters come in lower case, Escape and Space by name, the toolkit's special keys by
// the names on the keyboard. lint.sh compares the names with both documents. A key
// without a name here (a new special key, a control character) is reported and makes
// the exit status 1, so that a new key cannot go unchecked.
#include <GL/freeglut.h>

#include <cstdio>

#include "support/key_tables.h"

namespace {

const char* specialKeyName(int code) {
    switch (code) {
        case GLUT_KEY_LEFT:
            return "Left";
        case GLUT_KEY_RIGHT:
            return "Right";
        case GLUT_KEY_UP:
            return "Up";
        case GLUT_KEY_DOWN:
            return "Down";
        case GLUT_KEY_PAGE_UP:
            return "Page Up";
        case GLUT_KEY_PAGE_DOWN:
            return "Page Down";
        case GLUT_KEY_HOME:
            return "Home";
        case GLUT_KEY_END:
            return "End";
        default:
            return nullptr;
    }
}

}  // namespace

int main() {
    int unnamed = 0;
    for (const vornelt::test::TableKey& key : vornelt::test::tableKeys()) {
        char character[2] = {};
        const char* name = nullptr;
        if (key.special) {
            name = specialKeyName(key.code);
        } else if (key.code == 27) {
            name = "Escape";
        } else if (key.code == ' ') {
            name = "Space";
        } else if (key.code > ' ' && key.code < 127) {
            const bool upper = key.code >= 'A' && key.code <= 'Z';
            character[0] = static_cast<char>(upper ? key.code - 'A' + 'a' : key.code);
            name = character;
        }
        if (name == nullptr) {
            std::fprintf(stderr, "key_list: no name for %s key %d of %s\n",
                         key.special ? "special" : "ordinary", key.code, key.table);
            ++unnamed;
            continue;
        }
        std::printf("%s\t%s\n", name, key.table);
    }
    return unnamed == 0 ? 0 : 1;
}
