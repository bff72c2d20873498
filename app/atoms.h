// The X atoms the program names, in one table of each atom's name beside its field
// (atoms.cpp), interned on the toolkit's connection. The table does not compile unless it
// names every field once.
#pragma once
#include <X11/Xlib.h>

namespace vornelt {

struct XAtoms {
    Atom netWmIcon = None;             // the window's icon (class_and_icon.h)
    Atom bypassCompositor = None;      // a compositor may pass the frames through (desktop.h)
    Atom supportingWmCheck = None;     // a running manager's check window, on the root
    Atom wmState = None;               // a manager has taken the window
    Atom netWmState = None;            // the window's states, for a manager
    Atom netWmStateFullScreen = None;  // full screen, one of them
    Atom netActiveWindow = None;       // the keyboard, asked of a manager
    Atom netWmPid = None;              // on the window: the toolkit found a manager
};
// The atoms as interned so far (None before).
const XAtoms& xAtoms();

// Interns one atom of the table now: the icon's, which is put on the window before its
// first map, before internAtoms.
Atom internAtom(Display* display, Atom XAtoms::* field);
// Interns every atom of the table, in its order (Xlib asks the server only for the names
// it has not interned before): once, when the window is attached (attachDesktop).
void internAtoms(Display* display);

}  // namespace vornelt
