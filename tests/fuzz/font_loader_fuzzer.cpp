// libFuzzer target for the glyph-sheet reader, for long runs outside the test suite
// (which runs a fixed corpus: tests/unit/test_font_loader_fuzz.cpp). Each input is put
// in an in-memory file and read as font.bmp would be; the reader must accept it and give
// the image the file layout promises, and AddressSanitizer and UndefinedBehaviorSanitizer
// watch every access.
//
// Build and run (clang; the script installs it if missing):
//     bash tests/fuzz/run-font-fuzzer.sh                      # one minute
//     bash tests/fuzz/run-font-fuzzer.sh -max_total_time=3600 # an hour
// Any libFuzzer option may be passed; the corpus grows in build-fuzz/font-corpus, and a
// failing input is saved as build-fuzz/crash-* (replay: build-fuzz/font_loader_fuzzer FILE).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/font_image_model.h"
#include "textures/font_loader.h"

namespace {

int memoryFile = -1;     // the in-memory file each input is written to
std::string memoryPath;  // its name under /proc/self/fd

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    memoryFile = memfd_create("font.bmp", 0);
    if (memoryFile < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    memoryPath = "/proc/self/fd/" + std::to_string(memoryFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(memoryFile, 0) != 0 ||
        (size > 0 && pwrite(memoryFile, data, size, 0) != static_cast<ssize_t>(size))) {
        std::perror("writing the input");
        std::abort();
    }
    static_assert(vornelt::fontImageBytes == 65536, "128 x 128 RGBA");
    unsigned char image[vornelt::fontImageBytes];
    for (unsigned char& byte : image) byte = 0xAB;  // a texel left unwritten shows
    if (!vornelt::readFontImage(memoryPath.c_str(), image)) {
        std::fprintf(stderr, "font fuzzer: a regular file of %zu bytes was refused\n", size);
        std::abort();
    }
    const long texel = vornelt::test::firstDifferenceFromModel(data, size, image);
    if (texel >= 0) {
        std::fprintf(stderr, "font fuzzer: texel (%ld, %ld) differs from the model for %zu bytes\n",
                     texel % vornelt::fontImageSize, texel / vornelt::fontImageSize, size);
        std::abort();
    }
    return 0;
}
