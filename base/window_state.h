// The window as every layer sees it: its size, the state the user asked for, and whether
// it can be seen.
#pragma once

namespace vornelt {

extern int windowWidth;   // px, written only by handleReshape
extern int windowHeight;  // px, written only by handleReshape

// Flag: 1 while the window is asked to be full screen (it starts so), 0 while it is
// asked to be a window of windowedSize. Written only by the full-screen key ("F").
extern int fullScreen;

// Flag: the window can be seen (1 from the start). Written only by handleWindowStatus
// (app/window.h): 0 while it is minimised or wholly covered, when the toolkit draws no
// frames and the idle callback is off, so that a window nobody sees costs no processor
// time.
extern int windowShown;

constexpr int windowedSize = 512;  // px, side of the window when it is not full screen

}  // namespace vornelt
