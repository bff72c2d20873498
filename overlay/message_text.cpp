// The texts of the overlay's own lines: the frame-rate counter and the GL error line.
#include <cstdio>

#include "overlay/message_overlay.h"

namespace vornelt {

void formatFrameRate(char (&line)[messageBufferSize], int rate) {
    std::snprintf(line, sizeof line, "%3d Frame/Sec", rate);
}

void formatGlError(char (&line)[messageBufferSize], unsigned int code, const char* description) {
    if (description == nullptr || description[0] == '\0') {
        std::snprintf(line, sizeof line, "OpenGL Error: 0x%04X", code);
    } else {
        std::snprintf(line, sizeof line, "OpenGL Error: %.60s", description);
    }
}

}  // namespace vornelt
