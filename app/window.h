// Process entry, the window and the toolkit callbacks.
#pragma once

namespace vornelt {

extern int windowWidth;   // px, written only by handleReshape
extern int windowHeight;  // px, written only by handleReshape

constexpr int windowedSize = 512;  // px, side of the window when it is not full screen

// The toolkit's elapsed-time clock, ms. The only place the clock is read.
int readElapsedMs();

// The toolkit's callbacks. handleReshape stores the size and sets the viewport to the
// whole window; handleIdle asks for a frame; handleDisplay reads the clock, runs
// frameStep and swaps the buffers.
void handleReshape(int width, int height);
void handleIdle();
void handleDisplay();
// Runs once, before the main loop: resetSettings, the fixed GL state (clear colour,
// colour material, lighting model, material, smooth shading, blend and alpha
// functions, fog parameters; nothing switched on), applyProjection, seedOscillators,
// createTextures, the first message, the pointer at the reference point and the
// cursor hidden.
void initialiseScene();

// Everything main does: toolkit start, window, callbacks, scene, main loop.
int runVornelt(int argc, char** argv);

}  // namespace vornelt
