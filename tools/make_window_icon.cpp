// Makes the window's icon, the data of its _NET_WM_ICON property, from the menu icons
// (packaging/icons/vornelt-*.png, made by tools/make_icons.sh), so that the icon a task
// bar or Alt-Tab shows for the running program is the menu entry's picture.
//
//   make_window_icon OUTPUT.h SIZES ICON.png...
//
// SIZES is a comma-separated list of sides (px), e.g. 16,32,48,64,128. Each size is made
// from the smallest of the given icons whose side is a whole multiple of it, each of its
// pixels the mean of the factor x factor block it covers (a box filter: the same icon at
// the same size every time, no resampling choices); a size that no icon divides is an
// error. Colours are averaged weighted by their alpha, so a transparent pixel's colour
// does not bleed into its neighbours.
//
// OUTPUT.h declares vornelt::windowIconData, the property's CARDINALs in the order of
// SIZES: for each size its width, its height, then its pixels row by row from the top,
// each 0xAARRGGBB (not premultiplied). They are unsigned long, the type Xlib takes for
// format-32 property data.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Image {
    std::string path;
    int side = 0;                    // px (the icons are square)
    std::vector<std::uint8_t> rgba;  // side * side pixels, R G B A, rows from the top
};

bool readIcon(const char* path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path) == 0) {
        std::fprintf(stderr, "make_window_icon: %s: %s\n", path, png.message);
        return false;
    }
    if (png.width != png.height || png.width == 0) {
        std::fprintf(stderr, "make_window_icon: %s is %u x %u, not square\n", path, png.width,
                     png.height);
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.path = path;
    image.side = static_cast<int>(png.width);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "make_window_icon: %s: %s\n", path, png.message);
        return false;
    }
    return true;
}

// The mean of each factor x factor block of the image, as 0xAARRGGBB, rounded to the
// nearest value.
std::vector<std::uint32_t> boxScale(const Image& image, int size) {
    const int factor = image.side / size;
    const std::uint64_t count = static_cast<std::uint64_t>(factor) * factor;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint64_t alpha = 0, red = 0, green = 0, blue = 0;  // sums; colours times alpha
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const std::size_t at =
                        4 * (static_cast<std::size_t>(y * factor + dy) * image.side +
                             static_cast<std::size_t>(x * factor + dx));
                    const std::uint64_t a = image.rgba[at + 3];
                    alpha += a;
                    red += image.rgba[at] * a;
                    green += image.rgba[at + 1] * a;
                    blue += image.rgba[at + 2] * a;
                }
            }
            auto mean = [alpha](std::uint64_t weighted) {
                return alpha == 0 ? 0u : static_cast<std::uint32_t>((weighted + alpha / 2) / alpha);
            };
            const auto a = static_cast<std::uint32_t>((alpha + count / 2) / count);
            pixels.push_back(a << 24 | mean(red) << 16 | mean(green) << 8 | mean(blue));
        }
    }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_window_icon OUTPUT.h SIZES ICON.png...\n");
        return 2;
    }
    std::vector<Image> icons(static_cast<std::size_t>(argc - 3));
    for (int i = 3; i < argc; ++i)
        if (!readIcon(argv[i], icons[static_cast<std::size_t>(i - 3)])) return 1;

    std::vector<std::uint32_t> data;
    std::string made;  // "16 px from ..., " for the header's comment
    const std::string sizes = argv[2];
    for (std::size_t start = 0; start <= sizes.size();) {
        std::size_t end = sizes.find(',', start);
        if (end == std::string::npos) end = sizes.size();
        const int size = std::atoi(sizes.substr(start, end - start).c_str());
        start = end + 1;
        const Image* source = nullptr;
        for (const Image& icon : icons)
            if (size > 0 && icon.side % size == 0 &&
                (source == nullptr || icon.side < source->side))
                source = &icon;
        if (source == nullptr) {
            std::fprintf(stderr, "make_window_icon: no icon's side is a multiple of \"%d\"\n",
                         size);
            return 1;
        }
        const std::vector<std::uint32_t> pixels = boxScale(*source, size);
        data.push_back(static_cast<std::uint32_t>(size));
        data.push_back(static_cast<std::uint32_t>(size));
        data.insert(data.end(), pixels.begin(), pixels.end());
        const std::string name = source->path.substr(source->path.find_last_of('/') + 1);
        made += "//   " + std::to_string(size) + " px from " + name + "\n";
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Made by tools/make_window_icon from the menu icons at build time; do not "
                 "edit.\n// The window's _NET_WM_ICON: width, height, then 0xAARRGGBB pixels, "
                 "for each size:\n%s#pragma once\n\nnamespace vornelt {\n\n"
                 "constexpr unsigned long windowIconData[] = {",
                 made.c_str());
    for (std::size_t i = 0; i < data.size(); ++i)
        std::fprintf(out, "%s0x%08x,", i % 8 == 0 ? "\n    " : " ", data[i]);
    std::fprintf(out, "\n};\n\n}  // namespace vornelt\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
