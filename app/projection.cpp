#include "app/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/window.h"
#include "controls/settings.h"

namespace vornelt {

LetterboxRows letterboxRows(int letterbox, int windowHeight) {
    const double f = letterbox * 0.05;
    LetterboxRows rows;
    // Each edge is truncated on its own, so the bars above and below may differ by a row.
    rows.bottom = static_cast<short>(static_cast<int>(f * windowHeight));
    rows.top = static_cast<short>(static_cast<int>((1.0 - f) * windowHeight));
    rows.height = rows.top - rows.bottom;
    return rows;
}

double perspectiveFovy(int fieldOfView, int letterbox) {
    // Each letterbox level takes 29/6 degrees off the field of view. An angle of 0 or
    // less would turn the picture upside down, so at least 1 degree is passed.
    const double fovy = fieldOfView - letterbox / 6.0 * 29.0;
    return fovy < 1.0 ? 1.0 : fovy;
}

void applyProjection() {
    switch (simSettings.polygonMode) {
        case 0:
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            break;
        case 1:
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        case 2:
            glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
            break;
        default:
            break;
    }

    const LetterboxRows rows = letterboxRows(simSettings.letterbox, windowHeight);
    glViewport(0, rows.bottom, windowWidth, rows.height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Before the first reshape (or in a window a few rows high) there is no aspect
    // ratio; nothing is drawn with this projection, so the perspective is skipped.
    if (rows.height > 0 && windowWidth > 0) {
        const double aspect = static_cast<double>(windowWidth) / rows.height;
        gluPerspective(perspectiveFovy(simSettings.fieldOfView, simSettings.letterbox), aspect,
                       0.02, static_cast<double>(simSettings.cameraZ) + 14.0);
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double eyeZ = simSettings.cameraZ;
    gluLookAt(0.0, 0.0, eyeZ, 0.0, 0.0, eyeZ - 1.0, 0.0, 1.0, 0.0);
}

}  // namespace vornelt
