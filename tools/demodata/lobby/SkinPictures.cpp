// Writes the pictures and sounds of the demo skin "morvex" into one folder:
// BMP (24 bits, bottom-up), GIF (with and without a transparent colour),
// JPEG and WAV. Everything is drawn from code, so the output is the same on
// every build; the layout numbers match data/lobby/skins/morvex/morvex.skn.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gif_lib.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

// One 8-bit colour without alpha; transparency in the GIFs comes from a palette index, not from
// this type.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t) {
    // Linear blend per channel, rounded: 0 and 255 at t = 0.5 give 128. Every caller passes t in
    // [0, 1].
    auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A true-colour canvas for the BMP and JPEG pictures.
struct Canvas {
    int width, height;
    std::vector<Rgb> pixels;
    Canvas(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    // Writes outside the canvas are dropped, so fill, bevel and the drawing code may pass shapes
    // that overhang the edges.
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[std::size_t(y) * width + x] = c;
    }
    void fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }
    // Raised (or, with sunken, pressed-in) frame of one pixel.
    void bevel(int x, int y, int w, int h, Rgb light, Rgb dark, bool sunken = false) {
        // Top and left edges take tl, bottom and right take br, and sunken swaps them so the light
        // falls on the lower right. The column loop runs last, so in a raised frame the top-right
        // corner ends dark and the bottom-left light.
        Rgb tl = sunken ? dark : light, br = sunken ? light : dark;
        for (int i = x; i < x + w; ++i) {
            set(i, y, tl);
            set(i, y + h - 1, br);
        }
        for (int j = y; j < y + h; ++j) {
            set(x, j, tl);
            set(x + w - 1, j, br);
        }
    }
    void verticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
        for (int j = 0; j < h; ++j)
            fill(x, y + j, w, 1, mix(top, bottom, h > 1 ? double(j) / (h - 1) : 0.0));
    }
};

// An indexed canvas for the GIF pictures.
struct Indexed {
    int width, height;
    std::vector<std::uint8_t> pixels;
    // Left empty by the constructor. Each Indexed picture below fills it before writing, and pixel
    // values are indexes into it.
    std::vector<Rgb> palette;
    Indexed(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    void set(int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[std::size_t(y) * width + x] = c;
    }
    std::uint8_t get(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    void fill(int x, int y, int w, int h, std::uint8_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }
};

// 5 × 7 glyphs, one string per row, for the logo and the button symbols.
const char* glyph(char c) {
    // Each glyph is 35 characters read in rows of five, with 'X' for a lit cell. Any character not
    // listed, such as a space, gives a blank glyph.
    switch (c) {
    case 'M':
        return "X...XXX.XXX.X.XX...XX...XX...XX...X";
    case 'O':
        return ".XXX.X...XX...XX...XX...XX...X.XXX.";
    case 'R':
        return "XXXX.X...XX...XXXXX.X.X..X..X.X...X";
    case 'V':
        return "X...XX...XX...XX...XX...X.X.X...X..";
    case 'E':
        return "XXXXXX....X....XXXX.X....X....XXXXX";
    case 'X':
        return "X...XX...X.X.X...X...X.X.X...XX...X";
    case '?':
        return ".XXX.X...X....X...X...X.......X....";
    case '_':
        return "..............................XXXXX";
    case 'x':
        return ".....X...X.X.X...X...X.X.X...X.....";
    default:
        return "...................................";
    }
}

template <typename Set> void drawGlyph(char c, int x, int y, int scale, Set set) {
    const char* rows = glyph(c);
    // Cell i sits at column i % 5 and row i / 5 and is drawn as a scale × scale block. Set is any
    // callable taking (x, y), so the same code draws into Canvas and Indexed pictures.
    int cells = int(std::strlen(rows));
    for (int i = 0; i < cells && i < 35; ++i)
        if (rows[i] == 'X')
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    set(x + (i % 5) * scale + dx, y + (i / 5) * scale + dy);
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Returns false if the file cannot be opened, if fewer bytes are written than given, or if
    // closing fails. Once opened, the file is closed in every case.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// 24-bit BMP, stored bottom-up with rows padded to four bytes.
bool writeBmp(const std::filesystem::path& path, const Canvas& c) {
    // Rounds three bytes per pixel up to a multiple of four: width 22 gives 66, and (66 + 3) & ~3
    // = 68, so two zero bytes pad each row.
    int stride = (c.width * 3 + 3) & ~3;
    std::uint32_t dataSize = std::uint32_t(stride) * c.height;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The 14-byte file header and the 40-byte info block come before the pixels, hence the offset
    // 54 and the size 54 + dataSize.
    put32(out, 54 + dataSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, std::uint32_t(c.width));
    put32(out, std::uint32_t(c.height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, dataSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            Rgb p = c.pixels[std::size_t(y) * c.width + x];
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (int pad = c.width * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return writeFile(path, out);
}

bool writeJpeg(const std::filesystem::path& path, const Canvas& c, int quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // With the standard error manager, a libjpeg failure ends the program instead of returning
    // false from here.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    // Size, component count and colour space are set before jpeg_set_defaults, which takes its
    // settings from in_color_space.
    info.image_width = JDIMENSION(c.width);
    info.image_height = JDIMENSION(c.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(c.width) * 3);
    // Each jpeg_write_scanlines call advances next_scanline, so rows are fed top to bottom, each
    // repacked into an R, G, B buffer.
    while (info.next_scanline < info.image_height) {
        const Rgb* src = &c.pixels[std::size_t(info.next_scanline) * c.width];
        for (int x = 0; x < c.width; ++x) {
            row[x * 3] = src[x].r;
            row[x * 3 + 1] = src[x].g;
            row[x * 3 + 2] = src[x].b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the remaining data into f, which is closed only after the compressor is
    // destroyed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

// GIF through giflib's encoder; transparent < 0 writes no graphic control
// extension at all.
bool writeGif(const std::filesystem::path& path, const Indexed& img, int transparent) {
    // Picks the smallest bit depth, at least 1, whose 2^bits entries hold the palette, since a GIF
    // colour table has a power-of-two size. The 67-colour sea palette gives 7 bits and 128
    // entries; the 4-colour lock palette gives 2 bits.
    int bits = 1;
    while ((1 << bits) < int(img.palette.size()))
        ++bits;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    for (int i = 0; i < (1 << bits); ++i) {
        // Entries past the end of the palette are black.
        Rgb c = i < int(img.palette.size()) ? img.palette[i] : Rgb{};
        map->Colors[i] = {c.r, c.g, c.b};
    }
    bool ok = EGifPutScreenDesc(gif, img.width, img.height, bits, 0, map) == GIF_OK;
    // The extension names one palette index as transparent; main passes 0 for the lock, logo and
    // shape pictures and -1 for the sea frames.
    if (ok && transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    // One image covering the whole screen, not interlaced, using the global colour table.
    ok = ok && EGifPutImageDesc(gif, 0, 0, img.width, img.height, false, nullptr) == GIF_OK;
    // Stops at the first failed line; the file is still closed and the map freed below.
    for (int y = 0; ok && y < img.height; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(&img.pixels[std::size_t(y) * img.width]),
                         img.width) == GIF_OK;
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

// 16-bit mono PCM at 22050 Hz.
bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    // Two bytes per sample. The RIFF size counts everything after its own field: the remaining 36
    // header bytes plus the data.
    std::uint32_t data = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    put32(out, 36 + data);
    tag("WAVE");
    tag("fmt ");
    put32(out, 16);
    // Format tag 1, one channel, then byte rate 22050 × 2 and block align 2, which follow from a
    // single 16-bit channel.
    put16(out, 1);
    put16(out, 1);
    put32(out, 22050);
    put32(out, 22050 * 2);
    put16(out, 2);
    put16(out, 16);
    tag("data");
    put32(out, data);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    return writeFile(path, out);
}

std::vector<std::int16_t> tone(std::initializer_list<double> freqs, double seconds, double decay) {
    const double rate = 22050.0, pi = 3.14159265358979;
    std::vector<std::int16_t> out;
    // Splits the duration evenly over the notes and plays them in turn. t restarts for each note,
    // so each starts at 0.4 of full scale and decays on its own. For the message sound, 0.3 s over
    // two notes gives 0.15 s, int(3307.5) = 3307 samples each, ending at exp(−0.15 × 8) ≈ 0.30 of
    // the start.
    double part = seconds / freqs.size();
    for (double f : freqs)
        for (int i = 0; i < int(part * rate); ++i) {
            double t = i / rate;
            double v = std::sin(2 * pi * f * t) * std::exp(-t * decay) * 0.4;
            out.push_back(std::int16_t(std::lround(v * 32767)));
        }
    return out;
}

// Colours of the skin.
const Rgb kDeep{14, 30, 48}, kPanel{9, 20, 33}, kBar{22, 54, 80}, kLight{86, 140, 170},
    kDark{4, 10, 18}, kGold{232, 184, 72}, kHeader{36, 78, 108};

// Layers are painted in order, each over the last: full gradient, title bar, gold rule, panels,
// scroll track and compass.
Canvas background() {
    Canvas c(640, 480);
    c.verticalGradient(0, 0, 640, 480, Rgb{26, 52, 76}, kDeep);
    c.verticalGradient(0, 0, 640, 28, Rgb{40, 86, 118}, kBar);
    c.fill(0, 28, 640, 1, kGold);
    // Sunken panels behind the chat, the input line, the information panel
    // and the three lists; the list panels carry their header bars.
    struct Box {
        int x, y, w, h;
        bool header;
    } boxes[] = {{10, 34, 404, 274, false}, {10, 310, 404, 24, false},  {10, 338, 404, 134, false},
                 {422, 34, 208, 104, true}, {422, 142, 208, 154, true}, {422, 300, 208, 114, true}};
    // Interior first, then the sunken one-pixel frame, then the 18-pixel header bar two pixels in,
    // so it sits inside the frame.
    for (const Box& b : boxes) {
        c.fill(b.x + 1, b.y + 1, b.w - 2, b.h - 2, kPanel);
        c.bevel(b.x, b.y, b.w, b.h, kLight, kDark, true);
        if (b.header)
            c.verticalGradient(b.x + 2, b.y + 2, b.w - 4, 18, kHeader, kBar);
    }
    // The track of the chat's scroll bar, along the chat's right edge: the
    // bar draws only its arrows and thumb over it.
    c.fill(396, 36, 16, 254, Rgb{18, 44, 66});
    // A dark left edge and a light right edge make the 16-pixel track look sunken.
    c.fill(396, 36, 1, 254, kDark);
    c.fill(411, 36, 1, 254, kLight);
    // Faint compass rose behind the chat text.
    for (int a = 0; a < 360; a += 2) {
        double r = a * 3.14159265358979 / 180;
        for (int d = 60; d < 100; ++d)
            c.set(212 + int(std::lround(std::cos(r) * d)), 170 + int(std::lround(std::sin(r) * d)),
                  Rgb{16, 34, 52});
    }
    for (int d = -110; d <= 110; ++d) {
        c.set(212 + d, 170, Rgb{16, 34, 52});
        c.set(212, 170 + d, Rgb{16, 34, 52});
    }
    return c;
}

// Caption buttons are light (their captions are drawn in black); symbol
// buttons are blue with a white symbol.
Canvas button(int w, int h, int state, const char* symbol = nullptr) {
    Rgb top, bottom;
    // state 0 is normal, 1 hover and 2 pressed. Pressed buttons, both blue and light, put the
    // darker colour on top, the reverse of the other states, and also get a sunken frame.
    if (symbol) {
        top = state == 2 ? Rgb{20, 50, 74} : state == 1 ? Rgb{70, 130, 168} : Rgb{50, 104, 140};
        bottom = state == 2 ? Rgb{36, 80, 110} : state == 1 ? Rgb{36, 84, 118} : Rgb{24, 60, 88};
    } else {
        top = state == 2 ? Rgb{196, 160, 92} : state == 1 ? Rgb{255, 236, 184} : Rgb{240, 220, 168};
        bottom = state == 2   ? Rgb{232, 208, 150}
                 : state == 1 ? Rgb{226, 190, 110}
                              : Rgb{204, 168, 96};
    }
    Canvas c(w, h);
    c.verticalGradient(0, 0, w, h, top, bottom);
    c.bevel(0, 0, w, h, state == 1 ? Rgb{255, 250, 230} : kLight, kDark, state == 2);
    if (symbol) {
        // Glyphs are doubled for heights of 16 pixels and up. A 22 × 18 button gets a 10 × 14
        // glyph at (6, 2), moved one pixel right and down when pressed.
        int scale = h >= 16 ? 2 : 1;
        int gx = (w - 5 * scale) / 2 + (state == 2), gy = (h - 7 * scale) / 2 + (state == 2);
        drawGlyph(symbol[0], gx, gy, scale, [&](int x, int y) { c.set(x, y, Rgb{240, 240, 240}); });
    }
    return c;
}

Canvas header(int w, int state) {
    Canvas c(w, 18);
    // Hover gives the brightest top, and pressed gives a darker top with a sunken frame.
    Rgb top = state == 1   ? Rgb{255, 240, 200}
              : state == 2 ? Rgb{200, 170, 110}
                           : Rgb{236, 218, 170};
    Rgb bottom = state == 2 ? Rgb{226, 204, 150} : Rgb{196, 164, 100};
    c.verticalGradient(0, 0, w, 18, top, bottom);
    c.bevel(0, 0, w, 18, Rgb{255, 250, 230}, kDark, state == 2);
    return c;
}

// Arrow buttons and thumb parts of the scroll bars, 16 pixels wide.
Canvas arrow(bool up, int state) {
    // The blank " " symbol gives the blue symbol look with no glyph, and the triangle is drawn
    // over it.
    Canvas c = button(16, 16, state, " ");
    for (int row = 0; row < 5; ++row) {
        // Row r is 2r + 1 pixels wide starting at 7 − r, so the five rows form a triangle centred
        // on x = 7. Its tip is at y = 5 for up and y = 10 for down, and pressing shifts it one
        // pixel.
        int y = up ? 5 + row : 10 - row;
        c.fill(8 - row - 1 + (state == 2), y + (state == 2), row * 2 + 1, 1, Rgb{240, 240, 240});
    }
    return c;
}

Canvas thumb(int part) {
    // Part 0 is the 4-pixel top cap, 1 the 8-pixel middle and 2 the 4-pixel bottom cap, as the
    // thumb files in main are named.
    int h = part == 1 ? 8 : 4;
    Canvas c(16, h);
    for (int x = 0; x < 16; ++x)
        c.fill(x, 0, 1, h, mix(Rgb{96, 150, 180}, Rgb{40, 90, 122}, x / 15.0));
    c.fill(0, 0, 1, h, kLight);
    c.fill(15, 0, 1, h, kDark);
    // Only the caps close the frame on their outer edge, and only the middle carries the dark
    // 6-pixel line at y = 3.
    if (part == 0)
        c.fill(0, 0, 16, 1, kLight);
    if (part == 2)
        c.fill(0, h - 1, 16, 1, kDark);
    if (part == 1)
        c.fill(5, 3, 6, 1, kDark);
    return c;
}

// Padlock of the chat's scroll lock button: open shackle when unlocked.
// Index 0 is the transparent colour.
Indexed lock(bool locked, int state) {
    Indexed img(16, 16, 0);
    Rgb body = state == 1 ? Rgb{255, 214, 110} : state == 2 ? Rgb{180, 130, 40} : kGold;
    // Magenta at index 0 fills the background, and main passes 0 to writeGif for these. Index 1 is
    // the body, 2 the keyhole and 3 the shackle.
    img.palette = {Rgb{255, 0, 255}, body, Rgb{60, 40, 10}, Rgb{210, 210, 220}};
    img.fill(3, 7, 10, 8, 1);
    img.fill(7, 9, 2, 3, 2);
    // Locked, the shackle spans y = 2 to 6 on both posts. Open, it is raised to y = 0, the right
    // post shows only at y = 5 and 6, and a single pixel is added at (12, 0).
    int shackleTop = locked ? 2 : 0;
    for (int y = shackleTop; y < 7; ++y) {
        img.set(4, y, 3);
        if (locked || y > 4)
            img.set(11, y, 3);
    }
    img.fill(5, shackleTop, 6, 1, 3);
    if (!locked)
        img.fill(12, 0, 1, 1, 3);
    return img;
}

// "MORVEX" in gold on a transparent background, with a dark shadow.
Indexed logo() {
    // Six letters at a 12-pixel pitch, each 10 pixels wide at scale 2, plus 2 pixels for the
    // shadow offset: 74 × 16.
    Indexed img(6 * 12 + 2, 16, 0);
    img.palette = {Rgb{255, 0, 255}, kGold, Rgb{0, 0, 0}, Rgb{255, 240, 200}};
    const char* text = "MORVEX";
    // Pass 0 draws the black shadow offset by (2, 2), and pass 1 draws the letters over it. y < 6
    // covers the top three glyph rows at scale 2, which are drawn light; the rest is gold.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; text[i]; ++i)
            drawGlyph(text[i], i * 12 + (pass == 0 ? 2 : 0), pass == 0 ? 2 : 0, 2,
                      [&](int x, int y) { img.set(x, y, pass == 0 ? 2 : (y < 6 ? 3 : 1)); });
    return img;
}

// The window shape: rounded corners, cut out in the transparent colour.
Indexed shape() {
    // Starts fully opaque with index 1 and cuts each corner back to transparent index 0.
    Indexed img(640, 480, 1);
    img.palette = {Rgb{255, 0, 255}, Rgb{0, 0, 0}};
    const int r = 14;
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x) {
            // dx and dy run from the pixel centre to (14, 14). Pixel (0, 0) is 13.5 away on each
            // axis, 364.5 > 196, so it is cut; (4, 4) gives 180.5 and stays. Each cut is mirrored
            // into the other three corners.
            double dx = r - x - 0.5, dy = r - y - 0.5;
            if (dx * dx + dy * dy > double(r * r)) {
                img.set(x, y, 0);
                img.set(639 - x, y, 0);
                img.set(x, 479 - y, 0);
                img.set(639 - x, 479 - y, 0);
            }
        }
    return img;
}

// One frame of the information panel's animation: a ship on the waves. It
// covers the panel's sunken box inside its border (drawn 16 pixels left of
// the panel's x).
Indexed seaFrame(int frame, int frames) {
    const int w = 402, h = 132;
    Indexed img(w, h);
    for (int i = 0; i < 32; ++i)
        img.palette.push_back(mix(Rgb{18, 40, 70}, Rgb{120, 170, 200}, i / 31.0)); // sky
    for (int i = 0; i < 32; ++i)
        img.palette.push_back(mix(Rgb{10, 60, 90}, Rgb{4, 20, 36}, i / 31.0)); // sea
    img.palette.push_back(Rgb{240, 240, 230});                                 // 64 foam and sails
    img.palette.push_back(Rgb{90, 50, 24});                                    // 65 hull
    img.palette.push_back(kGold);                                              // 66 sun
    // phase goes once round the circle over all frames, so the frame after the last would equal
    // the first and the animation loops without a jump.
    const double pi = 3.14159265358979, phase = 2 * pi * frame / frames;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, std::uint8_t(std::min(31, y * 32 / 80)));
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x)
            if ((x - 11) * (x - 11) + (y - 11) * (y - 11) < 100)
                img.set(300 + x, 24 + y, 66);
    for (int x = 0; x < w; ++x) {
        // Two sines move in opposite directions as phase grows and keep the surface between 74 and
        // 86. Below it the sea darkens over 52 rows, and the top pixel of each column is foam.
        double wave = 80 + 4 * std::sin(x / 18.0 - phase) + 2 * std::sin(x / 7.0 + 2 * phase);
        int top = int(std::lround(wave));
        for (int y = top; y < h; ++y)
            img.set(x, y, std::uint8_t(32 + std::min(31, (y - top) * 32 / 52)));
        img.set(x, top, 64);
    }
    // The ship bobs up to 2 pixels with the frame. The hull narrows by two pixels per row going
    // down, then the mast and a sail on each side are drawn.
    int bob = int(std::lround(2 * std::sin(phase)));
    int sx = 150, sy = 78 + bob;
    for (int row = 0; row < 8; ++row)
        img.fill(sx - 30 + row, sy - 8 + row, 60 - 2 * row, 1, 65);
    img.fill(sx - 1, sy - 48, 2, 40, 65);
    for (int row = 0; row < 34; ++row)
        img.fill(sx + 2, sy - 46 + row, row * 26 / 34, 1, 64);
    for (int row = 0; row < 26; ++row)
        img.fill(sx - 3 - row * 18 / 26, sy - 38 + row, row * 18 / 26, 1, 64);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    // A failure here is only noted in ec; the first write into the folder then fails and the run
    // reports it.
    std::filesystem::create_directories(out, ec);
    // "ok && write" stops at the first failure, so later pictures are not even built.
    bool ok = writeJpeg(out / "back.jpg", background(), 90);

    // Suffixes for the normal, hover and pressed states, in the order of button's state 0, 1 and
    // 2.
    const char* states[] = {"", "_over", "_down"};
    for (int s = 0; s < 3; ++s) {
        std::string suffix = states[s];
        ok = ok && writeBmp(out / ("button" + suffix + ".bmp"), button(66, 22, s));
        ok = ok && writeBmp(out / ("help" + suffix + ".bmp"), button(22, 18, s, "?"));
        ok = ok && writeBmp(out / ("min" + suffix + ".bmp"), button(22, 18, s, "_"));
        ok = ok && writeBmp(out / ("close" + suffix + ".bmp"), button(22, 18, s, "x"));
        ok = ok && writeBmp(out / ("up" + suffix + ".bmp"), arrow(true, s));
        ok = ok && writeBmp(out / ("down" + suffix + ".bmp"), arrow(false, s));
        ok = ok && writeGif(out / ("lock" + suffix + ".gif"), lock(true, s), 0);
        ok = ok && writeGif(out / ("unlock" + suffix + ".gif"), lock(false, s), 0);
        for (int width : {80, 108, 125, 63})
            ok = ok && writeBmp(out / ("header" + std::to_string(width) + suffix + ".bmp"),
                                header(width, s));
    }
    ok = ok && writeBmp(out / "thumb_top.bmp", thumb(0));
    ok = ok && writeBmp(out / "thumb_middle.bmp", thumb(1));
    ok = ok && writeBmp(out / "thumb_bottom.bmp", thumb(2));
    ok = ok && writeGif(out / "logo.gif", logo(), 0);
    ok = ok && writeGif(out / "shape.gif", shape(), 0);
    const int frames = 8;
    for (int f = 0; f < frames; ++f)
        ok =
            ok && writeGif(out / ("sea" + std::to_string(f + 1) + ".gif"), seaFrame(f, frames), -1);
    // The click is int(0.05 × 22050) = 1102 samples of 1400 Hz decaying to exp(−3) ≈ 0.05 of its
    // start.
    ok = ok && writeWav(out / "click.wav", tone({1400.0}, 0.05, 60));
    ok = ok && writeWav(out / "message.wav", tone({880.0, 1320.0}, 0.3, 8));
    // A write failure exits with 1, while a wrong argument count exits with 2 above.
    if (!ok) {
        std::fprintf(stderr, "could not write the skin pictures into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
