// Glyph outlines of text: whole runs, glyph by glyph with rotations, and along paths, each
// checked against FreeType's own outline of the same glyphs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <cmath>
#include <numbers>

#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxD2dOutline.h"

using namespace trevix;

namespace {

constexpr double em = 40;

// The reference: the font file's glyph outlines, flattened finely, placed by a map of our own.
class ReferenceFont {
public:
    explicit ReferenceFont(const std::u16string& family) {
        LogFont lf;
        lf.faceName = family;
        std::string file;
        int32_t index = 0;
        if (!FontCache::instance().matchFile(lf, file, index)) return;
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, file.c_str(), index, &face_) != 0) face_ = nullptr;
    }
    ~ReferenceFont() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool ok() const { return face_ != nullptr; }
    double scale() const { return em / face_->units_per_EM; }
    // The unkerned advance of a character at the em size, as the layout computes it.
    float advance(char32_t c) const {
        FT_Fixed a = 0;
        FT_Get_Advance(face_, FT_Get_Char_Index(face_, c), FT_LOAD_NO_SCALE, &a);
        return static_cast<float>(a * (em / face_->units_per_EM));
    }
    double lineHeight() const { return face_->height * scale(); }
    double ascent() const { return face_->ascender * scale(); }

    // The contours of a character, each point mapped from glyph space (pixels, y downward,
    // origin on the baseline) by place; onCurve gets the outline's own points.
    template <class Place>
    void contours(char32_t c, Place place, TcoPointMatrix& fine, TcoPointArray& onCurve) const {
        FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        struct Ctx {
            TcoPointMatrix* fine;
            TcoPointArray* on;
            double s;
            Place* place;
            TcoP last;
            TcoP map(const FT_Vector* v) { return (*place)(TcoP{v->x * s, -v->y * s}); }
            TcoP raw(const FT_Vector* v) { return TcoP{v->x * s, -v->y * s}; }
        } ctx{&fine, &onCurve, scale(), &place, {}};
        FT_Outline_Funcs f{};
        f.move_to = [](const FT_Vector* to, void* u) {
            auto* c = static_cast<Ctx*>(u);
            c->fine->push_back({c->map(to)});
            c->on->push_back(c->map(to));
            c->last = c->raw(to);
            return 0;
        };
        f.line_to = [](const FT_Vector* to, void* u) {
            auto* c = static_cast<Ctx*>(u);
            c->fine->back().push_back(c->map(to));
            c->on->push_back(c->map(to));
            c->last = c->raw(to);
            return 0;
        };
        f.conic_to = [](const FT_Vector* ctl, const FT_Vector* to, void* u) {
            auto* c = static_cast<Ctx*>(u);
            const TcoP p0 = c->last, p1 = c->raw(ctl), p2 = c->raw(to);
            for (int i = 1; i <= 64; ++i) {
                const double t = i / 64.0, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), d = t * t;
                c->fine->back().push_back(
                    (*c->place)(TcoP{a * p0.x + b * p1.x + d * p2.x, a * p0.y + b * p1.y + d * p2.y}));
            }
            c->on->push_back(c->map(to));
            c->last = p2;
            return 0;
        };
        f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            auto* c = static_cast<Ctx*>(u);
            const TcoP p0 = c->last, p1 = c->raw(c1), p2 = c->raw(c2), p3 = c->raw(to);
            for (int i = 1; i <= 64; ++i) {
                const double t = i / 64.0, s = 1 - t;
                const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
                c->fine->back().push_back((*c->place)(
                    TcoP{a * p0.x + b * p1.x + d * p2.x + e * p3.x, a * p0.y + b * p1.y + d * p2.y + e * p3.y}));
            }
            c->on->push_back(c->map(to));
            c->last = p3;
            return 0;
        };
        FT_Outline_Decompose(&face_->glyph->outline, &f, &ctx);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

double distanceToSegment(TcoP p, TcoP a, TcoP b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceToFigures(TcoP p, const TcoPointMatrix& figures) {
    double best = 1e300;
    for (const TcoPointArray& f : figures)
        for (size_t i = 0; i < f.size(); ++i) best = std::min(best, distanceToSegment(p, f[i], f[(i + 1) % f.size()]));
    return best;
}

// The largest distance from a point of one set to the outlines of the other, both ways.
double outlineDistance(const TcoPointMatrix& ours, const TcoPointMatrix& fine, const TcoPointArray& onCurve) {
    double worst = 0;
    for (const TcoPointArray& f : ours)
        for (const TcoP& p : f) worst = std::max(worst, distanceToFigures(p, fine));
    for (const TcoP& p : onCurve) worst = std::max(worst, distanceToFigures(p, ours));
    return worst;
}

TcoP rotated(TcoP p, TcoP centre, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);  // clockwise on the page
    const double x = p.x - centre.x, y = p.y - centre.y;
    return {centre.x + x * c - y * s, centre.y + x * s + y * c};
}

class D2dOutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        initD2d();
        ASSERT_TRUE(d2dAvailable);
        ASSERT_TRUE(d2dCanvasForDc(&dc, canvas));
        canvas->font()->setFaceName(u"DejaVu Sans");
        canvas->font()->setSize(static_cast<int32_t>(em));
        ASSERT_TRUE(ref.ok());
    }
    void TearDown() override {
        doneD2d();
        doneD2dApi();
    }

    DeviceContext dc;
    Td2dCanvas* canvas = nullptr;
    TdwTxtOutline outline;
    ReferenceFont ref{u"DejaVu Sans"};
};

}  // namespace

TEST_F(D2dOutlineTest, WholeTextMatchesTheFontOutlines) {
    canvas->outlineText(u"Ag", outline, 10, 100);
    TcoPointMatrix fine;
    TcoPointArray on;
    const float advA = ref.advance('A');
    ref.contours(
        'A',
        [](TcoP p) {
            return TcoP{p.x + 10, p.y};
        },
        fine, on);
    ref.contours(
        'g',
        [&](TcoP p) {
            return TcoP{p.x + 10 + advA, p.y};
        },
        fine, on);
    EXPECT_EQ(outline.figures.size(), fine.size());
    EXPECT_LT(outlineDistance(outline.figures, fine, on), 0.26);
    // The first baseline (y is the layout's top) becomes y 0; x stays absolute.
    EXPECT_NEAR(outline.startY, 100 + ref.ascent(), 1e-3);
    EXPECT_NEAR(outline.advance, 10 + advA + ref.advance('g'), 1e-3);
    EXPECT_EQ(outline.baselineUsed, 1);
}

TEST_F(D2dOutlineTest, LaterLinesLieBelowTheFirstBaseline) {
    canvas->outlineText(u"I\nI", outline, 0, 50);
    ASSERT_EQ(outline.figures.size(), 2u);
    const double shift = outline.figures[1][0].y - outline.figures[0][0].y;
    EXPECT_NEAR(shift, ref.lineHeight(), 0.01);
    EXPECT_NEAR(outline.figures[1][0].x, outline.figures[0][0].x, 1e-6);
}

TEST_F(D2dOutlineTest, GlyphByGlyphRotationsAndTheLastRotationRepeats) {
    outline.rotations = {0, std::numbers::pi / 2};  // shorter than the text
    outline.startAcross = 3;
    canvas->outlineText(u"AVA", outline, 5, 0);
    TcoPointMatrix fine;
    TcoPointArray on;
    double start = 0;
    const char32_t text[3] = {'A', 'V', 'A'};
    for (int i = 0; i < 3; ++i) {
        const double angle = i == 0 ? 0 : std::numbers::pi / 2;
        ref.contours(
            text[i],
            [&](TcoP p) {
                const TcoP r = rotated(p, {0, 0}, angle);
                return TcoP{5 + start + r.x, 3 + r.y};
            },
            fine, on);
        start += ref.advance(text[i]);
    }
    EXPECT_EQ(outline.figures.size(), fine.size());
    EXPECT_LT(outlineDistance(outline.figures, fine, on), 0.26);
    EXPECT_EQ(outline.charsDone, 3);
    EXPECT_NEAR(outline.advance, 5 + start, 1e-3);
}

TEST_F(D2dOutlineTest, AlongAPathGlyphsFollowItsSegments) {
    canvas->font()->setSize(20);
    ReferenceFont small{u"DejaVu Sans"};
    const double s20 = 20.0 / em;
    outline.pathPoints = {{0, 0}, {60, 0}, {60, 300}};
    canvas->outlineText(u"ABCDE", outline, 0, 0);
    EXPECT_FALSE(outline.overflow);
    EXPECT_EQ(outline.charsDone, 5);

    TcoPointMatrix fine;
    TcoPointArray on;
    double acc = 0;
    bool turned = false;
    for (char32_t c : std::u32string(U"ABCDE")) {
        const double adv = small.advance(c) * s20;
        const double half = adv / 2, s = acc + half;
        acc += adv;
        const bool second = s >= 60;
        turned |= second;
        const TcoP point = second ? TcoP{60, s - 60} : TcoP{s, 0};
        const double angle = second ? std::numbers::pi / 2 : 0;
        ref.contours(
            c,
            [&](TcoP p) {
                const TcoP q = rotated({p.x * s20, p.y * s20}, {half, 0}, angle);
                return TcoP{q.x + point.x - half, q.y + point.y};
            },
            fine, on);
    }
    ASSERT_TRUE(turned);
    EXPECT_EQ(outline.figures.size(), fine.size());
    EXPECT_LT(outlineDistance(outline.figures, fine, on), 0.26);
}

TEST_F(D2dOutlineTest, TextPastTheEndOfAPath) {
    outline.pathPoints = {{0, 0}, {50, 0}};  // open and short
    canvas->outlineText(u"ABCDEF", outline, 0, 0);
    EXPECT_TRUE(outline.overflow);
    EXPECT_GT(outline.charsDone, 0);
    EXPECT_LT(outline.charsDone, 6);
    for (const TcoPointArray& f : outline.figures)
        for (const TcoP& p : f) EXPECT_LT(p.x, 50 + em);

    // On a closed path the text goes on at its start.
    outline.clearInputs();
    outline.pathPoints = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    outline.wrapOnClosedPath = true;
    canvas->outlineText(u"ABCDEF", outline, 350, 0);
    EXPECT_FALSE(outline.overflow);
    EXPECT_EQ(outline.charsDone, 6);
    bool nearStart = false;
    for (const TcoPointArray& f : outline.figures)
        for (const TcoP& p : f) nearStart |= p.y > -em && p.y < 1 && p.x < 60;
    EXPECT_TRUE(nearStart);
}

TEST_F(D2dOutlineTest, GlyphExactlyAtThePathStartIsDrawn) {
    const double half = ref.advance('A') / 2.0;
    outline.pathPoints = {{0, 0}, {500, 0}};
    canvas->outlineText(u"AB", outline, -half, 0);  // the first glyph's middle falls on the start
    EXPECT_EQ(outline.charsDone, 2);
    TcoPointMatrix fine;
    TcoPointArray on;
    ref.contours(
        'A',
        [&](TcoP p) {
            return TcoP{p.x - half, p.y};
        },
        fine, on);
    ref.contours(
        'B',
        [&](TcoP p) {
            return TcoP{p.x - half + ref.advance('A'), p.y};
        },
        fine, on);
    EXPECT_LT(outlineDistance(outline.figures, fine, on), 0.26);
}

TEST_F(D2dOutlineTest, DirectionOverrideDrawsARightToLeftRunLeftToRight) {
    const std::u16string hebrew = u"\u05D0\u05D1";  // alef, bet
    auto firstGlyphX = [](const TdwTxtOutline& o) { return o.figures.front().front().x; };
    auto span = [](const TdwTxtOutline& o) {
        double lo = 1e300, hi = -1e300;
        for (const auto& f : o.figures)
            for (const auto& p : f) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        return std::pair{lo, hi};
    };
    canvas->outlineText(hebrew, outline, 0, 0);
    ASSERT_FALSE(outline.figures.empty());
    const double alefNatural = firstGlyphX(outline);
    const auto natural = span(outline);
    outline.directionOverride = 1;
    canvas->outlineText(hebrew, outline, 0, 0);
    const double alefForced = firstGlyphX(outline);
    const auto forced = span(outline);
    EXPECT_LT(alefForced, alefNatural - 10);  // alef moved from the right to the left
    EXPECT_NEAR(forced.first, natural.first, 6);
    EXPECT_NEAR(forced.second, natural.second, 6);
}

TEST_F(D2dOutlineTest, UnderlineAndStrikeAreRectanglesOfTheirOwn) {
    canvas->outlineText(u"ab", outline, 0, 0);
    const TcoPointMatrix plain = outline.figures;
    canvas->font()->setStyle(d2dFontUnderline | d2dFontStrikeOut);
    canvas->outlineText(u"ab", outline, 0, 0);
    ASSERT_EQ(outline.underlineFigures.size(), 1u);
    ASSERT_EQ(outline.strikeFigures.size(), 1u);
    const TcoPointArray& u = outline.underlineFigures[0];
    ASSERT_EQ(u.size(), 4u);
    EXPECT_NEAR(u[1].x - u[0].x, ref.advance('a') + ref.advance('b'), 1e-3);
    EXPECT_GT(u[0].y, 0);  // below the baseline
    EXPECT_LT(outline.strikeFigures[0][0].y, 0);
    ASSERT_EQ(outline.figures.size(), plain.size());  // the glyph figures are untouched
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(outline.figures[i].size(), plain[i].size());
        for (size_t k = 0; k < plain[i].size(); ++k) {
            EXPECT_EQ(outline.figures[i][k].x, plain[i][k].x);
            EXPECT_EQ(outline.figures[i][k].y, plain[i][k].y);
        }
    }
}

TEST_F(D2dOutlineTest, EmptyTextGivesAnEmptyOutline) {
    canvas->outlineText(u"", outline, 7, 0);
    EXPECT_TRUE(outline.figures.empty());
    EXPECT_EQ(outline.advance, 7);
}

TEST_F(D2dOutlineTest, VerticalTextRunsDownThePageWithTurnedGlyphs) {
    auto box = [](const TdwTxtOutline& o) {
        double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
        for (const auto& f : o.figures)
            for (const auto& p : f)
                l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
        return std::pair{r - l, b - t};
    };
    canvas->outlineText(u"IIIII", outline, 0, 0);
    const auto [w, h] = box(outline);
    ASSERT_GT(w, h);
    EXPECT_EQ(outline.baselineCode, 1);  // set from the first run, kept until the inputs are cleared
    outline.clearInputs();
    canvas->font()->readingDirection = readingTopToBottom;
    canvas->font()->flowDirection = flowRightToLeft;
    canvas->outlineText(u"IIIII", outline, 0, 0);
    const auto [vw, vh] = box(outline);
    EXPECT_NEAR(vw, h, 0.5);
    EXPECT_NEAR(vh, w, 0.5);
    EXPECT_EQ(outline.baselineUsed, 2);  // taken from the 90-degree orientation

    canvas->font()->readingDirection = readingBottomToTop;
    canvas->outlineText(u"IIIII", outline, 0, 0);
    EXPECT_GT(outline.textHeightWithSpace, 0);  // read for bottom-to-top runs
    EXPECT_FALSE(outline.figures.empty());
}
