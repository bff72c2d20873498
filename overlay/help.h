// The help screen listing the controls.
#pragma once

namespace vornelt {

// Draws the title and the 30 help lines over the picture, through drawText (whose GL
// state it leaves, message_overlay.h); none of them becomes the stored message.
void drawHelpScreen();

// --- Layout (no GL context needed) ---

constexpr int helpLineCount = 30;                  // lines below the title
constexpr int helpEntryCount = helpLineCount + 1;  // the title and the lines

// The texts of the help lines, top to bottom.
extern const char* const helpLines[helpLineCount];

// One text of the help screen and where it goes, in drawText's units.
struct HelpEntry {
    const char* text;
    short x;     // px from the left edge
    short y;     // px from the top edge to the glyphs' lower edge
    float size;  // px, glyph height
};

// The title (entry 0) and the 30 lines (entries 1..30) for a window windowHeight px high.
void layoutHelpScreen(int windowHeight, HelpEntry (&entries)[helpEntryCount]);

}  // namespace vornelt
