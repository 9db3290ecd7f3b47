#pragma once

#include "Raster.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace nyx {

class TrueTypeFace;

// One draw of a text, relative to the first draw of the same text.
struct TextLayer {
    int32_t dx = 0, dy = 0;
    uint32_t colour = 0;
};

// Consecutive draws of one text (an outlined name: four dark copies around
// it, then the name) composed once into a picture: per byte of a pixel, what
// is added and how much of the destination is kept, so that putting it down
// is byte arithmetic that the compiler vectorises. Where a pixel is blended
// more than once at a partial alpha, the last blend is applied exactly after
// the others composed into one, so that the result stays within one step of
// blending copy after copy.
class TextPicture {
public:
    // The draws of `text` with their colours, in order, as the glyph-by-glyph
    // drawing would blend them; the first draw's pen starts at (0, 0).
    static TextPicture Compose(TrueTypeFace& face, const char16_t* text,
                               const std::vector<TextLayer>& layers);

    // The pixels the picture covers with the first draw's pen at (x, y).
    Box BoxAt(int64_t x, int64_t y) const;
    // Puts the picture down with the first draw's pen at (x, y), clipped.
    void Blend(const Target& target, const Box& clip, int64_t x, int64_t y) const;

    // Nothing to put down: no glyph covers a pixel, or the composition was
    // too large to be worth keeping (draw such a text glyph by glyph).
    bool Empty() const { return m_width == 0; }
    size_t Bytes() const {
        return m_add.size() + m_keep.size() + m_firstAdd.size() + m_firstKeep.size();
    }

private:
    int32_t m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    // 4 bytes per pixel each, in the pixels' byte order; the first pair is
    // empty when no pixel needs it.
    std::vector<uint8_t> m_add, m_keep, m_firstAdd, m_firstKeep;
};

// Composed text pictures by face, text and layers, up to a byte budget;
// the least recently used go first.
class TextPictureCache {
public:
    explicit TextPictureCache(size_t budget) : m_budget(budget) {}

    const TextPicture& Get(uintptr_t faceId, TrueTypeFace& face, const std::u16string& text,
                           const std::vector<TextLayer>& layers);
    // Forgets the pictures of a face that is freed.
    void DropFace(uintptr_t faceId);
    void Clear();

    size_t Bytes() const { return m_bytes; }
    size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        std::string key;
        uintptr_t faceId;
        TextPicture picture;
    };
    void Evict();

    size_t m_budget;
    size_t m_bytes = 0;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace nyx
