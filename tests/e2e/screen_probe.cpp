// Waits until a rectangle of the X screen is lit or dark, reading it directly from the
// server every 20 ms (a screenshot through ImageMagick takes up to a second, too slow
// for a phase that lasts one).
//   screen_probe lit|dark WxH+X+Y SECONDS
// A pixel counts as lit when its brightest channel is above 20% (51 of 255). "lit" holds
// when more than 0.2% of the rectangle's pixels are lit, "dark" when fewer than 0.01%.
// Prints the lit fraction it ended with; exit status 0 once the condition holds, 1 when
// it did not within SECONDS, 2 on a usage or display error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "x_probe.h"

namespace {

double litFraction(Display* display, int x, int y, int width, int height) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return -1.0;
    long lit = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned red = (pixel & image->red_mask) >> 16;
            const unsigned green = (pixel & image->green_mask) >> 8;
            const unsigned blue = pixel & image->blue_mask;
            if (red > 51 || green > 51 || blue > 51) ++lit;
        }
    }
    XDestroyImage(image);
    return static_cast<double>(lit) / (static_cast<double>(width) * height);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0, x = 0, y = 0;
    double seconds = 0.0;
    if (argc != 4 || (std::strcmp(argv[1], "lit") != 0 && std::strcmp(argv[1], "dark") != 0) ||
        std::sscanf(argv[2], "%dx%d+%d+%d", &width, &height, &x, &y) != 4 || width <= 0 ||
        height <= 0 || std::sscanf(argv[3], "%lf", &seconds) != 1) {
        std::fprintf(stderr, "usage: screen_probe lit|dark WxH+X+Y SECONDS\n");
        return vornelt_probe::cannotLook;
    }
    Display* display = vornelt_probe::openDisplay("screen_probe");
    const bool wantLit = std::strcmp(argv[1], "lit") == 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    double fraction = 0.0;
    for (;;) {
        fraction = litFraction(display, x, y, width, height);
        if (fraction < 0.0) {
            std::fprintf(stderr, "screen_probe: cannot read the screen\n");
            return vornelt_probe::cannotLook;
        }
        if (wantLit ? fraction > 0.002 : fraction < 0.0001) break;
        if (std::chrono::steady_clock::now() > deadline) {
            std::printf("%g\n", fraction);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("%g\n", fraction);
    XCloseDisplay(display);
    return 0;
}
