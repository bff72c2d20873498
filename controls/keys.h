// The keyboard commands.
#pragma once

namespace vornelt {

extern int helpVisible;     // flag: the help screen is drawn every frame
extern int forceClear;      // flag: the next frame clears even in hyperspace
extern int fullScreen;      // flag: 1 while the window is full screen (starts at 1)
extern int letterboxCycle;  // -5..6; its absolute value is the letterbox level
extern int parameterN;      // 0..9, shown only

void handleKey(unsigned char key, int x, int y);
void handleExtraKey(unsigned char key);
void handleSpecialKey(int key, int x, int y);
void handleSpecialKeyUp(int key, int x, int y);

}  // namespace vornelt
