// Two of Xlib's calls, as the toolkit's library reaches them while glutCreateWindow makes
// the window: the program defines them, and the dynamic linker, which searches the
// executable first, binds the toolkit's calls here. Each hands the call on to Xlib's own
// unchanged and then does the program's part:
// - XSetWMProperties (the toolkit's first call on the new window, before its other
//   properties and the map): the window's class and icon, which a window manager reads
//   at the first map (class_and_icon.h), and the note that the next map is the window's first;
// - XMapWindow: the first map seen through to its MapNotify, for which the toolkit waits
//   without a time limit (awaitFirstMap, window_manager.h).
// This file is one of the executable's own sources, not of the library the tests link,
// so the link cannot leave it out.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "app/class_and_icon.h"
#include "app/window_manager.h"
#include "base/identity.h"

namespace {

// Xlib's own definition of name: the next one after the program's. Without it the
// toolkit's window would silently lose what the call does, so the program stops here.
template <typename Function>
Function xlibFunction(const char* name) {
    void* const found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        const char* const why = dlerror();
        std::fprintf(stderr, "%s: Xlib's %s was not found (%s)\n", vornelt::commandName, name,
                     why != nullptr ? why : "no reason given");
        std::exit(1);
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" void XSetWMProperties(Display* display, Window window, XTextProperty* windowName,
                                 XTextProperty* iconName, char** argv, int argc,
                                 XSizeHints* normalHints, XWMHints* wmHints,
                                 XClassHint* classHints) {
    using SetWMProperties = void (*)(Display*, Window, XTextProperty*, XTextProperty*, char**, int,
                                     XSizeHints*, XWMHints*, XClassHint*);
    xlibFunction<SetWMProperties>("XSetWMProperties")(display, window, windowName, iconName, argv,
                                                      argc, normalHints, wmHints, classHints);
    vornelt::markClassAndIcon(display, window);
    vornelt::noteWindowCreated(window);
}

extern "C" int XMapWindow(Display* display, Window window) {
    const auto xlibMapWindow = xlibFunction<vornelt::MapWindowFunction>("XMapWindow");
    const int result = xlibMapWindow(display, window);
    vornelt::awaitFirstMap(display, window, xlibMapWindow);
    return result;
}
