#include "textures/font_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "textures/upload.h"

namespace vornelt {

namespace {

// Opens path for reading only if it names a regular file. The descriptor is opened
// without blocking (a FIFO without a writer would otherwise hang here) and checked with
// fstat on that same descriptor, so nothing can be swapped in between check and read.
std::FILE* openRegularFile(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace

bool readFontImage(const char* path, unsigned char* image) {
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) return false;
    std::fseek(file, fontHeaderBytes, SEEK_SET);
    for (int row = fontImageSize - 1; row >= 0; --row) {
        for (int column = 0; column < fontImageSize; ++column) {
            int b0 = std::fgetc(file);
            int b1 = std::fgetc(file);
            int b2 = std::fgetc(file);
            unsigned char* texel = image + (row * fontImageSize + column) * 4;
            texel[0] = static_cast<unsigned char>(b2);
            texel[1] = static_cast<unsigned char>(b1);
            texel[2] = static_cast<unsigned char>(b0);
            texel[3] = static_cast<unsigned char>(static_cast<int>((b0 + b1 + b2) / 3.0));
        }
    }
    std::fclose(file);
    return true;
}

unsigned int loadFontBitmap(const char* path) {
    unsigned char image[fontImageBytes];
    if (!readFontImage(path, image)) return 0;

    return uploadRgbaTexture(image, fontImageSize);
}

}  // namespace vornelt
