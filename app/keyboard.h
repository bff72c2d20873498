// The toolkit's keyboard callbacks. handleKey carries out Escape, Space, "?" and "/", "F",
// "L" and "R" itself (ownKeys), since they act on the window, the frame and the program's
// end; every other command is a row of the key tables (controls/keys.h).
#pragma once

namespace vornelt {

// The keyboard's own state, beside the window's and the tables'; resetSettings leaves
// all of it alone.
// Flag: the help screen is drawn every frame. Toggled by "?" and "/", cleared by Escape.
extern int helpVisible;
// Flag: the next frame clears even in hyperspace. Cleared by every ordinary key, then
// set by "L", "R" and by "F" into full screen; cleared by drawFrame after its clear.
extern int forceClear;
extern int letterboxCycle;  // -5..6; its absolute value is the letterbox level; "L"

// The keys handleKey carries out itself: Escape (27), Space, "?" and "/", "F", "L", "R".
// Listed for the key list and the tests, which check that a key outside the tables and
// this list does nothing: a key added to handleKey's own cases belongs here too.
constexpr int ownKeyCount = 7;
extern const unsigned char ownKeys[ownKeyCount];

// Every ordinary key first clears forceClear; a key that is not one of the ownKeys goes
// to the key tables (runKeyTables). Special keys go to pressSpecialKey and
// releaseSpecialKey.
void handleKey(unsigned char key, int x, int y);
void handleSpecialKey(int key, int x, int y);
void handleSpecialKeyUp(int key, int x, int y);

}  // namespace vornelt
