// The texture that carries the hyperspace picture: the window's own size where the
// driver takes any size, powers of two elsewhere, and none at all where a side would
// exceed the driver's limit (very wide or tall screens).
#include <gtest/gtest.h>

#include "app/hyperspace.h"

namespace vornelt {
namespace {

TEST(HyperspaceTextureSize, FromWindowSizeDriverLimitAndSizeSupport) {
    struct Case {
        int width, height, sizeLimit;
        bool anySize;
        int textureWidth, textureHeight;  // 0 x 0: no texture can carry the picture
    };
    const Case cases[] = {
        // Ordinary windows.
        {1024, 768, 16384, 1, 1024, 768},
        {1024, 768, 16384, 0, 1024, 1024},
        {512, 512, 16384, 0, 512, 512},
        {1920, 1080, 8192, 0, 2048, 2048},
        {1, 1, 16384, 0, 1, 1},
        {2, 3, 16384, 0, 2, 4},
        {2, 3, 16384, 1, 2, 3},
        // Three 4K screens side by side on an older GPU, and a 17000-pixel-wide screen on
        // the software driver: over the limit with or without rounding.
        {11520, 2160, 8192, 1, 0, 0},
        {17000, 300, 16384, 1, 0, 0},
        {17000, 300, 16384, 0, 0, 0},
        {300, 17000, 16384, 1, 0, 0},
        // Exactly at the limit, and within the limit only when not rounded up.
        {16384, 16384, 16384, 1, 16384, 16384},
        {16384, 300, 16384, 0, 16384, 512},
        {9000, 300, 16384, 0, 16384, 512},
        {9000, 300, 12000, 0, 0, 0},
        {9000, 300, 12000, 1, 9000, 300},
        {50, 4000, 2048, 0, 0, 0},
        {4000, 50, 4096, 0, 4096, 64},
        // Nothing to carry, or no limit known.
        {0, 768, 16384, 1, 0, 0},
        {1024, 0, 16384, 0, 0, 0},
        {-5, 768, 16384, 1, 0, 0},
        {1024, 768, 0, 1, 0, 0},
        // Limits near the top of the int range: rounding must not overflow.
        {1073741825, 1, 2147483647, 0, 0, 0},
        {1073741824, 1, 2147483647, 0, 1073741824, 1},
    };
    for (const Case& c : cases) {
        const TextureSize size = carriedTextureSize(c.width, c.height, c.sizeLimit, c.anySize);
        EXPECT_EQ(size.width, c.textureWidth)
            << c.width << "x" << c.height << " limit " << c.sizeLimit << " any size " << c.anySize;
        EXPECT_EQ(size.height, c.textureHeight)
            << c.width << "x" << c.height << " limit " << c.sizeLimit << " any size " << c.anySize;
    }
}

}  // namespace
}  // namespace vornelt
