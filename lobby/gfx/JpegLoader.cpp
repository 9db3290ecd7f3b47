/*
 * Decodes JPEG data from a file or from memory into a 15-bit picture with libjpeg. Each public
 * loader hands Run a small function that attaches its source to the decoder. Run keeps all decoder
 * state in one JpegJob in its own frame and lets Decode do the work. It then releases the decoder
 * whether decoding finished or jumped out on an error. Decode checks the header's size before
 * anything is allocated and packs each scanline into the picture as it is read.
 */
#include "gfx/JpegLoader.h"

#include "gfx/PictureFile.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// libjpeg's standard error manager whose error exit prints the message and
// jumps back to the loader instead of ending the program.
struct ErrorManager {
    // Must stay the first member: ErrorExit turns libjpeg's pointer to it back into the whole
    // ErrorManager.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    // Lands in Decode's setjmp with the value 1, so Decode returns false.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->back, 1);
}

// Everything that must survive a jump out of the decoder: it lives in the
// caller's frame, so no destructor is skipped.
struct JpegJob {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    std::unique_ptr<CNUVImage> picture;
    // Set only once jpeg_create_decompress has returned; it tells Run whether
    // jpeg_destroy_decompress is needed.
    bool created = false;
};

using SourceSetup = void (*)(j_decompress_ptr, void* source);

// Runs the decoder; nothing here owns anything, since libjpeg may jump out
// at any call.
bool Decode(JpegJob& job, SourceSetup setup, void* source) {
    job.info.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = ErrorExit;
    // Reached a second time, with a non-zero value, when ErrorExit jumps back.
    if (setjmp(job.error.back))
        return false;
    jpeg_create_decompress(&job.info);
    job.created = true;
    setup(&job.info, source);
    jpeg_read_header(&job.info, TRUE);
    // Sizes above 0xFFFF could not pass the 16-bit casts given to Set. The pixel count is formed
    // in 64 bits so that, for example, 65535 x 65535 cannot wrap before the comparison.
    if (job.info.image_width == 0 || job.info.image_height == 0 || job.info.image_width > 0xFFFF ||
        job.info.image_height > 0xFFFF ||
        std::uint64_t{job.info.image_width} * job.info.image_height > kMaxPicturePixels)
        return false;
    // Grey pictures are widened to red, green and blue by the decoder.
    if (job.info.jpeg_color_space == JCS_GRAYSCALE)
        job.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job.info);
    // A picture that still lacks three samples per pixel after the grey widening, such as a
    // four-channel one, is refused.
    if (job.info.output_components != 3)
        return false;
    JDIMENSION samples = job.info.output_width * job.info.output_components;
    // The row buffer comes from the decoder's own image pool and goes away with the decoder.
    JSAMPARRAY row = (*job.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.info),
                                                   JPOOL_IMAGE, samples, 1);
    job.picture = std::make_unique<CNUVImage>();
    if (!job.picture->Set(static_cast<std::uint16_t>(job.info.output_width),
                          static_cast<std::uint16_t>(job.info.output_height), 15))
        return false;
    std::uint8_t* out = job.picture->GetData();
    const std::size_t pixelsPerRow = samples / 3;
    while (job.info.output_scanline < job.info.output_height) {
        std::size_t y = job.info.output_scanline;
        if (jpeg_read_scanlines(&job.info, row, 1) != 1)
            return false;
        const JSAMPLE* s = row[0];
        // Picture rows are packed width * 2 bytes apart.
        std::uint8_t* d = out + y * pixelsPerRow * 2;
        for (std::size_t x = 0; x < pixelsPerRow; ++x, s += 3, d += 2) {
            // Keeps the top five bits of each sample. Red 255, green 128 and blue 0 give 31 << 10
            // | 16 << 5 = 0x7E00, stored low byte first as 0x00, 0x7E.
            unsigned pixel = (s[0] >> 3) << 10 | (s[1] >> 3) << 5 | s[2] >> 3;
            d[0] = static_cast<std::uint8_t>(pixel);
            d[1] = static_cast<std::uint8_t>(pixel >> 8);
        }
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

std::unique_ptr<CNUVImage> Run(SourceSetup setup, void* source) {
    JpegJob job;
    bool ok = Decode(job, setup, source);
    if (job.created)
        jpeg_destroy_decompress(&job.info);
    // A picture filled partly before a failure is dropped with the job.
    return ok ? std::move(job.picture) : nullptr;
}

} // namespace

std::unique_ptr<CNUVImage> loadJpeg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "can't open %s\n", path.c_str());
        return nullptr;
    }
    auto picture = Run(
        [](j_decompress_ptr info, void* f) { jpeg_stdio_src(info, static_cast<std::FILE*>(f)); },
        file);
    // The file is closed after Run on success and failure alike.
    std::fclose(file);
    return picture;
}

std::unique_ptr<CNUVImage> loadJpegFromMemory(std::span<const std::uint8_t> bytes) {
    // A local copy that the captureless lambda reaches through the void pointer; it lives for the
    // whole Run call.
    std::span<const std::uint8_t> view = bytes;
    return Run(
        [](j_decompress_ptr info, void* source) {
            auto* span = static_cast<std::span<const std::uint8_t>*>(source);
            jpeg_mem_src(info, const_cast<unsigned char*>(span->data()),
                         static_cast<unsigned long>(span->size()));
        },
        &view);
}
