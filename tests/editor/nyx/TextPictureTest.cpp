// Composed text pictures and their cache, on a real font.
#include "TextPicture.h"

#include "TrueType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class TextPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&m_freetype), 0);
        nyx::TrueTypeFont font;
        ASSERT_TRUE(nyx::ResolveFont("Arial", 0, font));
        m_face = nyx::TrueTypeFace::Create(m_freetype, font, 16, 16, 2);
        ASSERT_NE(m_face, nullptr);
    }
    void TearDown() override {
        m_face.reset();
        FT_Done_FreeType(m_freetype);
    }

    // A background of every grey level, column by column.
    static std::vector<uint32_t> Greys(int32_t width, int32_t height) {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels.push_back(0xFF000000u | 0x010101u * uint32_t((x * 7 + y * 3) & 0xFF));
        return pixels;
    }

    FT_Library m_freetype = nullptr;
    std::unique_ptr<nyx::TrueTypeFace> m_face;
};

// One draw of a text (a production count) composed into a picture comes out
// exactly as drawn glyph by glyph, clipped alike.
TEST_F(TextPictureTest, OneDrawMatchesGlyphByGlyphExactly) {
    constexpr int32_t kWidth = 80, kHeight = 30;
    std::vector<uint32_t> direct = Greys(kWidth, kHeight), composed = direct;
    const nyx::Box clip{0, 0, 27, kHeight}; // cuts through the text
    const uint32_t colour = 0xC0FFE288u;
    m_face->Draw(nyx::Target{direct.data(), kWidth, kHeight, kWidth}, clip, u"L\u00fcbeck 12", 4,
                 20, colour);
    nyx::TextPicture picture =
        nyx::TextPicture::Compose(*m_face, u"L\u00fcbeck 12", {nyx::TextLayer{0, 0, colour}});
    ASSERT_FALSE(picture.Empty());
    picture.Blend(nyx::Target{composed.data(), kWidth, kHeight, kWidth}, clip, 4, 20);
    EXPECT_EQ(composed, direct);
    EXPECT_NE(composed, Greys(kWidth, kHeight));
}

// The cache keeps pictures up to its budget and lets the least recently
// used go first; a face that is freed takes its pictures along.
TEST_F(TextPictureTest, CacheIsBoundedLeastRecentlyUsedFirst) {
    const std::vector<nyx::TextLayer> outline = {
        {-1, -1, 0xFF000000u}, {1, 1, 0xFF000000u}, {0, 0, 0xFFFFE288u}};
    const std::u16string texts[] = {u"Danzig", u"Riga", u"Visby"};
    size_t bytes[3];
    for (int i = 0; i < 3; ++i)
        bytes[i] = nyx::TextPicture::Compose(*m_face, texts[i].c_str(), outline).Bytes();
    // Any two fit, all three do not.
    nyx::TextPictureCache cache(bytes[0] + bytes[1] + bytes[2] - 1);
    const nyx::TextPicture* first = &cache.Get(1, *m_face, texts[0], outline);
    cache.Get(1, *m_face, texts[1], outline);
    EXPECT_EQ(&cache.Get(1, *m_face, texts[0], outline), first) << "kept, not composed again";
    cache.Get(1, *m_face, texts[2], outline); // the second text goes
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Bytes(), bytes[0] + bytes[2]);
    EXPECT_EQ(&cache.Get(1, *m_face, texts[0], outline), first);

    // Other colours or another face are other pictures.
    std::vector<nyx::TextLayer> red = outline;
    red.back().colour = 0xFFFF0000u;
    EXPECT_NE(&cache.Get(1, *m_face, texts[0], red), first);
    cache.Get(2, *m_face, texts[0], outline);
    EXPECT_LE(cache.Bytes(), bytes[0] + bytes[1] + bytes[2] - 1);
    cache.DropFace(2);
    cache.DropFace(1);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

} // namespace
