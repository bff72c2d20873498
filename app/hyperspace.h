// Carries the picture from frame to frame while it is not cleared ("hyperspace"),
// whatever the buffer swap leaves in the back buffer. Where the driver offers
// framebuffer objects, hyperspace frames are drawn straight into a texture that keeps
// the picture and is shown in the window at the end of each frame; elsewhere each
// finished frame is copied into the texture and drawn back at the start of the next.
// A window larger than any texture the driver can make (very wide or tall screens) is
// not carried: its frames are drawn over the back buffer as the swap left it.
// The texture, the framebuffer and what the driver offers are kept in hyperspace.cpp.
#pragma once

namespace vornelt {

// --- The frame's calls (need the GL context) ---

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

// --- Texture size (no GL context needed) ---

// Size of a texture, px; 0 x 0 = none.
struct TextureSize {
    int width;
    int height;
};

// The texture that carries a width x height picture: the picture's own size where the
// driver takes any size, else each side rounded up to a power of two; 0 x 0 when a side
// would exceed sizeLimit (or the picture is empty): then no single texture can carry it.
TextureSize carriedTextureSize(int width, int height, int sizeLimit, bool anySize);

// --- Test hooks: the paths that this driver and window would not take by themselves ---

// How a hyperspace frame's picture is carried to the next frame.
enum class CarryWay {
    none,         // not carried: drawn over the back buffer as the swap left it
    copy,         // copied into the texture at the frame's end, drawn back at the next start
    framebuffer,  // drawn straight into the texture
};
// The way the latest hyperspace frame was carried; none before the first one and after
// releasePicture.
CarryWay lastCarryWay();
// From the next hyperspace frame on: copy every frame, as on a driver without
// framebuffer objects (copyOnly true); or carry as the driver allows, asking it again
// (false, as at start-up).
void carryByCopyOnly(bool copyOnly);
// px, a texture side that the carried picture may not exceed even where the driver
// allows more; 0 = no cap (as at start-up). Set below the window's size, it reaches the
// uncarried path on any driver.
void capPictureSize(int side);
// px, the storage allocated for the carried picture; 0 x 0 = none.
TextureSize allocatedPictureSize();

}  // namespace vornelt
