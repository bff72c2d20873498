// The per-frame step: first everything the frame advances (clock, oscillators, fade-in,
// camera pose, cloud), then everything it draws (projection, camera transform, clear,
// cloud, overlays, fade-out and exit, title, error check).
#pragma once

namespace vornelt {

// The orderly end once the fade-out is over: the textures deleted, the carried picture
// and the desktop's screen-saver hold released, then exit status 0.
[[noreturn]] void endProgram();

// One frame: advanceFrame, then drawFrame. Expects the clock to have been advanced for
// this frame (advanceClock).
void frameStep();

// The frame's state updates, without GL, in this order: reseedNowAndThen,
// updateFrameTime, advanceOscillators, countFrame, fadeIn, updateCameraPose,
// advanceCloud. Every random draw of a frame is taken here.
void advanceFrame();
// The frame's drawing, from the state advanceFrame left: applyProjection,
// transformCamera, the clear or the carried picture, drawCloudFrame, the message line,
// frame-rate counter and help screen, fadeOut (which ends the process when the fade
// is over), the title, the carried picture's end and the GL error check. Of the state
// it writes only brightness (fadeOut, after the cloud is drawn), forceClear and
// recentreDue (both cleared), the message overlay's fields and the carried picture's
// (hyperspace.h). Leaves the projection that drawText leaves when it drew any text.
void drawFrame();

// The clock steps of advanceFrame, and the fade-out that drawFrame runs after drawing.
void reseedNowAndThen();  // one draw; about one frame in ten reseeds from the clock
void updateFrameTime();   // nowSeconds, frameDelta (clamped), previousSeconds
void countFrame();        // frames per second, published at each whole-second mark
void fadeIn();            // brightness rises over the first three seconds
int fadeOut();            // after Escape: brightness falls over two seconds; 1 = time to exit

}  // namespace vornelt
