#include "app/projection.h"

#include <gtest/gtest.h>

namespace vornelt {
namespace {

TEST(Letterbox, RowsForA768PixelWindow) {
    struct Level {
        int letterbox, bottom, height, rowsAbove;
        double reduction;  // degrees off the field of view
    };
    const Level levels[] = {
        {0, 0, 768, 0, 0.0},      {1, 38, 691, 39, 4.833},    {2, 76, 615, 77, 9.667},
        {3, 115, 537, 116, 14.5}, {4, 153, 461, 154, 19.333}, {5, 192, 384, 192, 24.167},
        {6, 230, 307, 231, 29.0},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.letterbox);
        const LetterboxRows rows = letterboxRows(level.letterbox, 768);
        EXPECT_EQ(rows.bottom, level.bottom);
        EXPECT_EQ(rows.height, level.height);
        EXPECT_EQ(768 - rows.top, level.rowsAbove);
        EXPECT_NEAR(110.0 - perspectiveFovy(110, level.letterbox), level.reduction, 0.001);
    }
}

TEST(Letterbox, ZeroHeightWindowGivesAnEmptyViewport) {
    const LetterboxRows rows = letterboxRows(3, 0);
    EXPECT_EQ(rows.bottom, 0);
    EXPECT_EQ(rows.height, 0);
}

TEST(Letterbox, FieldOfViewNeverReachesZeroOrBelow) {
    // At the deepest letterbox 29 degrees come off: narrow fields would turn the
    // picture upside down, so at least one degree is kept. Wider ones are untouched.
    EXPECT_DOUBLE_EQ(perspectiveFovy(29, 6), 1.0);
    EXPECT_DOUBLE_EQ(perspectiveFovy(1, 6), 1.0);
    EXPECT_DOUBLE_EQ(perspectiveFovy(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(perspectiveFovy(30, 6), 1.0);
    EXPECT_DOUBLE_EQ(perspectiveFovy(31, 6), 2.0);
    EXPECT_DOUBLE_EQ(perspectiveFovy(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(perspectiveFovy(179, 0), 179.0);
}

}  // namespace
}  // namespace vornelt
