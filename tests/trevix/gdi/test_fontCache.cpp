#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/fontCache.h"

using namespace trevix;

namespace {

LogFont arial(int32_t height) {
    LogFont f;
    f.height = height;
    f.faceName = u"Arial";
    return f;
}

// Text drawn into a fresh white picture, upright or along a baseline turned by escapement.
std::vector<uint32_t> drawText(int32_t escapement) {
    std::vector<uint32_t> pixels(200 * 120, 0xFFFFFFFF);
    DeviceContext dc(TdibPixels{pixels.data(), 200, 120, 200, {}});
    LogFont f = arial(-18);
    f.escapement = escapement;
    dc.selectFont(f);
    dc.setBkMode(bkTransparent);
    dc.setTextColor(0xFF203040);
    const std::u16string text = u"Quick glyphs 0123";
    dc.textOut(20, 80, textAlignBaseline, nullptr, text.data(), int32_t(text.size()));
    return pixels;
}

bool anyInk(const std::vector<uint32_t>& pixels) {
    for (uint32_t p : pixels)
        if (p != 0xFFFFFFFF) return true;
    return false;
}

}  // namespace

// Kept glyphs draw exactly what rendering them afresh draws, and a glyph kept upright is not
// taken for the same glyph under a rotation (nor the other way round).
TEST(FontCache, KeptGlyphsDrawAsRenderedAndFollowTheTransform) {
    FontCache::instance().clear();
    const std::vector<uint32_t> turnedFresh = drawText(300);
    FontCache::instance().clear();
    const std::vector<uint32_t> uprightFresh = drawText(0);
    const std::vector<uint32_t> turnedAfterUpright = drawText(300);
    const std::vector<uint32_t> uprightAgain = drawText(0);
    ASSERT_TRUE(anyInk(uprightFresh));
    EXPECT_NE(uprightFresh, turnedFresh);
    EXPECT_EQ(turnedAfterUpright, turnedFresh);
    EXPECT_EQ(uprightAgain, uprightFresh);
}

// However many glyphs are drawn, the kept ones stay within the budget; a glyph too large to
// keep is still rendered.
TEST(FontCache, GlyphMemoryIsBounded) {
    FontCache::instance().clear();
    FontInstance* fi = FontCache::instance().resolve(arial(-160));
    ASSERT_NE(fi, nullptr);
    const GlyphImage* first = fi->glyphImage(fi->glyphOf(u'A'));
    ASSERT_NE(first, nullptr);
    const std::vector<uint8_t> firstPixels = first->data;
    for (int turn = 0; turn < 4; ++turn) {
        const double a = turn * 0.4;
        const long c = std::lround(std::cos(a) * 65536), s = std::lround(std::sin(a) * 65536);
        fi->setGlyphTransform(c, -s, s, c);
        for (char16_t ch = u'B'; ch <= u'Z'; ++ch) {
            const GlyphImage* image = fi->glyphImage(fi->glyphOf(ch));
            ASSERT_NE(image, nullptr);
            EXPECT_GT(image->width, 0);
            EXPECT_LE(fi->cachedGlyphBytes(), FontInstance::glyphCacheBudget);
        }
    }
    EXPECT_GT(fi->cachedGlyphBytes(), FontInstance::glyphCacheBudget / 2);
    // the first glyph was dropped on the way; asked for again, it is rendered again
    fi->setGlyphTransform(0x10000, 0, 0, 0x10000);
    const GlyphImage* again = fi->glyphImage(fi->glyphOf(u'A'));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data, firstPixels);

    FontInstance* huge = FontCache::instance().resolve(arial(-900));
    ASSERT_NE(huge, nullptr);
    const GlyphImage* w = huge->glyphImage(huge->glyphOf(u'W'));
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->data.size(), FontInstance::largestCachedGlyph);
    EXPECT_EQ(huge->cachedGlyphBytes(), 0u);
}

// Runs shaped again come back the same; a text and its prefix are told apart; with shaping
// switched off nothing comes from the kept runs.
TEST(FontCache, KeptRunsMatchTheirText) {
    FontCache::instance().clear();
    FontInstance* fi = FontCache::instance().resolve(arial(-14));
    ASSERT_NE(fi, nullptr);
    std::vector<ShapedGlyph> first, again, prefix;
    const std::u16string text = u"office AV";
    ASSERT_TRUE(fi->shape(text.data(), int32_t(text.size()), first));
    ASSERT_TRUE(fi->shape(text.data(), int32_t(text.size()), again));
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].glyph, again[i].glyph);
        EXPECT_EQ(first[i].cluster, again[i].cluster);
        EXPECT_EQ(first[i].advance, again[i].advance);
    }
    ASSERT_TRUE(fi->shape(text.data(), 3, prefix));
    EXPECT_EQ(prefix.size(), 3u);
    setShapingEnabled(false);
    EXPECT_FALSE(fi->shape(text.data(), int32_t(text.size()), again));
    EXPECT_TRUE(again.empty());
    setShapingEnabled(true);
}

// Words of a long text, repeated until it is longer than the run cache takes.
std::u16string longText(const std::u16string& words) {
    std::u16string text;
    while (text.size() <= size_t(FontInstance::longestCachedRun) + 200) text += words;
    return text;
}

struct TpieceCase {
    const char16_t* face;
    std::u16string text;
    int32_t from, to;  // the piece cut from the long text
    bool served;  // whether the whole text's glyphs may stand for it
};

// A piece of a long text shaped whole gets the glyphs that shaping the piece alone gives, served
// from the whole text's glyphs where the cuts allow it. Cuts between Arabic letters that join,
// inside a cluster, or where a piece starts in another script than the whole text are shaped
// again.
TEST(FontCache, PiecesOfALongTextShapeAsTheyDoAlone) {
    const std::u16string latin = longText(u"wraps the quick e\u0301toile across soft ends ");
    const std::u16string arabic = longText(u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 ");
    const std::u16string mixed = longText(u"words \u0633\u0644\u0627\u0645 and more ");
    const size_t word = latin.find(u"across");
    const size_t accent = latin.find(u"\u0301");
    const size_t arabicWord = arabic.find(u' ', 40) + 1;
    const size_t mixedArabic = mixed.find(u'\u0633', 30);
    const std::vector<TpieceCase> cases = {
        {u"Arial", latin, 0, int32_t(latin.size()), true},
        {u"Arial", latin, int32_t(word), int32_t(word + 80), true},
        {u"Arial", latin, int32_t(accent), int32_t(accent + 40), false},  // inside e + accent
        {u"Arial", latin, int32_t(word), int32_t(latin.find(u"\u0301", word + 60)), false},  // ends inside one
        {u"DejaVu Sans", arabic, int32_t(arabicWord), int32_t(arabicWord + 60), true},
        {u"DejaVu Sans", arabic, int32_t(arabicWord + 1), int32_t(arabicWord + 60), false},
        {u"DejaVu Sans", arabic, int32_t(arabicWord), int32_t(arabicWord + 62), false},
        {u"Arial", mixed, int32_t(mixedArabic), int32_t(mixedArabic + 50), false},  // starts Arabic
    };
    bool joinsChangeWidths = false;
    for (const TpieceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " to " << c.to);
        LogFont font = arial(-16);
        font.faceName = c.face;
        FontCache::instance().clear();
        FontInstance* kept = FontCache::instance().resolve(font);
        ASSERT_NE(kept, nullptr);
        std::vector<ShapedGlyph> whole, piece, alone;
        ASSERT_TRUE(kept->shape(c.text.data(), int32_t(c.text.size()), whole));
        const uint64_t servedBefore = kept->piecesServedFromLongRuns();
        ASSERT_TRUE(kept->shape(c.text.data() + c.from, c.to - c.from, piece));
        EXPECT_EQ(kept->piecesServedFromLongRuns() - servedBefore, c.served ? 1u : 0u);

        FontCache::instance().clear();
        FontInstance* fresh = FontCache::instance().resolve(font);
        ASSERT_TRUE(fresh->shape(c.text.data() + c.from, c.to - c.from, alone));
        int32_t pieceWidth = 0, aloneWidth = 0;
        ASSERT_EQ(piece.size(), alone.size());
        for (size_t i = 0; i < piece.size(); ++i) {
            EXPECT_EQ(piece[i].glyph, alone[i].glyph);
            EXPECT_EQ(piece[i].cluster, alone[i].cluster);
            EXPECT_EQ(piece[i].xOffset, alone[i].xOffset);
            pieceWidth += piece[i].advance;
            aloneWidth += alone[i].advance;
        }
        EXPECT_EQ(pieceWidth, aloneWidth);
        if (c.served) continue;
        // What the whole text's glyphs would have given: the glyphs of the piece's clusters.
        int32_t fromWhole = 0;
        for (const ShapedGlyph& g : whole)
            if (int32_t(g.cluster) >= c.from && int32_t(g.cluster) < c.to) fromWhole += g.advance;
        if (fromWhole != aloneWidth) joinsChangeWidths = true;
    }
    // The cases cut where the whole text's glyphs are wrong for the piece.
    EXPECT_TRUE(joinsChangeWidths);
}

TEST(FontCache, EquationFacesFindTheirStandIns) {
    const struct {
        const char16_t* face;
        const char* file;
    } cases[] = {{u"Cambria Math", "DejaVuMathTeXGyre"}, {u"Cambria", "DejaVuSerif"}, {u"Segoe UI Symbol", "DejaVuSans"}};
    for (const auto& c : cases) {
        LogFont f;
        f.height = -16;
        f.faceName = c.face;
        std::string file;
        int32_t index = 0;
        ASSERT_TRUE(FontCache::instance().matchFile(f, file, index));
        EXPECT_NE(file.find(c.file), std::string::npos) << file;
    }
}
