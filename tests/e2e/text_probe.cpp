// Judges the program's text in a screenshot glyph by glyph, against what the program
// draws: its own glyph sheet (readFontImage), cells and quads (text_layout.h), the
// message line's place (message_overlay.h) and the help screen's layout (help.h).
//
//   text_probe SCREENSHOT.png WxH+X+Y FONT.bmp message TEXT
//   text_probe SCREENSHOT.png WxH+X+Y FONT.bmp help
//   text_probe SCREENSHOT.png WxH+X+Y FONT.bmp rate OFFSET
//
// WxH+X+Y is the window on the screenshot (px; a part off the screenshot is not judged).
// "message": the message line shows TEXT. "help": every line of the help screen shows, as
// laid out for the window's height. "rate": the frame counter drawn OFFSET px left of the
// window's right edge shows "NNN Frame/Sec" for some rate (formatFrameRate), read from its
// first cells. Prints what it read (read "..."; help: how many of its lines show and the
// first one that does not); exit status 0 when the text shows, 1 when it does not, 2 when
// it cannot look (arguments, files).
//
// How a cell is judged. The renderer draws each glyph as a quad textured from the sheet
// with linear filtering, keeps a pixel only where the filtered alpha g passes the alpha
// test (g > 0.1), and blends white ink over what is there: S = g*g + (1 - g)*B, in each
// colour channel, where B is the picture below (black, or the cloud's light: the cloud is
// drawn first). B is unknown but lies in [0, 1], so each pixel of the line has an interval
// that S must lie in ([g*g, g*g + 1 - g] for one glyph; a later glyph that overlaps an
// earlier one blends over that interval in turn). A glyph fits the screenshot in its cell
// when every pixel lies in its interval (within the screenshot's rounding): a star behind
// a letter only raises B, so it can never make the right glyph misfit, while an ink pixel
// the screenshot lacks, or a bright pixel where a glyph's edge must stay grey, rules a
// glyph out. The text shows when in every cell its own glyph fits and no other glyph of
// the sheet fits and explains the light there better: all of it, where the expected one
// leaves some to the picture below (a glyph that only adds ink to the expected one, ":"
// for ".", is told apart so on black; over a star the expected one stands).
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "overlay/help.h"
#include "overlay/message_overlay.h"
#include "overlay/text_layout.h"
#include "textures/font_loader.h"

namespace {

constexpr int shows = 0;
constexpr int doesNotShow = 1;
constexpr int cannotLook = 2;

constexpr float alphaTest = 0.1f;  // the renderer's alpha function: greater than this
// How far (grey level, 0..1) a pixel may lie outside its interval: the screenshot's 8-bit
// rounding and the driver's fixed-point filter weights, with room to spare.
constexpr float fitTolerance = 0.06f;
// How much more light (grey levels summed over a cell's pixels) another glyph must
// explain than the expected one to read in its place, and how little it may leave
// unexplained: a glyph drawn on black leaves about 0.05 (the driver's rounding), while a
// star behind a blank cell that a small glyph ("`", ".") happens to fit leaves its glow.
constexpr float explainMargin = 0.5f;
constexpr float wholeCell = 1.0f;
constexpr int firstGlyph = 32;  // the sheet's cells hold bytes 32..159; 127..159 are empty
constexpr int lastGlyph = 126;

[[noreturn]] void giveUp(const std::string& what) {
    std::fprintf(stderr, "text_probe: %s\n", what.c_str());
    std::exit(cannotLook);
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top first, 3 bytes a pixel
};

Picture readPicture(const char* path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
        giveUp(std::string("cannot read ") + path + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0)
        giveUp(std::string("cannot read ") + path + ": " + image.message);
    return picture;
}

struct Window {
    int x, y;           // on the screenshot, px
    int width, height;  // px
};

// The glyph sheet as the program's texture holds it: the alpha of each texel, 0..1.
class Sheet {
public:
    explicit Sheet(const char* path) : image(vornelt::fontImageBytes) {
        if (!vornelt::readFontImage(path, image.data()))
            giveUp(std::string("cannot read the glyph sheet ") + path);
    }
    // GL's linear filter at (s, t), repeating at the sheet's edges.
    float alpha(double s, double t) const {
        const double u = s * vornelt::fontImageSize - 0.5;
        const double v = t * vornelt::fontImageSize - 0.5;
        const int i = static_cast<int>(std::floor(u));
        const int j = static_cast<int>(std::floor(v));
        const double a = u - i;
        const double b = v - j;
        return static_cast<float>((1 - a) * (1 - b) * texel(i, j) + a * (1 - b) * texel(i + 1, j) +
                                  (1 - a) * b * texel(i, j + 1) + a * b * texel(i + 1, j + 1));
    }

private:
    double texel(int i, int j) const {
        const int n = vornelt::fontImageSize;
        i = ((i % n) + n) % n;
        j = ((j % n) + n) % n;
        return image[(j * n + i) * 4 + 3] / 255.0;
    }
    std::vector<unsigned char> image;
};

// One glyph of a line: the byte, and its quad's pixels in the window (columns left to
// right - 1, rows top to bottom - 1 from the window's top edge).
struct Glyph {
    unsigned char byte;
    int left, right, top, bottom;
};

// The glyphs drawText draws for text at (x, y) (y: from the top edge to the glyphs' lower
// edge) and size, in a window height px high; the quads as the rasteriser covers them
// (the pixels whose centres lie inside).
std::vector<Glyph> layOut(const std::string& text, int x, int y, float size, int height) {
    const vornelt::GlyphMetrics metrics = vornelt::glyphMetrics(size);
    std::vector<short> pens(text.size() + 1);
    vornelt::penPositions(text.c_str(), static_cast<short>(x), size, pens.data(),
                          static_cast<int>(pens.size()));
    const short penY = static_cast<short>(height - y);
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size(); ++i) {
        vornelt::GlyphVertex quad[4];
        vornelt::glyphQuad(static_cast<unsigned char>(text[i]), pens[i], penY, metrics, quad);
        Glyph glyph;
        glyph.byte = static_cast<unsigned char>(text[i]);
        glyph.left = static_cast<int>(std::ceil(quad[0].x - 0.5f));
        glyph.right = static_cast<int>(std::ceil(quad[1].x - 0.5f));
        // y up from the bottom edge: rows yb from ceil(bottom - 0.5) to ceil(top - 0.5) - 1.
        const int lowest = static_cast<int>(std::ceil(quad[0].y - 0.5f));
        const int highest = static_cast<int>(std::ceil(quad[2].y - 0.5f));
        glyph.top = height - highest;
        glyph.bottom = height - lowest;
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// The index of pixel (column, row) in a picture columns px wide, rows top first.
size_t pixelIndex(int column, int row, int columns) {
    return static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
}

struct Interval {
    float lo, hi;
};

struct CellJudgement {
    bool fits = false;
    bool seen = false;      // some of the cell's pixels are on the screenshot
    float unexplained = 0;  // light left to the picture below, grey levels summed
    int litBelow = 0;       // pixels clearly lit by the picture below (a star behind)
};

class Judge {
public:
    Judge(const Picture& shot, const Window& window, const Sheet& sheet, float size)
        : picture(shot), win(window), glyphSheet(sheet), metrics(vornelt::glyphMetrics(size)) {}

    // The glyph byte drawn over the interval at window pixel (column, row) of glyph's quad.
    Interval blend(const Glyph& glyph, unsigned char byte, int column, int row,
                   Interval below) const {
        if (column < glyph.left || column >= glyph.right || row < glyph.top || row >= glyph.bottom)
            return below;
        const std::vector<float>& g =
            mask(byte, glyph.right - glyph.left, glyph.bottom - glyph.top);
        const float a =
            g[pixelIndex(column - glyph.left, row - glyph.top, glyph.right - glyph.left)];
        if (a <= alphaTest) return below;
        return {a * a + (1 - a) * below.lo, a * a + (1 - a) * below.hi};
    }

    // Cell i of the line with its glyph replaced by byte: does it fit, and how much light
    // does it leave unexplained? Its neighbours stay as laid out: a glyph's quad overlaps
    // the next one's by a column.
    CellJudgement judgeCell(const std::vector<Glyph>& line, size_t i, unsigned char byte) const {
        CellJudgement judgement;
        judgement.fits = true;
        const Glyph& cell = line[i];
        for (int row = cell.top; row < cell.bottom; ++row) {
            for (int column = cell.left; column < cell.right; ++column) {
                const int sx = win.x + column, sy = win.y + row;
                if (column < 0 || row < 0 || column >= win.width || row >= win.height || sx < 0 ||
                    sy < 0 || sx >= picture.width || sy >= picture.height)
                    continue;
                judgement.seen = true;
                Interval range{0.0f, 1.0f};
                const size_t first = i > 0 ? i - 1 : 0;
                for (size_t k = first; k < line.size() && k <= i + 1; ++k)
                    range = blend(line[k], k == i ? byte : line[k].byte, column, row, range);
                const unsigned char* rgb = &picture.rgb[pixelIndex(sx, sy, picture.width) * 3];
                bool lit = false;
                for (int c = 0; c < 3; ++c) {
                    const float s = rgb[c] / 255.0f;
                    if (s < range.lo - fitTolerance || s > range.hi + fitTolerance)
                        judgement.fits = false;
                    if (s > range.lo) judgement.unexplained += (s - range.lo) / 3;
                    lit = lit || s > range.lo + fitTolerance;
                }
                if (lit) ++judgement.litBelow;
            }
        }
        return judgement;
    }

    // What cell i reads as: its own glyph if that fits and no other glyph that fits explains
    // the whole cell better, else the glyph that fits and explains most, else '?' ('_' for a
    // cell off the screenshot). Sets shown.
    char readCell(const std::vector<Glyph>& line, size_t i, bool& shown, int& lit) const {
        const CellJudgement own = judgeCell(line, i, line[i].byte);
        lit += own.litBelow;
        char best = '?';
        float bestUnexplained = 0;
        bool beaten = false;
        for (int byte = firstGlyph; byte <= lastGlyph; ++byte) {
            if (byte == line[i].byte) continue;
            const CellJudgement other = judgeCell(line, i, static_cast<unsigned char>(byte));
            if (!other.fits) continue;
            if (own.fits && other.unexplained + explainMargin < own.unexplained &&
                other.unexplained < wholeCell)
                beaten = true;
            if (best == '?' || other.unexplained < bestUnexplained) {
                best = static_cast<char>(byte);
                bestUnexplained = other.unexplained;
            }
        }
        const bool blank = line[i].byte == ' ';
        shown = own.fits && !beaten && (own.seen || blank);
        if (shown) return static_cast<char>(line[i].byte);
        return own.seen ? best : '_';
    }

    // Reads the line, each cell judged against the text laid out; true when it shows. Adds
    // to lit the pixels of its cells that the picture below lights.
    bool readLine(const std::vector<Glyph>& line, std::string& read, int& lit) const {
        bool all = true;
        read.clear();
        for (size_t i = 0; i < line.size(); ++i) {
            bool shown = false;
            read += readCell(line, i, shown, lit);
            all = all && shown;
        }
        return all;
    }

private:
    // The filtered alpha of byte's glyph at each pixel of a quad columns x rows px (rows
    // top first), computed once: every quad of one size samples its cell alike.
    const std::vector<float>& mask(unsigned char byte, int columns, int rows) const {
        std::vector<float>& g = masks[byte];
        if (!g.empty()) return g;
        const vornelt::GlyphCell cell = vornelt::glyphCell(byte);
        g.resize(pixelIndex(0, rows, columns));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The pixel's centre, as a fraction of the quad from its left and lower edges.
                const double fx = (column + 0.5) / metrics.width;
                const double fy = (rows - row - 0.5) / metrics.height;
                g[pixelIndex(column, row, columns)] = glyphSheet.alpha(
                    cell.s0 + fx * (cell.s1 - cell.s0), cell.t0 + fy * (cell.t1 - cell.t0));
            }
        }
        return g;
    }

    const Picture& picture;
    const Window& win;
    const Sheet& glyphSheet;
    vornelt::GlyphMetrics metrics;
    mutable std::vector<float> masks[256];
};

int judgeMessage(const Picture& shot, const Window& window, const Sheet& sheet,
                 const std::string& text) {
    const Judge judge(shot, window, sheet, vornelt::messageGlyphSize);
    std::string read;
    int lit = 0;
    const bool shown = judge.readLine(layOut(text, vornelt::messageLineX, vornelt::messageLineY,
                                             vornelt::messageGlyphSize, window.height),
                                      read, lit);
    std::printf("read \"%s\", %d px lit from behind\n", read.c_str(), lit);
    return shown ? shows : doesNotShow;
}

int judgeHelp(const Picture& shot, const Window& window, const Sheet& sheet) {
    vornelt::HelpEntry entries[vornelt::helpEntryCount];
    vornelt::layoutHelpScreen(window.height, entries);
    int shownCount = 0;
    int lit = 0;
    std::string firstMissing;
    for (int e = 0; e < vornelt::helpEntryCount; ++e) {
        const vornelt::HelpEntry& entry = entries[e];
        const Judge judge(shot, window, sheet, entry.size);
        std::string read;
        if (judge.readLine(layOut(entry.text, entry.x, entry.y, entry.size, window.height), read,
                           lit)) {
            ++shownCount;
        } else if (firstMissing.empty()) {
            firstMissing = "line " + std::to_string(e) + " read \"" + read + "\"";
        }
    }
    std::printf("help: %d of %d lines show, %d px lit from behind%s%s\n", shownCount,
                vornelt::helpEntryCount, lit,
                firstMissing.empty() ? "" : "; not shown: ", firstMissing.c_str());
    return shownCount == vornelt::helpEntryCount ? shows : doesNotShow;
}

// The counter's rate: of the lines formatFrameRate writes for 0..9999, the one whose first
// four cells (the digits, and a space after three) fit and explain them best; then that
// whole line judged.
int judgeRate(const Picture& shot, const Window& window, const Sheet& sheet, int offset) {
    const Judge judge(shot, window, sheet, vornelt::messageGlyphSize);
    const int x = window.width - offset;
    const int y = vornelt::messageLineY;
    int best = -1;
    float least = 0;
    for (int rate = 0; rate <= 9999; ++rate) {
        char line[vornelt::messageBufferSize];
        vornelt::formatFrameRate(line, rate);
        const std::vector<Glyph> glyphs =
            layOut(line, x, y, vornelt::messageGlyphSize, window.height);
        bool fits = true;
        float unexplained = 0;
        for (size_t i = 0; i < 4 && fits; ++i) {
            const CellJudgement cell = judge.judgeCell(glyphs, i, glyphs[i].byte);
            fits = cell.fits;
            unexplained += cell.unexplained;
        }
        if (fits && (best < 0 || unexplained < least)) {
            best = rate;
            least = unexplained;
        }
    }
    if (best < 0) {
        std::printf("read no rate: no number fits the counter's first cells\n");
        return doesNotShow;
    }
    char line[vornelt::messageBufferSize];
    vornelt::formatFrameRate(line, best);
    std::string read;
    int lit = 0;
    const bool shown =
        judge.readLine(layOut(line, x, y, vornelt::messageGlyphSize, window.height), read, lit);
    std::printf("read \"%s\", %d px lit from behind, rate %d\n", read.c_str(), lit, best);
    return shown ? shows : doesNotShow;
}

}  // namespace

int main(int argc, char** argv) {
    Window window{};
    if (argc < 5 ||
        std::sscanf(argv[2], "%dx%d%d%d", &window.width, &window.height, &window.x, &window.y) !=
            4 ||
        window.width <= 0 || window.height <= 0)
        giveUp(
            "usage: text_probe SCREENSHOT.png WxH+X+Y FONT.bmp (message TEXT | help | rate "
            "OFFSET)");
    const Picture shot = readPicture(argv[1]);
    const Sheet sheet(argv[3]);
    const std::string command = argv[4];
    if (command == "message" && argc == 6) return judgeMessage(shot, window, sheet, argv[5]);
    if (command == "help" && argc == 5) return judgeHelp(shot, window, sheet);
    if (command == "rate" && argc == 6) return judgeRate(shot, window, sheet, std::atoi(argv[5]));
    giveUp("unknown command or arguments: " + command);
}
