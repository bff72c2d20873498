// The window's class and icon, by which the desktop knows it: its class (WM_CLASS
// "vornelt", "Vornelt"), by which task bars, docks and Alt-Tab match it to the menu entry
// and window rules name it, and its icon (_NET_WM_ICON: the menu icon's picture at 16,
// 32, 48, 64 and 128 px, made from the same files at build time).
//
// A window manager reads the class when the window is first mapped, and freeglut maps its
// window inside glutCreateWindow and waits there until it is shown. So the class and the
// icon are put on the window from within the toolkit's window creation, before the map:
// toolkit_hooks.cpp hands the toolkit's XSetWMProperties on to Xlib's and then calls
// markClassAndIcon.
#pragma once

#include <X11/Xlib.h>

namespace vornelt {

// Puts the class and the icon on a window (once each: one class, one icon property).
void markClassAndIcon(Display* display, ::Window window);

// Marks the window now unless it was marked before its first map (attachDesktop: a
// toolkit that no longer sets its properties through XSetWMProperties still gets the class
// and the icon, later than a window manager's first look).
void ensureClassAndIcon(Display* display, ::Window window);

}  // namespace vornelt
