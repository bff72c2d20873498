// Carries the picture from frame to frame while it is not cleared ("hyperspace"),
// whatever the buffer swap leaves in the back buffer. Where the driver offers
// framebuffer objects, hyperspace frames are drawn straight into a texture that keeps
// the picture and is shown in the window at the end of each frame; elsewhere each
// finished frame is copied into the texture and drawn back at the start of the next.
// A window larger than any texture the driver can make (very wide or tall screens) is
// not carried: its frames are drawn over the back buffer as the swap left it.
#pragma once

namespace vornelt {

extern unsigned int pictureTexture;      // GL texture name holding the carried picture (0 = none)
extern unsigned int pictureFramebuffer;  // GL framebuffer drawing into pictureTexture (0 = none)
extern int pictureWidth;                 // px, size of the picture the texture holds (0 = none)
extern int pictureHeight;                // px
extern int pictureTextureWidth;          // px, allocated size of pictureTexture (0 = no storage)
extern int pictureTextureHeight;         // px
extern int framebufferSupport;           // -1 not yet asked, 0 copy instead, 1 framebuffer objects
extern int pictureSizeLimit;             // px, the driver's largest texture side; 0 = not yet asked
extern int pictureAnySize;               // -1 not yet asked, 0 power-of-two sides only, 1 any size
// px, a texture side that the carried picture may not exceed even where the driver allows
// more; 0 = no cap. Tests set it below the window's size to reach the uncarried path on
// any driver.
extern int pictureSizeCap;
extern int carryWay;  // how this hyperspace frame is carried: 0 not, 1 copy, 2 framebuffer

// Size of a texture, px; 0 x 0 = none.
struct TextureSize {
    int width;
    int height;
};

// The texture that carries a width x height picture: the picture's own size where the
// driver takes any size (anySize = 1), else each side rounded up to a power of two;
// 0 x 0 when a side would exceed sizeLimit (or the picture is empty): then no single
// texture can carry it.
TextureSize carriedTextureSize(int width, int height, int sizeLimit, int anySize);

// Start of a hyperspace frame: directs drawing at the carried picture. Returns 1 when
// the frame is to be drawn over what is there (the previous frame's picture, or the
// back buffer as it is when the picture cannot be carried), 0 when it must be cleared.
int beginCarriedPicture();
// End of a hyperspace frame: shows the picture in the window, or keeps a copy of it.
void endCarriedPicture();
// Forgets the carried picture (the next hyperspace frame starts from a cleared one).
void forgetPicture();
// Deletes the texture and the framebuffer.
void releasePicture();

}  // namespace vornelt
