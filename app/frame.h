// The per-frame step: clock, oscillators, fades, projection, camera, cloud, overlays, exit.
#pragma once

namespace vornelt {

extern float quitTime;  // s, nowSeconds when Escape was pressed; 0 = no quit under way

// One frame. Expects the clock to have been advanced for this frame (advanceClock).
void frameStep();

// The steps of a frame that need no GL context, in the order the frame runs them.
void reseedNowAndThen();  // one draw; about one frame in ten reseeds from the clock
void updateFrameTime();   // nowSeconds, frameDelta (clamped), previousSeconds
void countFrame();        // frames per second, published at each whole-second mark
void fadeIn();            // brightness rises over the first three seconds
int fadeOut();            // after Escape: brightness falls over two seconds; 1 = time to exit

}  // namespace vornelt
