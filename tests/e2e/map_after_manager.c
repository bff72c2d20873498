/* Puts the program's first XMapWindow at the worst moment for a window manager that
 * arrives while the toolkit starts, loaded with LD_PRELOAD: the map is held until a
 * manager redirects the root's map requests to itself, then passed on. The request then
 * reaches the manager as a MapRequest while it starts up, before its scan of the windows
 * already there (openbox 3.6 was seen to leave such a window unmapped, and the toolkit
 * waits for its MapNotify in glutCreateWindow for good).
 *
 * VORNELT_MAP_HELD: a path; the file is made once the map is held, so that the test
 * starts the manager then, however slowly the program came to its map. The hold ends
 * after holdLimitMicros at the latest (the map then goes on, and a line on stderr says
 * so). Later maps pass at once. A program that defines XMapWindow itself and passes it on
 * with dlsym(RTLD_NEXT) reaches this one in turn. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*MapWindowCall)(Display*, Window);

static const long long holdLimitMicros = 30000000LL; /* the longest hold, microseconds */
static const long pollNanos = 200000L;               /* between two looks, nanoseconds */
static int mapsSeen = 0;                             /* XMapWindow calls so far */

static long long monotonicMicros(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

/* Says on a file that the map is held (VORNELT_MAP_HELD, when set). */
static void sayHeld(void) {
    const char* path = getenv("VORNELT_MAP_HELD");
    if (!path) return;
    FILE* file = fopen(path, "w");
    if (file) fclose(file);
}

/* Waits until a manager redirects the root's map requests to itself (SubstructureRedirect
 * among the masks all clients selected on the root), or the hold's limit passed. Each look
 * is a round trip on the program's own connection. */
static void holdUntilRedirected(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes;
    sayHeld();
    const long long start = monotonicMicros();
    while (XGetWindowAttributes(display, root, &rootAttributes) != 0 &&
           (rootAttributes.all_event_masks & SubstructureRedirectMask) == 0) {
        if (monotonicMicros() - start > holdLimitMicros) {
            fprintf(stderr, "map_after_manager: no manager took the screen within %lld s\n",
                    holdLimitMicros / 1000000LL);
            return;
        }
        const struct timespec pause = {0, pollNanos};
        nanosleep(&pause, NULL);
    }
}

int XMapWindow(Display* display, Window window) {
    const MapWindowCall next = (MapWindowCall)dlsym(RTLD_NEXT, "XMapWindow");
    if (!next) {
        fprintf(stderr, "map_after_manager: no XMapWindow after this one: %s\n", dlerror());
        abort();
    }
    if (mapsSeen++ == 0) holdUntilRedirected(display);
    return next(display, window);
}
