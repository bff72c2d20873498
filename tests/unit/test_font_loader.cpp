#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "textures/font_loader.h"

namespace vornelt {
namespace {

constexpr int pixelDataBytes = fontImageSize * fontImageSize * 3;

class FontLoader : public test::TempFolder {
protected:
    // Writes a file of the given header followed by the given pixel bytes.
    std::string writeFile(const char* name, std::vector<unsigned char> header,
                          const std::vector<unsigned char>& pixels) {
        header.insert(header.end(), pixels.begin(), pixels.end());
        return TempFolder::writeFile(name, header);
    }

    std::vector<unsigned char> read(const std::string& path) {
        std::vector<unsigned char> image(fontImageBytes, 0xAB);
        EXPECT_TRUE(readFontImage(path.c_str(), image.data())) << path;
        return image;
    }

    static std::vector<unsigned char> texel(const std::vector<unsigned char>& image, int column,
                                            int row) {
        const unsigned char* t = image.data() + (row * fontImageSize + column) * 4;
        return {t[0], t[1], t[2], t[3]};
    }

    const std::vector<unsigned char> zeroHeader = std::vector<unsigned char>(fontHeaderBytes, 0);
};

using Texel = std::vector<unsigned char>;

TEST_F(FontLoader, ConvertsBlueGreenRedToRgbaWithMeanAlpha) {
    struct Case {
        unsigned char b0, b1, b2;
        Texel expected;
    };
    // clang-format off
    const Case cases[] = {
        {10, 20, 30, {30, 20, 10, 20}},
        {254, 255, 255, {255, 255, 254, 254}},  // 764 / 3 truncated
        {0, 0, 0, {0, 0, 0, 0}},
        {255, 255, 255, {255, 255, 255, 255}},
        {1, 0, 1, {1, 0, 1, 0}},                // 2 / 3 truncated to 0
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<unsigned char> pixels(pixelDataBytes, 0);
        pixels[0] = c.b0;
        pixels[1] = c.b1;
        pixels[2] = c.b2;
        std::vector<unsigned char> image = read(writeFile("case.bmp", zeroHeader, pixels));
        EXPECT_EQ(texel(image, 0, 127), c.expected)
            << "bytes " << int(c.b0) << ", " << int(c.b1) << ", " << int(c.b2);
    }
}

TEST_F(FontLoader, FileRowsFillTextureRowsFromTheTopDown) {
    // Each file pixel records its own file row and column.
    std::vector<unsigned char> pixels(pixelDataBytes);
    for (int fileRow = 0; fileRow < fontImageSize; ++fileRow) {
        for (int column = 0; column < fontImageSize; ++column) {
            unsigned char* p = pixels.data() + (fileRow * fontImageSize + column) * 3;
            p[0] = static_cast<unsigned char>(column);
            p[1] = static_cast<unsigned char>(fileRow);
            p[2] = 90;
        }
    }
    std::vector<unsigned char> image = read(writeFile("grid.bmp", zeroHeader, pixels));
    for (int row = 0; row < fontImageSize; ++row) {
        for (int column = 0; column < fontImageSize; ++column) {
            int fileRow = 127 - row;
            Texel expected = {90, static_cast<unsigned char>(fileRow),
                              static_cast<unsigned char>(column),
                              static_cast<unsigned char>((column + fileRow + 90) / 3)};
            ASSERT_EQ(texel(image, column, row), expected)
                << "texel (" << column << ", " << row << ")";
        }
    }
}

TEST_F(FontLoader, BytesPastTheEndReadAsWhite) {
    const Texel white = {255, 255, 255, 255};
    // One whole pixel, then one byte of the next: the other two are end-of-file (-1),
    // 255 in their channels, and the alpha is taken from the values as read:
    // (90 - 1 - 1) / 3 = 29.
    std::vector<unsigned char> image = read(writeFile("short.bmp", zeroHeader, {10, 20, 30, 90}));
    EXPECT_EQ(texel(image, 0, 127), (Texel{30, 20, 10, 20}));
    EXPECT_EQ(texel(image, 1, 127), (Texel{255, 255, 90, 29}));
    EXPECT_EQ(texel(image, 2, 127), white);
    EXPECT_EQ(texel(image, 127, 0), white);

    // Shorter than the header: nothing but end-of-file.
    image = read(writeFile("stub.bmp", {'B', 'M', 1, 2}, {}));
    for (int i = 0; i < fontImageSize * fontImageSize; ++i) {
        ASSERT_EQ(texel(image, i % fontImageSize, i / fontImageSize), white) << "texel " << i;
    }
}

TEST_F(FontLoader, HeaderAndTrailingBytesAreIgnored) {
    std::vector<unsigned char> pixels(pixelDataBytes);
    for (int i = 0; i < pixelDataBytes; ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + i / 384);
    // A proper top-down 128 x 128 24-bit header, and one that claims something else.
    std::vector<unsigned char> bitmapHeader = {
        'B', 'M', 0x36, 0xC0, 0,    0,    0,    0,    0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
        128, 0,   0,    0,    0x80, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0xC0,
        0,   0,   0x13, 0x0B, 0,    0,    0x13, 0x0B, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    std::vector<unsigned char> otherHeader(fontHeaderBytes, 0xEE);
    ASSERT_EQ(bitmapHeader.size(), static_cast<size_t>(fontHeaderBytes));
    std::vector<unsigned char> withTail = pixels;
    withTail.insert(withTail.end(), 100, 0x55);

    std::vector<unsigned char> first = read(writeFile("a.bmp", bitmapHeader, pixels));
    std::vector<unsigned char> second = read(writeFile("b.bmp", otherHeader, withTail));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(texel(first, 1, 127),
              (Texel{pixels[5], pixels[4], pixels[3],
                     static_cast<unsigned char>((pixels[3] + pixels[4] + pixels[5]) / 3)}));
}

// Anything that is not a regular file counts as a file that cannot be opened, at once,
// and leaves the image untouched. Each case runs in a child process that an alarm ends,
// so an open that blocks (a FIFO with no writer) fails the test instead of hanging it.
TEST_F(FontLoader, OnlyRegularFilesAreOpened) {
    ASSERT_EQ(mkfifo((dir + "/fifo.bmp").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/folder.bmp").c_str(), 0700), 0);
    const char* names[] = {"missing.bmp", "fifo.bmp", "folder.bmp"};
    for (const char* name : names) {
        std::string path = dir + "/" + name;
        EXPECT_EXIT(
            {
                alarm(60);
                std::vector<unsigned char> image(fontImageBytes, 0xAB);
                bool opened = readFontImage(path.c_str(), image.data());
                bool untouched = image == std::vector<unsigned char>(fontImageBytes, 0xAB);
                std::_Exit(opened ? 1 : untouched ? 0 : 2);
            },
            ::testing::ExitedWithCode(0), "")
            << name;
    }
}

}  // namespace
}  // namespace vornelt
