#pragma once

#include <array>
#include <cstdint>
#include <memory>

// A 256-colour palette: red, green and blue bytes per entry, black when
// created. A palette that was moved from has no storage any more; its
// operations then log and answer 0.
class NUVGfxPalette {
public:
    static constexpr int kEntries = 256;

    NUVGfxPalette();
    NUVGfxPalette(const NUVGfxPalette& other);
    NUVGfxPalette& operator=(const NUVGfxPalette& other);
    NUVGfxPalette(NUVGfxPalette&&) noexcept = default;
    NUVGfxPalette& operator=(NUVGfxPalette&&) noexcept = default;

    bool SetColor(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::uint8_t GetRed(std::uint8_t index) const;
    std::uint8_t GetGreen(std::uint8_t index) const;
    std::uint8_t GetBlue(std::uint8_t index) const;

private:
    using Entries = std::array<std::uint8_t, kEntries * 3>;
    std::unique_ptr<Entries> m_entries;
};
