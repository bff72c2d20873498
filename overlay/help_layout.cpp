// The help screen: the title and the controls, drawn over the running picture.
#include "overlay/help.h"

#include "base/identity.h"

namespace vornelt {

const char* const helpLines[helpLineCount] = {
    "Special Controls for this simulation:",
    "            []  Adjust Particle Size",
    " <PageUp/Down>  Adjust Main Speed",
    "             o  Options: Toggle Options: Quenrel/BigBang",
    "             v  View: Toggle Camera Movement: Auto/Manual:",
    "                 <Mouse>    Adjust Look-At Direction",
    "              <Left/Right>  Sidestep Left/Right",
    "                <Up/Down>   Move Forward/Back",
    "Standard Controls in most simulations where applicable:",
    "  unshifted <>  Adjust Screen Magnification",
    "            -=  Adjust Universe Rotate Speed",
    "    shift   _+  Adjust Universe Movement Speed",
    "    shift   {}  Adjust Closeness (Camera Z)",
    "    shift   ()  Adjust Light Rotate Speed",
    "             c  Clock: Toggle Frame-Per-Seconds",
    "             f  FullScreen/Window Toggle",
    "             l  Letterbox: Adjust Size 0-6",
    "             m  Mapping: Toggle Available TextureGen Modes",
    "             p  Pause: Toggle On/Off",
    "             r  Reset/Randomize all parameters",
    "             s  Spotlite: Toggle On-Off",
    "             t  Texture: Toggle On-Off",
    "             u  Universe: Toggle Stars On/Off",
    "             w  Wireframe/Points/PolyGon Mode Toggle",
    "        <SPACE> Toggle Hyperspace (non-blanking)",
    "          <ESC> to QUIT",
    "   -------------------------------------------------------- ",
    "   Vornelt: a particle animation for the Linux desktop",
    "   vornelt.example.org",
    "   <?> to return",
};

namespace {

constexpr const char* helpTitle = programName;
constexpr float titleSize = 30.0f;   // px
constexpr short titleX = 20;         // px
constexpr short lineIndent = 10;     // px, lines start right of the title
constexpr short lineSize = 18;       // px
constexpr short lineSpacing = 17;    // px
constexpr double topFactor = 0.09;   // title y as a fraction of the window height
constexpr double titleGap = 1.4;     // line spacings from the title to line 1
constexpr double groupGap = 0.3;     // extra line spacings before the second group
constexpr int secondGroupStart = 8;  // index of the first line of the second group

}  // namespace

void layoutHelpScreen(int windowHeight, HelpEntry (&entries)[helpEntryCount]) {
    const short y0 = static_cast<short>(static_cast<int>(windowHeight * topFactor));
    entries[0] = {helpTitle, titleX, y0, titleSize};

    const short x = titleX + lineIndent;
    short y = static_cast<short>(static_cast<int>(y0 + titleGap * lineSpacing));
    for (int i = 0; i < helpLineCount; ++i) {
        if (i == secondGroupStart)
            y = static_cast<short>(static_cast<int>(y + groupGap * lineSpacing));
        entries[i + 1] = {helpLines[i], x, y, static_cast<float>(lineSize)};
        y = static_cast<short>(y + lineSpacing);
    }
}

}  // namespace vornelt
