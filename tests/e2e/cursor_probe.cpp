// Prints what the cursor at the pointer looks like now, as the X server shows it
// (XFixes): "WxH N", the size of its image in pixels and how many of them are not fully
// transparent. A hidden cursor (GLUT_CURSOR_NONE) has no visible pixel, an arrow dozens.
// Exit status 0, or 2 when the display or the extension is missing.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

#include "x_probe.h"

int main() {
    using namespace vornelt_probe;
    Display* display = openDisplay("cursor_probe");
    requireExtension(display, XFixesQueryExtension, "cursor_probe", "XFixes");
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) giveUp("cursor_probe", "no cursor image");
    long visible = 0;
    const long count = static_cast<long>(image->width) * image->height;
    for (long i = 0; i < count; ++i) {
        if ((image->pixels[i] >> 24) != 0) ++visible;  // ARGB: a pixel with some alpha
    }
    std::printf("%dx%d %ld\n", image->width, image->height, visible);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
