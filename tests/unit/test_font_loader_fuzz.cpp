// The glyph-sheet reader fed every short prefix of the real sheet, copies cut at every
// pixel-row boundary and near the end, oversized copies, uniform files and a fixed
// corpus of random files. Every file must be read (a regular file is never refused) and
// give exactly the image the file layout promises (tests/fuzz/font_image_model.h); in
// the sanitizer build an out-of-bounds access fails it too. The reader is the whole of
// loadFontBitmap's handling of the file: the upload after it is of a fixed size.
// For longer runs on generated inputs, see tests/fuzz/run-font-fuzzer.sh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/fuzz/font_image_model.h"
#include "textures/font_loader.h"

namespace vornelt {
namespace {

constexpr long sheetBytes = fontHeaderBytes + fontImageSize * fontImageSize * 3;  // 49,206
constexpr long rowBytes = fontImageSize * 3;

std::vector<std::uint8_t> realSheet() {
    const std::string here = __FILE__;  // .../tests/unit/test_font_loader_fuzz.cpp
    std::ifstream in(here.substr(0, here.rfind("/tests/unit/")) + "/assets/font.bmp",
                     std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class FontLoaderFuzz : public test::TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        path = dir + "/font.bmp";
    }

    void write(const std::vector<std::uint8_t>& bytes) { writeFile("font.bmp", bytes); }

    // Reads the file at path, whose first size bytes are file's (the rest of file, if
    // any, is not in it), and compares the image with the model. Returns false on a
    // difference, after reporting it.
    bool readsAsPromised(const std::vector<std::uint8_t>& file, std::size_t size,
                         const std::string& label) {
        std::vector<unsigned char> image(fontImageBytes, 0xAB);  // a texel left unwritten shows
        if (!readFontImage(path.c_str(), image.data())) {
            ADD_FAILURE() << label << ": the file was refused";
            return false;
        }
        const long texel = test::firstDifferenceFromModel(file.data(), size, image.data());
        if (texel < 0) return true;
        const unsigned char* t = image.data() + texel * 4;
        ADD_FAILURE() << label << " (" << size << " bytes): texel (" << texel % fontImageSize
                      << ", " << texel / fontImageSize << ") is " << int(t[0]) << ", " << int(t[1])
                      << ", " << int(t[2]) << ", " << int(t[3]);
        return false;
    }

    std::string path;  // the sheet's file in the test's folder
};

TEST_F(FontLoaderFuzz, EveryShortPrefixAndEveryCutOfTheRealSheet) {
    const std::vector<std::uint8_t> sheet = realSheet();
    ASSERT_EQ(static_cast<long>(sheet.size()), sheetBytes);

    // Every length up to the third pixel row, within two bytes of each row boundary,
    // and in the last two rows and a half; the whole sheet last of all.
    std::set<long> lengths;
    for (long n = 0; n <= fontHeaderBytes + 3 * rowBytes; ++n) lengths.insert(n);
    for (long row = 0; row <= fontImageSize; ++row) {
        for (long d = -2; d <= 2; ++d)
            lengths.insert(std::clamp(fontHeaderBytes + row * rowBytes + d, 0L, sheetBytes));
    }
    for (long n = sheetBytes - 1000; n <= sheetBytes; ++n) lengths.insert(n);

    // Cut one copy shorter and shorter.
    write(sheet);
    for (auto n = lengths.rbegin(); n != lengths.rend(); ++n) {
        ASSERT_EQ(truncate(path.c_str(), *n), 0);
        if (!readsAsPromised(sheet, *n, "the sheet cut to " + std::to_string(*n) + " bytes"))
            return;
    }
    std::printf("font loader fuzz: %zu prefixes of the sheet, 0 to %ld bytes\n", lengths.size(),
                sheetBytes);
}

TEST_F(FontLoaderFuzz, OversizedUniformAndRandomFiles) {
    const std::vector<std::uint8_t> sheet = realSheet();
    ASSERT_EQ(static_cast<long>(sheet.size()), sheetBytes);
    std::mt19937 random(49206);
    auto randomBytes = [&](std::size_t n) {
        std::vector<std::uint8_t> bytes(n);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    };

    struct Case {
        std::string label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto withTail = [&](std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> bytes = sheet;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    cases.push_back({"the sheet and one byte more", withTail({0x42})});
    cases.push_back({"the sheet and a megabyte of random bytes", withTail(randomBytes(1 << 20))});
    for (std::uint8_t fill : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
        for (long n :
             {fontHeaderBytes, fontHeaderBytes + 1, sheetBytes - 1, sheetBytes, 4 * sheetBytes}) {
            cases.push_back(
                {"bytes " + std::to_string(fill) + " only", std::vector<std::uint8_t>(n, fill)});
        }
    }
    // Random files: a third shorter than the header, a third inside the pixel data, a
    // third at or beyond its end.
    for (int i = 0; i < 300; ++i) {
        const long limits[] = {fontHeaderBytes, sheetBytes, 3 * sheetBytes};
        const long n = std::uniform_int_distribution<long>(0, limits[i % 3])(random);
        cases.push_back({"random file " + std::to_string(i), randomBytes(n)});
    }

    for (const Case& c : cases) {
        write(c.bytes);
        if (!readsAsPromised(c.bytes, c.bytes.size(), c.label)) return;
    }
    std::printf("font loader fuzz: %zu oversized, uniform and random files\n", cases.size());
}

}  // namespace
}  // namespace vornelt
