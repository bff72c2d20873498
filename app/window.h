// Process entry, the window and the toolkit callbacks.
#pragma once

namespace vornelt {

extern int windowWidth;   // px, written only by handleReshape
extern int windowHeight;  // px, written only by handleReshape

constexpr int windowedSize = 512;  // px, side of the window when it is not full screen

// The toolkit's elapsed-time clock, ms. The only place the clock is read.
int readElapsedMs();

void handleReshape(int width, int height);
void handleIdle();
void handleDisplay();
void initialiseScene();

// Everything main does: toolkit start, window, callbacks, scene, main loop.
int runVornelt(int argc, char** argv);

}  // namespace vornelt
