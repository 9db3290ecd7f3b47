#include "TextPicture.h"

#include "TrueType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace nyx {
namespace {

// Larger compositions are drawn glyph by glyph instead.
constexpr int64_t kMaxComposedPixels = 1 << 20;

uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every glyph of every layer with its top-left corner relative to the
// first layer's pen.
template <typename Visit>
void ForEachPlacedGlyph(TrueTypeFace& face, const char16_t* text,
                        const std::vector<TextLayer>& layers, Visit visit) {
    for (const TextLayer& layer : layers)
        face.ForEachGlyph(text, [&](const Glyph& glyph, int64_t pen) {
            if (!glyph.coverage.empty())
                visit(layer, glyph, layer.dx + pen + glyph.left, int64_t(layer.dy) - glyph.top);
        });
}

// Per byte: out = add + out × keep / 255, saturated; as the library's
// blend of one colour at one alpha when add is the colour times the alpha
// and keep 255 minus the alpha. Plain byte arithmetic without branches, so
// that the loops run as vector code.
inline uint32_t Step(uint32_t in, uint32_t add, uint32_t keep) {
    uint32_t t = in * keep + 128u;
    t = (t + (t >> 8)) >> 8;
    uint32_t sum = add + t;
    return sum > 255u ? 255u : sum;
}

// Built for wider vectors too, chosen when the library is loaded.
[[gnu::target_clones("avx2", "default")]] void BlendRow(uint8_t* __restrict out,
                                                        const uint8_t* __restrict add,
                                                        const uint8_t* __restrict keep,
                                                        int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(Step(out[i], add[i], keep[i]));
}

[[gnu::target_clones("avx2", "default")]] void
BlendRowTwice(uint8_t* __restrict out, const uint8_t* __restrict firstAdd,
              const uint8_t* __restrict firstKeep, const uint8_t* __restrict add,
              const uint8_t* __restrict keep, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(Step(Step(out[i], firstAdd[i], firstKeep[i]), add[i], keep[i]));
}

// What the blends of all layers leave at one pixel. The last blend at a
// partial alpha is kept exact; the ones before it are composed into one
// (premultiplied colour and coverage, rounded once). A fully covering blend
// makes the pixel a constant, which later blends change exactly.
struct PixelComposition {
    enum Kind : uint8_t { kUntouched, kConstant, kBlended } kind = kUntouched;
    uint32_t colour = 0; // the constant, or the last blend's colour
    uint32_t alpha = 0;  // the last blend's alpha
    double before[3] = {0, 0, 0};
    double beforeCovered = 0;

    void Add(uint32_t c, uint32_t a) {
        if (a == 0)
            return;
        if (a == 255) {
            kind = kConstant;
            colour = c;
        } else if (kind == kConstant) {
            colour = Over(c, colour, a);
        } else {
            if (kind == kBlended) {
                double f = alpha / 255.0;
                for (int ch = 0; ch < 3; ++ch)
                    before[ch] = double(colour >> (8 * ch) & 0xFF) * f + before[ch] * (1 - f);
                beforeCovered = f + beforeCovered * (1 - f);
            }
            kind = kBlended;
            colour = c;
            alpha = a;
        }
    }

    static uint32_t Over(uint32_t c, uint32_t d, uint32_t a) {
        uint32_t out = 0;
        for (int ch = 0; ch < 3; ++ch)
            out |= (Mul255(c >> (8 * ch) & 0xFF, a) + Mul255(d >> (8 * ch) & 0xFF, 255 - a))
                   << (8 * ch);
        return out;
    }
};

} // namespace

TextPicture TextPicture::Compose(TrueTypeFace& face, const char16_t* text,
                                 const std::vector<TextLayer>& layers) {
    TextPicture picture;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    ForEachPlacedGlyph(face, text, layers,
                       [&](const TextLayer&, const Glyph& glyph, int64_t x, int64_t y) {
                           left = std::min(left, x);
                           top = std::min(top, y);
                           right = std::max(right, x + glyph.width);
                           bottom = std::max(bottom, y + glyph.height);
                       });
    if (left >= right || top >= bottom || (right - left) * (bottom - top) > kMaxComposedPixels)
        return picture;
    picture.m_left = int32_t(left);
    picture.m_top = int32_t(top);
    picture.m_width = int32_t(right - left);
    picture.m_height = int32_t(bottom - top);
    size_t pixels = size_t(picture.m_width) * picture.m_height;
    std::vector<PixelComposition> composed(pixels);
    ForEachPlacedGlyph(
        face, text, layers, [&](const TextLayer& layer, const Glyph& glyph, int64_t x, int64_t y) {
            for (int32_t gy = 0; gy < glyph.height; ++gy)
                for (int32_t gx = 0; gx < glyph.width; ++gx) {
                    size_t at = size_t(y - top + gy) * picture.m_width + size_t(x - left + gx);
                    composed[at].Add(
                        layer.colour & 0xFFFFFFu,
                        Mul255(glyph.coverage[size_t(gy) * glyph.pitch + gx], layer.colour >> 24));
                }
        });
    picture.m_add.assign(pixels * 4, 0);
    picture.m_keep.assign(pixels * 4, 255);
    picture.m_firstAdd.assign(pixels * 4, 0);
    picture.m_firstKeep.assign(pixels * 4, 255);
    bool twice = false;
    for (size_t i = 0; i < pixels; ++i) {
        const PixelComposition& p = composed[i];
        if (p.kind == PixelComposition::kUntouched)
            continue; // left exactly as it is, alpha included
        uint8_t* add = &picture.m_add[i * 4];
        uint8_t* keep = &picture.m_keep[i * 4];
        for (int ch = 0; ch < 3; ++ch) {
            uint32_t c = p.colour >> (8 * ch) & 0xFF;
            add[ch] = uint8_t(p.kind == PixelComposition::kConstant ? c : Mul255(c, p.alpha));
            keep[ch] = uint8_t(p.kind == PixelComposition::kConstant ? 0 : 255 - p.alpha);
        }
        add[3] = 255; // a blended pixel becomes opaque
        keep[3] = 0;
        if (p.kind != PixelComposition::kBlended || p.beforeCovered == 0)
            continue;
        twice = true;
        uint8_t firstKeep = uint8_t(std::lround((1 - p.beforeCovered) * 255));
        for (int ch = 0; ch < 3; ++ch) {
            picture.m_firstAdd[i * 4 + ch] = uint8_t(std::lround(p.before[ch]));
            picture.m_firstKeep[i * 4 + ch] = firstKeep;
        }
    }
    if (!twice) {
        picture.m_firstAdd.clear();
        picture.m_firstKeep.clear();
    }
    return picture;
}

Box TextPicture::BoxAt(int64_t x, int64_t y) const {
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    int64_t left = x + m_left, top = y + m_top;
    return Box{clamp(left), clamp(top), clamp(left + m_width), clamp(top + m_height)};
}

void TextPicture::Blend(const Target& target, const Box& clip, int64_t x, int64_t y) const {
    int64_t left = x + m_left, top = y + m_top;
    Box area = Intersect(Intersect(clip, Box{0, 0, target.width, target.height}), BoxAt(x, y));
    if (area.empty())
        return;
    const int32_t bytes = (area.right - area.left) * 4;
    for (int32_t row = area.top; row < area.bottom; ++row) {
        size_t from = (size_t(row - top) * m_width + size_t(area.left - left)) * 4;
        auto* out =
            reinterpret_cast<uint8_t*>(target.pixels + size_t(row) * target.stride + area.left);
        if (m_firstAdd.empty())
            BlendRow(out, m_add.data() + from, m_keep.data() + from, bytes);
        else
            BlendRowTwice(out, m_firstAdd.data() + from, m_firstKeep.data() + from,
                          m_add.data() + from, m_keep.data() + from, bytes);
    }
}

const TextPicture& TextPictureCache::Get(uintptr_t faceId, TrueTypeFace& face,
                                         const std::u16string& text,
                                         const std::vector<TextLayer>& layers) {
    std::string key(sizeof faceId + layers.size() * sizeof(TextLayer) + text.size() * 2, '\0');
    char* at = key.data();
    std::memcpy(at, &faceId, sizeof faceId);
    at += sizeof faceId;
    std::memcpy(at, layers.data(), layers.size() * sizeof(TextLayer));
    at += layers.size() * sizeof(TextLayer);
    std::memcpy(at, text.data(), text.size() * 2);
    // With the layer count at the end, no two compositions share a key.
    key.push_back(char(layers.size()));
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->picture;
    }
    m_entries.push_front(Entry{key, faceId, TextPicture::Compose(face, text.c_str(), layers)});
    m_index.emplace(std::move(key), m_entries.begin());
    m_bytes += m_entries.front().picture.Bytes();
    Evict();
    return m_entries.front().picture;
}

void TextPictureCache::Evict() {
    // The picture just made stays, even when it alone is over the budget.
    while (m_bytes > m_budget && m_entries.size() > 1) {
        m_bytes -= m_entries.back().picture.Bytes();
        m_index.erase(m_entries.back().key);
        m_entries.pop_back();
    }
}

void TextPictureCache::DropFace(uintptr_t faceId) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->faceId != faceId) {
            ++it;
            continue;
        }
        m_bytes -= it->picture.Bytes();
        m_index.erase(it->key);
        it = m_entries.erase(it);
    }
}

void TextPictureCache::Clear() {
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

} // namespace nyx
