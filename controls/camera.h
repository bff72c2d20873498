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
extern int pointerDx;       // px, pointer x - 450 at the last report (not a WarpEchoes echo
extern int pointerDy;       // px, pointer y - 350  that leaves a move's offsets standing)
extern int pointerMoved;    // flag: a report arrived since the manual camera last re-centred
                            // (cleared by updateCameraPose when it consumes the report)
extern int leftButtonDown;  // flag: stored only
extern int arrowKeys;       // bit mask of held arrow keys

// Flag: set by updateCameraPose when it consumes a pointer report, cleared by
// transformCamera when it warps the pointer back.
extern int recentreDue;

// The program's warps of the pointer back to the reference point, whose reports (their
// echoes) are still to come. The X server reports a warp like any move, in the order it
// carries them out; a move it carries out after the program last read its events but
// before the warp is reported just before the warp's echo, in the same batch. The echo
// must not then erase the move's offsets before a frame has used them: they stand, and
// the frame that uses them warps the pointer back once more.
struct WarpEchoes {
    int pending = 0;        // warps asked whose report at the reference point has not come
    int moveSinceWarp = 0;  // flag: a report away from the reference point since the last warp

    void warpAsked();
    // Notes a pointer report at offset (dx, dy) px from the reference point; whether it
    // is the echo of a warp that came after a move, whose offsets then stand.
    bool echoAfterMove(int dx, int dy);
};
// Written by warpPointerBack and the pointer callbacks; never reset by the program.
extern WarpEchoes warpEchoes;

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

// Warps the pointer to the reference point (450, 350) of the window, its echo awaited.
void warpPointerBack();

// The toolkit's pointer callbacks (both motion callbacks, and the button callback).
void handlePointerMotion(int x, int y);
void handleMouseButton(int button, int state, int x, int y);

}  // namespace vornelt
