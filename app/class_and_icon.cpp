#include "app/class_and_icon.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <iterator>

#include "app/atoms.h"
#include "base/identity.h"
#include "generated/window_icon.h"

namespace vornelt {

namespace {

::Window markedWindow = 0;  // the last window given the class and the icon

}  // namespace

void markClassAndIcon(Display* display, ::Window window) {
    // Xlib takes the strings as char* and only reads them.
    XClassHint classHint{const_cast<char*>(commandName), const_cast<char*>(programName)};
    XSetClassHint(display, window, &classHint);
    const Atom icon = internAtom(display, &XAtoms::netWmIcon);
    XChangeProperty(display, window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windowIconData),
                    static_cast<int>(std::size(windowIconData)));
    markedWindow = window;
}

void ensureClassAndIcon(Display* display, ::Window window) {
    if (window == markedWindow) return;
    markClassAndIcon(display, window);
    XFlush(display);
}

}  // namespace vornelt
