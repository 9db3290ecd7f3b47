#include "BmpMaker.h"

namespace gfxtest {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec) {
    std::vector<std::uint8_t> info;
    Put32(info, spec.headerSize);
    if (spec.headerSize == 12) {
        Put16(info, spec.width);
        Put16(info, spec.height);
        Put16(info, 1);
        Put16(info, spec.bitsPerPixel);
    } else {
        Put32(info, static_cast<std::uint32_t>(spec.width));
        Put32(info, static_cast<std::uint32_t>(spec.height));
        Put16(info, 1);
        Put16(info, spec.bitsPerPixel);
        Put32(info, spec.compression);
        for (int i = 0; i < 5; ++i)
            Put32(info, 0);
        info.resize(spec.headerSize, 0);
        for (std::size_t i = 0; i < spec.masks.size(); ++i) {
            if (spec.headerSize > 40)
                for (int b = 0; b < 4; ++b)
                    info[40 + i * 4 + b] = static_cast<std::uint8_t>(spec.masks[i] >> (8 * b));
        }
        if (spec.headerSize == 40)
            for (std::uint32_t mask : spec.masks)
                Put32(info, mask);
    }
    std::vector<std::uint8_t> pixels;
    for (const auto& row : spec.rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        while (pixels.size() % 4)
            pixels.push_back(0xEE); // padding the reader must skip
    }
    std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + spec.colorTable.size());
    std::vector<std::uint8_t> out{'B', 'M'};
    Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), spec.colorTable.begin(), spec.colorTable.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace gfxtest
