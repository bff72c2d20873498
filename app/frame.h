// The per-frame step: clock, oscillators, fades, projection, camera, cloud, overlays, exit.
#pragma once

namespace vornelt {

extern float quitTime;  // s, nowSeconds when Escape was pressed; 0 = no quit under way

// One frame. Expects the clock to have been advanced for this frame (advanceClock).
void frameStep();

}  // namespace vornelt
