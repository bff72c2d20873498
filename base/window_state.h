// The window as every layer sees it: its size, and the state the user asked for.
#pragma once

namespace vornelt {

extern int windowWidth;   // px, written only by handleReshape
extern int windowHeight;  // px, written only by handleReshape

// Flag: 1 while the window is asked to be full screen (it starts so), 0 while it is
// asked to be a window of windowedSize. Written only by the full-screen key ("F").
extern int fullScreen;

constexpr int windowedSize = 512;  // px, side of the window when it is not full screen

}  // namespace vornelt
