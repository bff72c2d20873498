#include "app/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/window_state.h"
#include "controls/settings.h"

namespace vornelt {

namespace {

// Each letterbox level hides this fraction of the window height at the top and again
// at the bottom.
constexpr double letterboxStep = 0.05;
// The field of view loses this many degrees over this many letterbox levels.
constexpr double letterboxFovLoss = 29.0;
constexpr double letterboxFovLossLevels = 6.0;
constexpr double leastFovy = 1.0;  // degrees

// World units from the eye: the near plane, and the far plane beyond the eye's z.
constexpr double nearPlane = 0.02;
constexpr double farPlaneBeyondEye = 14.0;

}  // namespace

LetterboxRows letterboxRows(int letterbox, int windowHeight) {
    const double f = letterbox * letterboxStep;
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
    const double fovy = fieldOfView - letterbox / letterboxFovLossLevels * letterboxFovLoss;
    return fovy < leastFovy ? leastFovy : fovy;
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
                       nearPlane, static_cast<double>(simSettings.cameraZ) + farPlaneBeyondEye);
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double eyeZ = simSettings.cameraZ;
    gluLookAt(0.0, 0.0, eyeZ, 0.0, 0.0, eyeZ - 1.0, 0.0, 1.0, 0.0);
}

}  // namespace vornelt
