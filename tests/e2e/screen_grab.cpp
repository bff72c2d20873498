// Writes a rectangle of the X screen to a binary PPM file, straight from the server.
// ImageMagick's own screenshot refuses screens wider or taller than its pixel-cache
// limit (16K), so the tests of very wide screens take their pictures in pieces here and
// measure them with ImageMagick afterwards.
//   screen_grab WxH+X+Y FILE
// Exit status 0 once the file is written, 2 on a usage, display or file error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "x_probe.h"

int main(int argc, char** argv) {
    int width = 0, height = 0, x = 0, y = 0;
    if (argc != 3 || std::sscanf(argv[1], "%dx%d+%d+%d", &width, &height, &x, &y) != 4 ||
        width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: screen_grab WxH+X+Y FILE\n");
        return vornelt_probe::cannotLook;
    }
    Display* display = vornelt_probe::openDisplay("screen_grab");
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "screen_grab: cannot read %s of the screen\n", argv[1]);
        XCloseDisplay(display);
        return vornelt_probe::cannotLook;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "screen_grab: cannot write %s\n", argv[2]);
        XDestroyImage(image);
        XCloseDisplay(display);
        return vornelt_probe::cannotLook;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned char rgb[3] = {
                static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                static_cast<unsigned char>(pixel & image->blue_mask)};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    const bool written = std::fclose(out) == 0;
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!written) {
        std::fprintf(stderr, "screen_grab: cannot write %s\n", argv[2]);
        return vornelt_probe::cannotLook;
    }
    return 0;
}
