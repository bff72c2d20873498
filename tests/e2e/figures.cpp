// Prints the program's own figures that the end-to-end scripts judge by, one "NAME VALUE"
// a line, so that no script carries a copy of them (the session library reads them once,
// vt_figures):
//   pointer_reference_x, pointer_reference_y  the mouse-look point in the window (px)
//   windowed_size                              the side of the window out of full screen (px)
//   message_line_x                             the message line's left edge (px)
//   message_line_bottom                        its glyphs' lower edge, from the top (px)
//   message_glyph                              its glyphs' height (px)
// With the argument inhibit-routes, instead: the bus names of the idle inhibitor's routes,
// one a line, in the order the program tries them (session_bus.sh and install.lint
// compare them with their own lists).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/inhibit.h"
#include "base/window_state.h"
#include "controls/camera.h"
#include "overlay/message_overlay.h"

int main(int argc, char** argv) {
    using namespace vornelt;
    if (argc == 2 && std::strcmp(argv[1], "inhibit-routes") == 0) {
        for (int route = 0; route < inhibitRouteCount; ++route)
            std::printf("%s\n", inhibitRouteService(static_cast<InhibitRoute>(route)));
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [inhibit-routes]\n", argv[0]);
        return 2;
    }
    std::printf("pointer_reference_x %d\n", pointerReferenceX);
    std::printf("pointer_reference_y %d\n", pointerReferenceY);
    std::printf("windowed_size %d\n", windowedSize);
    std::printf("message_line_x %d\n", messageLineX);
    std::printf("message_line_bottom %d\n", messageLineY);
    std::printf("message_glyph %ld\n", std::lround(messageGlyphSize));
    return 0;
}
