/*
 * Encodes an RGBA picture as PNG bytes in memory with libpng, then writes them out. encodePng
 * points libpng's write callback at a std::string, so the whole file exists before any output
 * starts. writePng treats an empty result as failure. It then sends the bytes either to the
 * platform's file writer or to a raw write loop on standard output.
 */
#include "PngWriter.h"

#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <png.h>
#include <unistd.h>

namespace {

// The I/O pointer is the std::string that encodePng hands to png_set_write_fn; each chunk libpng
// produces is appended to it.
void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Nothing needs flushing, because the bytes only reach memory.
void flush(png_structp) {}

// write may accept fewer bytes than asked, so the loop continues from `done`. EINTR is retried,
// and a write of zero bytes is reported as EIO.
bool writeStdout(const std::string& bytes, std::string& why) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string encodePng(const RgbaPicture& picture) {
    std::string encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(png ? &png : nullptr, nullptr);
        return {};
    }
    // libpng reports its errors by a long jump back here.
    if (setjmp(png_jmpbuf(png))) {
        // Anything encoded so far is dropped; the empty result tells writePng that encoding
        // failed.
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &encoded, append, flush);
    // 8-bit RGBA matches the four bytes per pixel of RgbaPicture.
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, &picture.pixels[std::size_t(y) * picture.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

bool writePng(const std::string& path, const RgbaPicture& picture, std::string& why) {
    const std::string bytes = encodePng(picture);
    if (bytes.empty()) {
        why = "the picture cannot be encoded";
        return false;
    }
    // "-" is checked only after encoding succeeded, so a failed encode writes nothing to standard
    // output.
    if (path == "-")
        return writeStdout(bytes, why);
    return platform::WriteFileSafely(path, bytes, &why);
}
