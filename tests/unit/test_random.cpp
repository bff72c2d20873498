/*
 * Pins the generator to exact numbers. Seeding, drawing and scaling share randomState, so each
 * test reseeds before it draws and none depends on where an earlier one left the sequence.
 */
#include "base/random.h"

#include <gtest/gtest.h>

namespace vornelt {
namespace {

TEST(Random, SeedOneGivesTheReferenceSequence) {
    seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(drawRandom(), value);
}

TEST(Random, DrawsStayIn15BitsAndWrapThe32BitState) {
    seedRandom(0xffffffffu);
    for (int i = 0; i < 100000; ++i) {
        const int k = drawRandom();
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 32767);
    }
    // state * 214013 + 2531011 modulo 2^32, from the largest seed.
    seedRandom(0xffffffffu);
    drawRandom();
    EXPECT_EQ(randomState, 0xffffffffu * 214013u + 2531011u);
}

TEST(Random, RandomUpToScalesTheDrawOnA32768Grid) {
    seedRandom(1);
    // The first draw, 41, becomes 41 / 32768. With that divisor even the largest draw, 32767,
    // stays below the limit.
    EXPECT_DOUBLE_EQ(randomUpTo(1.0), 41 / 32768.0);
    EXPECT_DOUBLE_EQ(randomUpTo(360.0), 18467 / 32768.0 * 360.0);
    // Reseeding repeats the sequence.
    seedRandom(1);
    EXPECT_EQ(drawRandom(), 41);
}

}  // namespace
}  // namespace vornelt
