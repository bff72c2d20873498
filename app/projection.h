// Polygon mode, letterboxed viewport, perspective and base view.
#pragma once

namespace vornelt {

struct LetterboxRows {
    short bottom;  // px, first row of the viewport
    short top;     // px, row above the last row of the viewport
    int height;    // px, top - bottom
};

// The viewport rows for a letterbox level in a window windowHeight pixels high.
LetterboxRows letterboxRows(int letterbox, int windowHeight);
// Vertical field of view (degrees) handed to the perspective, never below 1.
double perspectiveFovy(int fieldOfView, int letterbox);

// Sets the polygon mode (from polygonMode) and the letterboxed viewport, and rebuilds
// both matrices from the identity: the projection with the perspective, the modelview
// with the base view. Leaves GL_MODELVIEW current.
void applyProjection();

}  // namespace vornelt
