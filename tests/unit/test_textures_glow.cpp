/*
 * Checks the glow texture, a round spot that fades linearly from the centre texel to zero at
 * distance 64, with four equal bytes per texel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "textures/glow_image.h"

namespace vornelt {
namespace {

std::vector<unsigned char> glowImage() {
    // Prefilled with a nonzero byte so that a texel the builder leaves unwritten shows up where
    // zero is expected.
    std::vector<unsigned char> image(glowImageBytes, 0xAB);
    buildGlowImage(image.data());
    return image;
}

const unsigned char* texel(const std::vector<unsigned char>& image, int column, int row) {
    return image.data() + (row * glowImageSize + column) * 4;
}

// The values follow 3.98 * (64 - distance), truncated. Texel (72, 70) is 8 and 6 away from the
// centre, so its distance is 10 and 3.98 * 54 = 214.92 gives 214.
TEST(GlowImage, ValuesAlongTheRampAndAtTheEdges) {
    struct Case {
        int column, row, value;
    };
    const Case cases[] = {
        {64, 64, 254},                                               // centre: 254.72 truncated
        {65, 64, 250}, {64, 65, 250}, {63, 64, 250},                 // one texel out: 250.74
        {127, 64, 3},  {64, 127, 3},                                 // distance 63
        {0, 64, 0},    {64, 0, 0},                                   // distance 64 exactly
        {0, 0, 0},     {127, 0, 0},   {0, 127, 0},   {127, 127, 0},  // corners, clamped
        {72, 70, 214},                                               // distance 10: 214.92
    };
    const std::vector<unsigned char> image = glowImage();
    for (const Case& c : cases) {
        const unsigned char* t = texel(image, c.column, c.row);
        EXPECT_EQ(t[0], c.value) << "texel (" << c.column << ", " << c.row << ")";
    }
}

TEST(GlowImage, CoverageAndChannels) {
    const std::vector<unsigned char> image = glowImage();
    int nonZero = 0;
    int largest = 0;
    for (int i = 0; i < glowImageSize * glowImageSize; ++i) {
        const unsigned char* t = image.data() + i * 4;
        ASSERT_TRUE(t[0] == t[1] && t[1] == t[2] && t[2] == t[3]) << "texel " << i;
        if (t[0] != 0) ++nonZero;
        if (t[0] > largest) largest = t[0];
    }
    // Truncation blanks the outermost rim: a value reaches 1 only up to a distance of about 63.75,
    // so the count falls short of the full circle of radius 64.
    EXPECT_EQ(nonZero, 12761);
    EXPECT_EQ(largest, 254);
}

}  // namespace
}  // namespace vornelt
