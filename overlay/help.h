// The help screen listing the controls.
#pragma once

namespace vornelt {

// Draws the title and the 30 help lines over the picture.
void drawHelpScreen();

}  // namespace vornelt
