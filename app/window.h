// Process entry, the window and the toolkit callbacks.
#pragma once

namespace vornelt {

extern int windowWidth;   // px, written only by handleReshape
extern int windowHeight;  // px, written only by handleReshape

constexpr int windowedSize = 512;  // px, side of the window when it is not full screen

// Flag: the window was asked to go full screen and has not yet been reshaped to the
// screen's size. Set by requestFullScreen, cleared by requestWindowed and by the reshape
// that brings the full-screen size (fullScreenArrived).
extern int fullScreenPending;

// The toolkit's elapsed-time clock, ms. The only place the clock is read.
int readElapsedMs();

// The window's two states, asked of the toolkit (at start-up, and by the full-screen
// key). Under a window manager the window is first shown at its created size and made
// full screen some time later, so a pointer warped before that lands elsewhere in the
// full-screen window: requestFullScreen therefore notes the request (fullScreenPending)
// and handleReshape warps the pointer to the reference point once more when the size
// arrives. requestWindowed drops a request still pending.
void requestFullScreen();
void requestWindowed();
// Whether a reshape to width x height px, on a screen of screenWidth x screenHeight px,
// completes a pending full-screen request: the first reshape to the screen's size after
// the request does, and takes it (clears fullScreenPending); a reshape to any other size
// leaves it pending. No toolkit or GL call.
bool fullScreenArrived(int width, int height, int screenWidth, int screenHeight);

// The toolkit's callbacks. handleReshape stores the size, sets the viewport to the
// whole window and, when the size completes a full-screen request, warps the pointer to
// the reference point; handleIdle asks for a frame; handleDisplay reads the clock, runs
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
