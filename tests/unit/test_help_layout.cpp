// Layout and texts of the help screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/window_state.h"
#include "overlay/help.h"
#include "overlay/text_layout.h"

namespace vornelt {
namespace {

// y of each line below the title's y, top to bottom.
constexpr int lineOffsets[helpLineCount] = {23,  40,  57,  74,  91,  108, 125, 142, 164, 181,
                                            198, 215, 232, 249, 266, 283, 300, 317, 334, 351,
                                            368, 385, 402, 419, 436, 453, 470, 487, 504, 521};

TEST(HelpLayout, PositionsForWindowHeights) {
    struct Case {
        int windowHeight;
        short y0;
    };
    // The expected title y is 9% of the height with the fraction dropped: 1199 gives 107.91 and so
    // 107, which rounding would make 108. Height 0 puts the title at 0.
    const Case cases[] = {{768, 69}, {600, 54}, {1080, 97}, {1199, 107}, {512, 46}, {0, 0}};
    for (const Case& c : cases) {
        HelpEntry e[helpEntryCount];
        layoutHelpScreen(c.windowHeight, e);
        EXPECT_STREQ(e[0].text, "Vornelt");
        EXPECT_EQ(e[0].x, 20);
        EXPECT_EQ(e[0].y, c.y0) << c.windowHeight;
        EXPECT_FLOAT_EQ(e[0].size, 30.0f);
        for (int i = 0; i < helpLineCount; ++i) {
            // Compares pointers, not characters: the entry must refer to the table's own string.
            EXPECT_EQ(e[i + 1].text, helpLines[i]);
            EXPECT_EQ(e[i + 1].x, 30) << "line " << i + 1;
            EXPECT_EQ(e[i + 1].y, c.y0 + lineOffsets[i])
                << "height " << c.windowHeight << " line " << i + 1;
            EXPECT_FLOAT_EQ(e[i + 1].size, 18.0f);
        }
    }
}

// The same sums in plain numbers, independent of the offsets table: 69 + 23 = 92, 69 + 164 = 233
// and 69 + 521 = 590.
TEST(HelpLayout, Window768) {
    HelpEntry e[helpEntryCount];
    layoutHelpScreen(768, e);
    EXPECT_EQ(e[0].y, 69);
    EXPECT_EQ(e[1].y, 92);
    EXPECT_EQ(e[9].y, 233);
    EXPECT_EQ(e[30].y, 590);
    EXPECT_STREQ(e[30].text, "   <?> to return");
}

TEST(HelpTexts, QuotedLinesExactly) {
    struct Case {
        int line;
        const char* text;
    };
    const Case cases[] = {
        {1, "Special Controls for this simulation:"},
        {3, " <PageUp/Down>  Adjust Main Speed"},
        {4, "             o  Options: Toggle Options: Quenrel/BigBang"},
        {6, "                 <Mouse>    Adjust Look-At Direction"},
        {8, "                <Up/Down>   Move Forward/Back"},
        {9, "Standard Controls in most simulations where applicable:"},
        {10, "  unshifted <>  Adjust Screen Magnification"},
        {13, "    shift   {}  Adjust Closeness (Camera Z)"},
        {18, "             m  Mapping: Toggle Available TextureGen Modes"},
        {25, "        <SPACE> Toggle Hyperspace (non-blanking)"},
        {26, "          <ESC> to QUIT"},
        {30, "   <?> to return"},
    };
    // Case lines count from 1, the table from 0.
    for (const Case& c : cases) EXPECT_STREQ(helpLines[c.line - 1], c.text) << "line " << c.line;

    // 3 + 56 + 1 = 60 characters; the trailing space counts towards the width test below.
    const std::string separator = std::string(3, ' ') + std::string(56, '-') + " ";
    EXPECT_EQ(std::string(helpLines[26]), separator);
}

TEST(HelpTexts, LeadingSpacesSetTheColumns) {
    constexpr int leading[helpLineCount] = {0,  12, 1,  13, 13, 17, 14, 16, 0,  2, 12, 4, 4, 4, 13,
                                            13, 13, 13, 13, 13, 13, 13, 13, 13, 8, 10, 3, 3, 3, 3};
    for (int i = 0; i < helpLineCount; ++i) {
        EXPECT_EQ(std::strspn(helpLines[i], " "), static_cast<size_t>(leading[i]))
            << "line " << i + 1;
    }
}

TEST(HelpTexts, NoLineWiderThanTheSeparator) {
    // Every line fits within the separator's 60 characters, whose last glyph ends at 511 px.
    short pen[80];
    // Starts at x 30 in size 18, as the layout places its lines.
    const int n = penPositions(helpLines[26], 30, 18.0f, pen, 80);
    // Stops the test on a wrong count, since n - 1 indexes pen next.
    ASSERT_EQ(n, 60);
    EXPECT_EQ(pen[n - 1] + glyphMetrics(18.0f).width, 511.0f);
    for (int i = 0; i < helpLineCount; ++i) {
        EXPECT_LE(std::strlen(helpLines[i]), 60u) << "line " << i + 1;
        EXPECT_GT(std::strlen(helpLines[i]), 0u) << "line " << i + 1;
    }
}

}  // namespace
}  // namespace vornelt
