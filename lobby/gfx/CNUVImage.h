#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CNUVWinGPage;
class NUVGfxPalette;

// Flags of CNUVImage::PutImage; the first matching mode wins, in the order
// run list, alpha map, alpha mask, then the copy modes.
enum PutImageFlags : std::uint32_t {
    kPutKeyColor = 0x001,   // leave out pixels equal to the key colour
    kPutMirror = 0x002,     // with kPutKeyColor: left to right
    kPutFlip = 0x004,       // with kPutKeyColor: top to bottom
    kPutShade = 0x040,      // with kPutKeyColor: half brightness outside the mask's key
    kPutAlphaMask = 0x100,  // blend through an 8-bit coverage mask with its own run list
    kPutBlend50 = 0x200,    // with kPutKeyColor: 50 % blend
    kPutCompressed = 0x400, // copy the opaque runs of the run list
    kPutAlphaMap = 0x800,   // picture bytes are coverage levels of the mask's key colour
    kPutAuto = 0x1000,      // kPutCompressed with a run list, else an opaque copy
};

// The largest pixel block a picture may hold; bigger requests fail like a
// failed allocation.
inline constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;

// A picture: format 8, 15, 16, 24 or 32, rows top to bottom without padding,
// a key colour in its own format, a user value, and optionally a
// transparency run list built by Compress.
class CNUVImage {
public:
    CNUVImage() = default;
    CNUVImage(const CNUVImage& image);
    CNUVImage& operator=(const CNUVImage& image);
    CNUVImage(CNUVImage&& image) noexcept;
    CNUVImage& operator=(CNUVImage&& image) noexcept;
    ~CNUVImage() = default;

    // Bytes per pixel of a format, 0 (and a log line) for an unknown one.
    static std::uint32_t GetFaktor(std::uint32_t format);

    // Frees what the picture held and allocates zero-filled pixels.
    bool Set(std::uint16_t width, std::uint16_t height, std::uint8_t format,
             std::uint32_t userValue = 0, std::uint32_t key = 0);
    void Reset();

    std::uint8_t GetFormat() const { return m_format; }
    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    std::uint32_t GetKey() const { return m_key; }
    void SetKey(std::uint32_t key) { m_key = key; }
    std::uint32_t GetUserValue() const { return m_userValue; }
    void SetUserValue(std::uint32_t value) { m_userValue = value; }

    std::uint8_t* GetData() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const std::uint8_t* GetData() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    std::size_t GetDataSize() const { return m_pixels.size(); }
    const std::uint8_t* GetCompressList() const { return m_list.empty() ? nullptr : m_list.data(); }
    std::uint32_t GetCompressListSize() const { return static_cast<std::uint32_t>(m_list.size()); }

    // The pixel in the picture's format (24 bits: 0x00RRGGBB). The caller
    // keeps the position inside the picture.
    std::uint32_t GetPixel(int column, int row) const;

    bool GetImage(const CNUVWinGPage* page, int x, int y);
    bool PutImage(CNUVWinGPage* page, int x, int y, std::uint32_t flags = kPutAuto,
                  CNUVImage* mask = nullptr);

    // Measures (build false) or builds the transparency run list; its size.
    std::uint32_t Compress(bool build);
    bool Convert(std::uint8_t format, const NUVGfxPalette* palette = nullptr);

private:
    struct Area;
    bool ClipTo(const CNUVWinGPage& page, int x, int y, Area& area) const;
    void PutCompressed(CNUVWinGPage& page, const Area& area) const;
    void PutCompressedAlpha(CNUVWinGPage* page, const Area& area, const CNUVImage* mask) const;
    void PutCompressedAlphaMask(CNUVWinGPage& page, const Area& area, const CNUVImage* mask) const;
    void PutOpaque(CNUVWinGPage& page, const Area& area) const;
    void PutKeyed(CNUVWinGPage& page, const Area& area, std::uint32_t flags) const;
    void PutShaded(CNUVWinGPage& page, const Area& area, std::uint32_t flags,
                   CNUVImage* mask) const;
    std::size_t MeasureList() const;

    std::uint8_t m_format = 0;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint32_t m_key = 0;
    std::uint32_t m_userValue = 0;
    std::vector<std::uint8_t> m_pixels;
    std::vector<std::uint8_t> m_list;
};
