// The start every X probe of the end-to-end tests shares: the display named by DISPLAY
// opened, and the extensions a probe reads checked, or the probe ends with a line on
// stderr and exit status 2 (the status the scripts read as "could not look", never as a
// result).
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace vornelt_probe {

constexpr int cannotLook = 2;  // exit status: no display, no extension, a usage error

// Prints "PROBE: WHAT" on stderr and ends the probe with status cannotLook.
[[noreturn]] inline void giveUp(const char* probe, const char* what) {
    std::fprintf(stderr, "%s: %s\n", probe, what);
    std::exit(cannotLook);
}

inline Display* openDisplay(const char* probe) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) giveUp(probe, "cannot open the display");
    return display;
}

// QUERY is an extension's XxxQueryExtension(display, &eventBase, &errorBase).
template <typename Query>
void requireExtension(Display* display, Query query, const char* probe, const char* extension) {
    int eventBase = 0, errorBase = 0;
    if (!query(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "%s: no %s extension\n", probe, extension);
        std::exit(cannotLook);
    }
}

}  // namespace vornelt_probe
