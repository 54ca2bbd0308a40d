/*
 * Decodes an image file into one row-by-row pixel array, paints on it and encodes it as a PNG.
 * fillRect paints through set, which does the clipping for both, and the PNG is complete in memory
 * before the output file is replaced.
 */
#include "picture.h"

#include "files/outputFile.h"

#include <stb/stb_image.h>

// The tests' support library carries its own copy of the writer; this one stays private to
// this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
constexpr int channels = 4; // RGBA, 8 bits each
} // namespace

Picture::Picture(int width, int height, Rgba fill)
    : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

Picture Picture::load(const std::string& path) {
    int width = 0, height = 0, inFile = 0;
    // Asking for four channels expands grey or RGB files too, so the copy below can step four
    // bytes a texel.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &inFile, channels);
    if (data == nullptr) {
        return Picture();
    }
    Picture picture(width, height, Rgba());
    for (size_t i = 0; i < picture.px.size(); ++i) {
        const unsigned char* texel = data + i * channels;
        picture.px[i] = {texel[0], texel[1], texel[2], texel[3]};
    }
    stbi_image_free(data);
    return picture;
}

std::string Picture::writePng(const OutputFile& file) const {
    std::string png;
    const auto append = [](void* into, void* data, int size) {
        static_cast<std::string*>(into)->append(static_cast<const char*>(data), size);
    };
    // The pixels are read as raw bytes, so Rgba must stay four bytes, in r, g, b, a order.
    if (stbi_write_png_to_func(append, &png, w, h, channels, px.data(), w * channels) == 0) {
        return file.path() + ": the picture cannot be encoded as a PNG";
    }
    return file.replace(png);
}

void Picture::set(int x, int y, Rgba colour) {
    // Unchecked, x = -1, y = 1 in a picture 10 wide would give index 9, the end of the row above.
    if (x >= 0 && y >= 0 && x < w && y < h) {
        px[index(x, y)] = colour;
    }
}

void Picture::fillRect(int x, int y, int width, int height, Rgba colour) {
    // A zero or negative width or height paints nothing.
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            set(column, row, colour);
        }
    }
}
