// The quit moment: when Escape asked for the fade-out that ends the program.
#pragma once

namespace vornelt {

// s, nowSeconds when Escape was pressed; 0 = no quit under way. Written by startQuit
// (the Escape key) and by resetSettings (back to 0); read only by fadeOut.
extern float quitTime;
// s on the frame clock (clockSeconds) when Escape was pressed, the double-precision
// moment the fade-out counts from; meaningful while quitTime is not 0. Written by
// startQuit and by resetSettings (back to 0).
extern double quitSeconds;

// Escape: records the moment of the quit in quitTime and quitSeconds. Pressed before
// the first frame (nowSeconds still 0) it starts no fade-out.
void startQuit();

}  // namespace vornelt
