// Carries the picture from frame to frame while it is not cleared ("hyperspace"),
// whatever the buffer swap leaves in the back buffer. Where the driver offers
// framebuffer objects, hyperspace frames are drawn straight into a texture that keeps
// the picture and is shown in the window at the end of each frame; elsewhere each
// finished frame is copied into the texture and drawn back at the start of the next.
#pragma once

namespace vornelt {

extern unsigned int pictureTexture;      // GL texture name holding the carried picture (0 = none)
extern unsigned int pictureFramebuffer;  // GL framebuffer drawing into pictureTexture (0 = none)
extern int pictureWidth;                 // px, size of the picture the texture holds (0 = none)
extern int pictureHeight;                // px
extern int pictureTextureWidth;          // px, allocated size of pictureTexture (a power of two)
extern int pictureTextureHeight;         // px
extern int framebufferSupport;           // -1 not yet asked, 0 copy instead, 1 framebuffer objects

// Start of a hyperspace frame: directs drawing at the carried picture. Returns 1 when
// the previous frame's picture is in place, 0 when the frame must be cleared.
int beginCarriedPicture();
// End of a hyperspace frame: shows the picture in the window, or keeps a copy of it.
void endCarriedPicture();
// Forgets the carried picture (the next hyperspace frame starts from a cleared one).
void forgetPicture();
// Deletes the texture and the framebuffer.
void releasePicture();

}  // namespace vornelt
