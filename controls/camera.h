// The camera pose, the automatic and manual camera, and the pointer callbacks.
#pragma once

namespace vornelt {

// The pose. Written by updateCameraPose (and steerCamera, which it calls) and by
// resetSettings (all but roll, to 0); read by transformCamera and drawCloud.
extern double pitch;  // degrees about x, never wrapped
extern double yaw;    // degrees about y, never wrapped
extern double roll;   // degrees about z; only the automatic camera changes it
extern double posX;   // world units; the view is translated by the negated position
extern double posY;
extern double posZ;

constexpr int pointerReferenceX = 450;  // px, window x from which pointer offsets are measured
constexpr int pointerReferenceY = 350;  // px, window y (growing downward)

// Pointer and key state, written by the callbacks: handlePointerMotion and
// handleMouseButton (the pointer, the button), handleSpecialKey and handleSpecialKeyUp
// (the arrow keys, keys.h). Never reset.
extern int pointerDx;       // px, pointer x - 450 at the last report
extern int pointerDy;       // px, pointer y - 350 at the last report
extern int pointerMoved;    // flag: a report arrived since the manual camera last re-centred
                            // (cleared by updateCameraPose when it consumes the report)
extern int leftButtonDown;  // flag: stored only
extern int arrowKeys;       // bit mask of held arrow keys

// Flag: set by updateCameraPose when it consumes a pointer report, cleared by
// transformCamera when it warps the pointer back.
extern int recentreDue;

constexpr int arrowLeft = 1;
constexpr int arrowRight = 2;
constexpr int arrowUp = 4;
constexpr int arrowDown = 8;

// The automatic or manual pose update (with steering), without GL. Sets recentreDue when
// the manual camera consumes a pointer report.
void updateCameraPose();
// Warps the pointer back to the reference point if recentreDue, then multiplies the
// camera transform onto the current matrix (the modelview, holding the base view):
// rotations by roll, pitch and yaw, then the translation by the negated position.
// Changes no other GL state.
void transformCamera();
// Moves the camera in the horizontal plane by the held arrow keys (posX, posZ).
void steerCamera();

// The toolkit's pointer callbacks (both motion callbacks, and the button callback).
void handlePointerMotion(int x, int y);
void handleMouseButton(int button, int state, int x, int y);

}  // namespace vornelt
