// Carries the picture from frame to frame while it is not cleared ("hyperspace"),
// whatever the buffer swap leaves in the back buffer.
#pragma once

namespace vornelt {

extern unsigned int pictureTexture;  // GL texture name holding the last frame's picture (0 = none)
extern int pictureWidth;             // px, size of the saved picture (0 = nothing saved)
extern int pictureHeight;            // px
extern int pictureTextureWidth;      // px, allocated size of pictureTexture (a power of two)
extern int pictureTextureHeight;     // px

// Copies the finished frame's colour buffer into pictureTexture.
void savePicture();
// Draws the saved picture over the whole window; returns 0 if none matches the window.
int restorePicture();
// Forgets the saved picture (the next uncleared frame starts from a cleared one).
void forgetPicture();
// Deletes pictureTexture.
void releasePicture();

}  // namespace vornelt
