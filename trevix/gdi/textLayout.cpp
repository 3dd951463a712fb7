#include "trevix/gdi/textLayout.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_COLOR_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trevix {

namespace {

bool isLineBreak(char16_t u) { return u == 0x0A || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029; }

bool isTrailingSpace(char16_t u) { return u == 0x20 || u == 0x09 || u == 0xA0 || u == 0x3000 || isLineBreak(u); }

// Characters that stay with the font of the character before them.
bool joinsPrevious(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
        c == 0x20E3 || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
        (c >= 0xFE20 && c <= 0xFE2F);
}

bool isEmojiRange(uint32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF);
}

// Design units of FreeType outlines into a geometry sink.
struct OutlineWriter {
    GeometrySink* sink;
    double scale;
    double x, y;
    bool sideways;
    bool open = false;

    TcoPB4 map(const FT_Vector* v) const {
        double lx = v->x * scale, ly = -v->y * scale;
        if (sideways) {
            const double t = lx;
            lx = -ly;
            ly = t;
        }
        return {static_cast<float>(x + lx), static_cast<float>(y + ly)};
    }
    static int moveTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWriter*>(user);
        if (w->open) w->sink->endFigure(true);
        w->sink->beginFigure(w->map(to), true);
        w->open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWriter*>(user);
        w->sink->addLine(w->map(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWriter*>(user);
        w->sink->addQuadraticBezier(w->map(control), w->map(to));
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWriter*>(user);
        w->sink->addBezier(w->map(c1), w->map(c2), w->map(to));
        return 0;
    }
};

}  // namespace

// ---- faces ----------------------------------------------------------------------------------------

std::shared_ptr<TypeFace> TypeFace::load(FT_Library library, const std::string& file, int32_t index) {
    if (!library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) {
        FT_Done_Face(face);
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    hb_font_t* hbFont = hb_font_create(hbFace);
    hb_face_destroy(hbFace);

    std::shared_ptr<TypeFace> tf(new TypeFace());
    tf->face_ = face;
    tf->hbFont_ = hbFont;
    tf->file_ = file;
    tf->index_ = index;
    tf->family_ = face->family_name ? face->family_name : "";
    tf->unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    hb_font_set_scale(hbFont, tf->unitsPerEm_, tf->unitsPerEm_);
    tf->ascent_ = face->ascender;
    tf->descent_ = -face->descender;
    tf->lineGap_ = std::max(0, face->height - (face->ascender - face->descender));
    if (tf->ascent_ <= 0 && tf->descent_ <= 0) {
        tf->ascent_ = tf->unitsPerEm_ * 4 / 5;
        tf->descent_ = tf->unitsPerEm_ / 5;
    }
    tf->underlineThickness_ = face->underline_thickness > 0 ? face->underline_thickness : tf->unitsPerEm_ / 14;
    tf->underlinePosition_ =
        face->underline_position != 0 ? face->underline_position + tf->underlineThickness_ / 2 : -tf->unitsPerEm_ / 10;
    tf->strikeThickness_ = tf->underlineThickness_;
    tf->strikePosition_ = tf->ascent_ * 3 / 10 + tf->strikeThickness_ / 2;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->yStrikeoutSize > 0) tf->strikeThickness_ = os2->yStrikeoutSize;
        if (os2->yStrikeoutPosition > 0) tf->strikePosition_ = os2->yStrikeoutPosition;
    }
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) tf->symbol_ = true;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && tf->symbol_)
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    tf->color_ = FT_HAS_COLOR(face);
    tf->outlines_ = FT_IS_SCALABLE(face);
    return tf;
}

TypeFace::~TypeFace() {
    if (hbFont_) hb_font_destroy(static_cast<hb_font_t*>(hbFont_));
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

uint32_t TypeFace::glyphOf(uint32_t c) const {
    FT_Face face = static_cast<FT_Face>(face_);
    uint32_t g = FT_Get_Char_Index(face, c);
    if (g == 0 && symbol_ && c < 0x100) g = FT_Get_Char_Index(face, 0xF000 + c);
    return g;
}

bool TypeFace::hasCodePoint(uint32_t c) const { return glyphOf(c) != 0; }

bool TypeFace::glyphOutline(uint32_t glyph, float emSize, float x, float y, bool sideways, GeometrySink& sink) const {
    FT_Face face = static_cast<FT_Face>(face_);
    if (!outlines_) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    OutlineWriter w{&sink, static_cast<double>(emSize) / unitsPerEm_, x, y, sideways};
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineWriter::moveTo;
    funcs.line_to = &OutlineWriter::lineTo;
    funcs.conic_to = &OutlineWriter::conicTo;
    funcs.cubic_to = &OutlineWriter::cubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &w) != 0) return false;
    if (w.open) sink.endFigure(true);
    return true;
}

int32_t TypeFace::glyphRunOutline(float emSize, const uint16_t* glyphs, const float* advances,
                                  const float* advanceOffsets, const float* ascenderOffsets, int32_t count,
                                  bool sideways, bool rtl, GeometrySink& sink) const {
    if (count < 0 || (count > 0 && (!glyphs || !advances))) return layoutInvalidArgument;
    sink.setFillMode(fillModeWinding);
    double pen = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double advanceOffset = advanceOffsets ? advanceOffsets[i] : 0;
        const double ascenderOffset = ascenderOffsets ? ascenderOffsets[i] : 0;
        double gx;
        if (rtl) {
            pen -= advances[i];
            gx = pen - advanceOffset;
        } else {
            gx = pen + advanceOffset;
            pen += advances[i];
        }
        double gy = -ascenderOffset;
        if (sideways) {  // the run turned a quarter clockwise: it goes down the page
            const double along = gx;
            gx = -gy;
            gy = along;
        }
        glyphOutline(glyphs[i], emSize, static_cast<float>(gx), static_cast<float>(gy), sideways, sink);
    }
    return layoutOk;
}

bool TypeFace::glyphInkBox(uint32_t glyph, TfloatRect& box) const {
    FT_Face face = static_cast<FT_Face>(face_);
    if (outlines_) {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return false;
        FT_BBox b;
        FT_Outline_Get_CBox(&face->glyph->outline, &b);
        box = {float(b.xMin), float(-b.yMax), float(b.xMax), float(-b.yMin)};
        return true;
    }
    ColorBitmap bm;
    if (!colorBitmap(glyph, static_cast<float>(unitsPerEm_), bm) || bm.width == 0 || bm.strikeEm <= 0) return false;
    const float s = unitsPerEm_ / bm.strikeEm;
    box = {bm.left * s, -bm.top * s, (bm.left + bm.width) * s, (bm.height - bm.top) * s};
    return true;
}

bool TypeFace::colorLayers(uint32_t glyph, std::vector<ColorLayer>& layers) const {
    layers.clear();
    FT_Face face = static_cast<FT_Face>(face_);
    if (!color_) return false;
    FT_Palette_Data paletteData;
    FT_Color* palette = nullptr;
    if (FT_Palette_Data_Get(face, &paletteData) == 0 && paletteData.num_palettes > 0)
        FT_Palette_Select(face, 0, &palette);
    FT_LayerIterator iterator{};
    FT_UInt layerGlyph = 0, colorIndex = 0;
    while (FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colorIndex, &iterator)) {
        ColorLayer layer;
        layer.glyph = layerGlyph;
        if (colorIndex == 0xFFFF || !palette || colorIndex >= paletteData.num_palette_entries) {
            layer.useTextColor = true;
        } else {
            const FT_Color& c = palette[colorIndex];
            layer.argb = (uint32_t(c.alpha) << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
        }
        layers.push_back(layer);
    }
    return !layers.empty();
}

bool TypeFace::colorBitmap(uint32_t glyph, float emSize, ColorBitmap& bitmap) const {
    FT_Face face = static_cast<FT_Face>(face_);
    if (!color_ || face->num_fixed_sizes <= 0) return false;
    // The smallest strike at least as large as the em, else the largest.
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const double ppem = face->available_sizes[i].y_ppem / 64.0;
        if (best < 0) {
            best = i;
            continue;
        }
        const double bestPpem = face->available_sizes[best].y_ppem / 64.0;
        if ((bestPpem < emSize && ppem > bestPpem) || (ppem >= emSize && ppem < bestPpem)) best = i;
    }
    if (FT_Select_Size(face, best) != 0) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return false;
    bitmap.width = static_cast<int32_t>(slot->bitmap.width);
    bitmap.height = static_cast<int32_t>(slot->bitmap.rows);
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    bitmap.strikeEm = static_cast<float>(face->available_sizes[best].y_ppem / 64.0);
    bitmap.bgra.resize(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
    for (int32_t row = 0; row < bitmap.height; ++row) {
        const uint8_t* src = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
        std::copy(src, src + bitmap.width * 4, bitmap.bgra.begin() + static_cast<ptrdiff_t>(row) * bitmap.width * 4);
    }
    return true;
}

// ---- layouts --------------------------------------------------------------------------------------

struct TextLayout::Run {
    std::shared_ptr<TypeFace> face;
    float emSize = 0;
    uint8_t bidiLevel = 0;
    int32_t textStart = 0;  // in the layout's text
    int32_t textLength = 0;
    std::vector<uint16_t> glyphs;
    std::vector<float> advances;
    std::vector<float> advanceOffsets;
    std::vector<float> ascenderOffsets;
    std::vector<uint16_t> clusterMap;
    std::vector<int32_t> glyphCluster;  // the text position each glyph's cluster starts at
    float width = 0;
};

struct TextLayout::Line {
    std::vector<Run> runs;  // visual order
    int32_t start = 0;
    int32_t contentEnd = 0;  // before the line break
    float width = 0;  // with trailing white space
    float trailingWidth = 0;
    float ascent = 0, descent = 0, lineGap = 0;
    float top = 0;
};

TextLayout::TextLayout(TextFactory& factory, std::u16string text, const TextFormat& format, float maxWidth,
                       float maxHeight)
    : factory_(factory), text_(std::move(text)), format_(format), maxWidth_(maxWidth), maxHeight_(maxHeight) {}

TextLayout::~TextLayout() = default;

void TextLayout::setTypography(std::shared_ptr<const Typography> typography) {
    typography_ = std::move(typography);
    laidOut_ = false;
}

int32_t TextLayout::setFlowDirection(int32_t flow) {
    if (flow < flowTopToBottom || flow > flowRightToLeft) return layoutInvalidArgument;
    flow_ = flow;
    laidOut_ = false;
    return layoutOk;
}

int32_t TextLayout::setReadingDirection(int32_t reading) {
    if (reading < readingLeftToRight || reading > readingBottomToTop) return layoutInvalidArgument;
    reading_ = reading;
    laidOut_ = false;
    return layoutOk;
}

int32_t TextLayout::setVerticalGlyphOrientation(int32_t orientation) {
    if (orientation < 0 || orientation > 1) return layoutInvalidArgument;
    verticalOrientation_ = orientation;
    return layoutOk;
}

void TextLayout::setCharacterSpacing(float leading, float trailing, float minimumAdvance) {
    leading_ = leading;
    trailing_ = trailing;
    minimumAdvance_ = std::max(0.0f, minimumAdvance);
    laidOut_ = false;
}

void TextLayout::setUnderline(bool on) { underline_ = on; }
void TextLayout::setStrikethrough(bool on) { strikethrough_ = on; }

void TextLayout::shapeLine(int32_t from, int32_t to, Line& line) {
    line.start = from;
    line.contentEnd = to;
    const std::shared_ptr<TypeFace> primary = factory_.faceFor(format_);
    const float em = format_.size;
    auto addFaceMetrics = [&](const TypeFace& f) {
        const float s = em / f.unitsPerEm();
        line.ascent = std::max(line.ascent, f.ascent() * s);
        line.descent = std::max(line.descent, f.descent() * s);
        line.lineGap = std::max(line.lineGap, f.lineGap() * s);
    };
    if (primary) addFaceMetrics(*primary);
    const int32_t n = to - from;
    if (n <= 0 || !primary) return;
    const char16_t* s = text_.data() + from;

    // Bidirectional levels.
    const uint8_t paraLevel = reading_ == readingRightToLeft ? 1 : 0;
    std::vector<uint8_t> levels(static_cast<size_t>(n), paraLevel);
    UErrorCode err = U_ZERO_ERROR;
    if (UBiDi* bidi = ubidi_openSized(n, 0, &err); bidi && U_SUCCESS(err)) {
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(s), n, paraLevel, nullptr, &err);
        if (U_SUCCESS(err)) {
            const UBiDiLevel* lv = ubidi_getLevels(bidi, &err);
            if (U_SUCCESS(err) && lv) std::copy(lv, lv + n, levels.begin());
        }
        ubidi_close(bidi);
    }

    // The face and script of each unit.
    std::vector<std::shared_ptr<TypeFace>> faces(static_cast<size_t>(n));
    std::vector<hb_script_t> scripts(static_cast<size_t>(n), HB_SCRIPT_COMMON);
    hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
    std::shared_ptr<TypeFace> previous = primary;
    hb_script_t lastScript = HB_SCRIPT_COMMON;
    for (int32_t i = 0; i < n;) {
        int32_t units = 1;
        const uint32_t c = codePointAt(s, n, i, units);
        std::shared_ptr<TypeFace> f;
        if (joinsPrevious(c) || c < 0x20) {
            f = previous;
        } else if (primary->hasCodePoint(c) && !(isEmojiRange(c) && !primary->isColorFont())) {
            f = primary;
        } else if (c == 0x20 || c == 0xA0) {
            f = previous;
        } else {
            f = factory_.fallbackFaceFor(format_, c);
            if (!f) f = primary->hasCodePoint(c) ? primary : previous;
        }
        hb_script_t sc = hb_unicode_script(ufuncs, c);
        if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN)
            sc = lastScript;
        else
            lastScript = sc;
        for (int32_t k = 0; k < units; ++k) {
            faces[static_cast<size_t>(i + k)] = f;
            scripts[static_cast<size_t>(i + k)] = sc;
        }
        previous = f;
        i += units;
    }
    // Leading common characters take the first real script.
    hb_script_t first = HB_SCRIPT_COMMON;
    for (hb_script_t sc : scripts)
        if (sc != HB_SCRIPT_COMMON) {
            first = sc;
            break;
        }
    for (hb_script_t& sc : scripts) {
        if (sc != HB_SCRIPT_COMMON) break;
        sc = first;
    }

    // Items of one level, face and script, shaped in turn.
    std::vector<Run> logical;
    hb_buffer_t* buffer = hb_buffer_create();
    std::vector<hb_feature_t> features;
    if (typography_) {
        for (const FontFeature& f : typography_->features())
            features.push_back({f.tag, f.parameter, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    }
    hb_language_t language = hb_language_from_string(format_.locale.empty() ? "en-us" : format_.locale.c_str(), -1);
    for (int32_t a = 0; a < n;) {
        int32_t b = a + 1;
        while (b < n && levels[size_t(b)] == levels[size_t(a)] && faces[size_t(b)] == faces[size_t(a)] &&
               scripts[size_t(b)] == scripts[size_t(a)])
            ++b;
        Run run;
        run.face = faces[size_t(a)];
        run.emSize = em;
        run.bidiLevel = levels[size_t(a)];
        run.textStart = from + a;
        run.textLength = b - a;
        const bool rtl = (run.bidiLevel & 1) != 0;

        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(s), n, static_cast<unsigned>(a), b - a);
        hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[size_t(a)]);
        hb_buffer_set_language(buffer, language);
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_shape(static_cast<hb_font_t*>(run.face->hbFont()), buffer, features.data(),
                 static_cast<unsigned>(features.size()));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
        const double scale = static_cast<double>(em) / run.face->unitsPerEm();
        for (unsigned k = 0; k < count; ++k) {
            const unsigned g = rtl ? count - 1 - k : k;  // logical order
            run.glyphs.push_back(static_cast<uint16_t>(info[g].codepoint));
            run.advances.push_back(static_cast<float>(pos[g].x_advance * scale));
            run.advanceOffsets.push_back(static_cast<float>((rtl ? -pos[g].x_offset : pos[g].x_offset) * scale));
            run.ascenderOffsets.push_back(static_cast<float>(pos[g].y_offset * scale));
            run.glyphCluster.push_back(from + static_cast<int32_t>(info[g].cluster));
        }
        // Spacing after every cluster, on its last glyph.
        const size_t gn = run.glyphs.size();
        for (size_t k = 0; k < gn; ++k) {
            const bool lastOfCluster = k + 1 == gn || run.glyphCluster[k + 1] != run.glyphCluster[k];
            if (!lastOfCluster) continue;
            float& adv = run.advances[k];
            adv += leading_ + trailing_;
            if (minimumAdvance_ > 0 && adv < minimumAdvance_) adv = minimumAdvance_;
        }
        // The first glyph of the cluster of every character.
        run.clusterMap.assign(static_cast<size_t>(run.textLength), 0);
        size_t g = 0;
        for (int32_t u = 0; u < run.textLength; ++u) {
            const int32_t pos = run.textStart + u;
            while (g + 1 < gn && run.glyphCluster[g + 1] <= pos && run.glyphCluster[g + 1] != run.glyphCluster[g]) ++g;
            size_t firstOfCluster = g;
            while (firstOfCluster > 0 && run.glyphCluster[firstOfCluster - 1] == run.glyphCluster[g]) --firstOfCluster;
            run.clusterMap[size_t(u)] = static_cast<uint16_t>(std::min<size_t>(firstOfCluster, 0xFFFF));
        }
        for (float adv : run.advances) run.width += adv;
        addFaceMetrics(*run.face);
        logical.push_back(std::move(run));
        a = b;
    }
    hb_buffer_destroy(buffer);

    // Trailing white space at the logical end of the line.
    int32_t trailingFrom = to;
    while (trailingFrom > from && isTrailingSpace(text_[size_t(trailingFrom - 1)])) --trailingFrom;
    for (const Run& r : logical) {
        line.width += r.width;
        for (size_t k = 0; k < r.glyphs.size(); ++k)
            if (r.glyphCluster[k] >= trailingFrom) line.trailingWidth += r.advances[k];
    }

    // Visual order: from the highest level down to the lowest odd one, every sequence of runs
    // at that level or above is reversed.
    uint8_t highest = 0, lowestOdd = 255;
    for (const Run& r : logical) {
        highest = std::max(highest, r.bidiLevel);
        if (r.bidiLevel & 1) lowestOdd = std::min(lowestOdd, r.bidiLevel);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < logical.size();) {
            if (logical[i].bidiLevel < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < logical.size() && logical[j].bidiLevel >= level) ++j;
            std::reverse(logical.begin() + static_cast<ptrdiff_t>(i), logical.begin() + static_cast<ptrdiff_t>(j));
            i = j;
        }
    }
    line.runs = std::move(logical);
}

void TextLayout::layOut() {
    if (laidOut_) return;
    lines_.clear();
    const int32_t n = static_cast<int32_t>(text_.size());
    int32_t start = 0;
    for (int32_t i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text_[size_t(i)])) continue;
        Line line;
        shapeLine(start, i, line);
        if (i < n) {
            const int32_t breakLength = text_[size_t(i)] == 0x0D && i + 1 < n && text_[size_t(i + 1)] == 0x0A ? 2 : 1;
            i += breakLength - 1;
        }
        lines_.push_back(std::move(line));
        start = i + 1;
    }
    // Lines follow each other; the metrics are those of the lines laid side by side as drawn.
    float top = 0, widest = 0, widestWithSpace = 0;
    for (Line& l : lines_) {
        l.top = top;
        top += l.ascent + l.descent + l.lineGap;
        widest = std::max(widest, l.width - l.trailingWidth);
        widestWithSpace = std::max(widestWithSpace, l.width);
    }
    metrics_ = LayoutMetrics{};
    metrics_.lineCount = static_cast<int32_t>(lines_.size());
    metrics_.layoutWidth = maxWidth_;
    metrics_.layoutHeight = maxHeight_;
    metrics_.width = widest;
    metrics_.widthIncludingTrailingWhitespace = widestWithSpace;
    metrics_.height = top;
    if (reading_ == readingRightToLeft) metrics_.left = maxWidth_ - widestWithSpace;
    laidOut_ = true;
}

bool TextLayout::metrics(LayoutMetrics& m) {
    layOut();
    if (reading_ == readingTopToBottom || reading_ == readingBottomToTop) {
        // Vertical: the lines stand side by side, the text runs along the height.
        m = metrics_;
        m.width = metrics_.height;
        m.widthIncludingTrailingWhitespace = metrics_.height;
        m.height = metrics_.width;
        m.heightIncludingTrailingWhitespace = metrics_.widthIncludingTrailingWhitespace;
        m.left = reading_ == readingTopToBottom ? -metrics_.height : 0;
        return true;
    }
    m = metrics_;
    m.heightIncludingTrailingWhitespace = metrics_.height;
    return true;
}

namespace {

// Turns a point of the horizontal frame of a vertical layout into the page.
TcoPB4 turned(int32_t reading, float u, float v) {
    if (reading == readingTopToBottom) return {-v, u};
    if (reading == readingBottomToTop) return {v, -u};
    return {u, v};
}

int32_t runAngle(int32_t reading) {
    return reading == readingTopToBottom ? orientationAngle90
        : reading == readingBottomToTop  ? orientationAngle270
                                         : orientationAngle0;
}

}  // namespace

bool TextLayout::overhangMetrics(OverhangMetrics& o) {
    layOut();
    float inkL = std::numeric_limits<float>::max(), inkT = inkL;
    float inkR = -std::numeric_limits<float>::max(), inkB = inkR;
    for (const Line& line : lines_) {
        float x = reading_ == readingRightToLeft ? maxWidth_ - line.width : 0;
        const float baseline = line.top + line.ascent;
        for (const Run& run : line.runs) {
            const bool rtl = (run.bidiLevel & 1) != 0;
            const double s = static_cast<double>(run.emSize) / run.face->unitsPerEm();
            double pen = rtl ? x + run.width : x;
            for (size_t k = 0; k < run.glyphs.size(); ++k) {
                double gx;
                if (rtl) {
                    pen -= run.advances[k];
                    gx = pen - run.advanceOffsets[k];
                } else {
                    gx = pen + run.advanceOffsets[k];
                    pen += run.advances[k];
                }
                TfloatRect box;
                if (!run.face->glyphInkBox(run.glyphs[k], box)) continue;
                const float gy = baseline - run.ascenderOffsets[k];
                const TcoPB4 a = turned(reading_, float(gx + box.left * s), float(gy + box.top * s));
                const TcoPB4 b = turned(reading_, float(gx + box.right * s), float(gy + box.bottom * s));
                inkL = std::min({inkL, a.x, b.x});
                inkR = std::max({inkR, a.x, b.x});
                inkT = std::min({inkT, a.y, b.y});
                inkB = std::max({inkB, a.y, b.y});
            }
            x += run.width;
        }
    }
    if (inkL > inkR) {
        o = {0, 0, -maxWidth_, -maxHeight_};
        return true;
    }
    o.left = -inkL;
    o.top = -inkT;
    o.right = inkR - maxWidth_;
    o.bottom = inkB - maxHeight_;
    return true;
}

int32_t TextLayout::draw(void* context, TextRenderer& renderer, float originX, float originY) {
    layOut();
    const int32_t angle = runAngle(reading_);
    for (const Line& line : lines_) {
        float x = reading_ == readingRightToLeft ? maxWidth_ - line.width : 0;
        const float baseline = line.top + line.ascent;
        const float lineHeight = line.ascent + line.descent + line.lineGap;
        for (const Run& run : line.runs) {
            const bool rtl = (run.bidiLevel & 1) != 0;
            LayoutGlyphRun gr;
            gr.face = run.face.get();
            gr.emSize = run.emSize;
            gr.glyphCount = static_cast<int32_t>(run.glyphs.size());
            gr.glyphIndices = run.glyphs.data();
            gr.glyphAdvances = run.advances.data();
            gr.advanceOffsets = run.advanceOffsets.data();
            gr.ascenderOffsets = run.ascenderOffsets.data();
            gr.bidiLevel = run.bidiLevel;
            LayoutGlyphRunDescription desc;
            desc.string = text_.data() + run.textStart;
            desc.stringLength = run.textLength;
            desc.clusterMap = run.clusterMap.data();
            desc.textPosition = run.textStart;
            const TcoPB4 o = turned(reading_, rtl ? x + run.width : x, baseline);
            if (gr.glyphCount > 0) {
                const int32_t hr = renderer.drawGlyphRun(context, originX + o.x, originY + o.y, angle, gr, desc);
                if (hr < 0) return hr;
            }
            const float s = run.emSize / run.face->unitsPerEm();
            const TcoPB4 d = turned(reading_, x, baseline);
            // A line along the run at the face's offset below the baseline, in the face's thickness.
            auto decoration = [&](int32_t thickness, int32_t position) {
                return Decoration{run.width, thickness * s, -position * s, lineHeight, reading_, flow_};
            };
            if (underline_)
                renderer.drawUnderline(context, originX + d.x, originY + d.y, angle,
                                       decoration(run.face->underlineThickness(), run.face->underlinePosition()));
            if (strikethrough_)
                renderer.drawStrikethrough(
                    context, originX + d.x, originY + d.y, angle,
                    decoration(run.face->strikethroughThickness(), run.face->strikethroughPosition()));
            x += run.width;
        }
    }
    return layoutOk;
}

// ---- analyzer ------------------------------------------------------------------------------------

int32_t TextAnalyzer::glyphOrientationTransform(int32_t angle, bool isSideways, float originX, float originY,
                                                TxForm& transform) const {
    if (angle < orientationAngle0 || angle > orientationAngle270) return layoutInvalidArgument;
    const int32_t quarters = (angle + (isSideways ? 1 : 0)) % 4;
    static const float cosines[4] = {1, 0, -1, 0};
    static const float sines[4] = {0, 1, 0, -1};
    const float c = cosines[quarters], s = sines[quarters];
    // Clockwise on the page (y downward): (1, 0) goes to (c, s).
    transform = {c, s, -s, c, 0, 0};
    transform.dx = originX - (originX * c - originY * s);
    transform.dy = originY - (originX * s + originY * c);
    return layoutOk;
}

// ---- the factory ---------------------------------------------------------------------------------

TextFactory::TextFactory() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
    colorGlyphs_ = true;
}

TextFactory::~TextFactory() {
    faces_.clear();
    formatFaces_.clear();
    fallbackFaces_.clear();
    if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
    if (library_) FT_Done_FreeType(library_);
}

void* TextFactory::fontConfigHandle() {
    if (!config_) config_ = FcInitLoadConfigAndFonts();
    return config_;
}

std::shared_ptr<TextFormat> TextFactory::createTextFormat(const std::u16string& family, int32_t weight, int32_t style,
                                                          int32_t stretch, float size, const std::string& locale) {
    if (!(size > 0) || !std::isfinite(size)) return nullptr;
    auto f = std::make_shared<TextFormat>();
    f->familyName = family;
    f->weight = weight;
    f->style = style;
    f->stretch = stretch;
    f->size = size;
    f->locale = locale;
    return f;
}

std::unique_ptr<TextLayout> TextFactory::createTextLayout(const char16_t* text, int32_t length,
                                                          const TextFormat& format, float maxWidth, float maxHeight) {
    if (!text || length <= 0 || !ready()) return nullptr;
    return std::unique_ptr<TextLayout>(
        new TextLayout(*this, std::u16string(text, static_cast<size_t>(length)), format, maxWidth, maxHeight));
}

std::shared_ptr<TypeFace> TextFactory::faceOfFile(const std::string& file, int32_t index) {
    const std::string key = file + "#" + std::to_string(index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    std::shared_ptr<TypeFace> face = TypeFace::load(library_, file, index);
    faces_[key] = face;
    return face;
}

namespace {

FcConfig* asConfig(void* c) { return static_cast<FcConfig*>(c); }

std::string formatKey(const TextFormat& format) {
    return utf8Of(format.familyName) + "|" + std::to_string(format.weight) + "|" + std::to_string(format.style);
}

}  // namespace

std::shared_ptr<TypeFace> TextFactory::faceFor(const TextFormat& format) {
    const std::string key = formatKey(format);
    if (auto it = formatFaces_.find(key); it != formatFaces_.end()) return it->second;
    LogFont lf;
    lf.height = -std::max(1, static_cast<int32_t>(std::lround(format.size)));
    lf.weight = format.weight;
    lf.italic = format.style != fontStyleNormal;
    lf.faceName = format.familyName;
    std::string file;
    int32_t index = 0;
    std::shared_ptr<TypeFace> face;
    if (FontCache::instance().matchFile(lf, file, index)) face = faceOfFile(file, index);
    formatFaces_[key] = face;
    return face;
}

std::shared_ptr<TypeFace> TextFactory::fallbackFaceFor(const TextFormat& format, uint32_t codePoint) {
    const std::string key = formatKey(format) + "|" + std::to_string(codePoint);
    if (auto it = fallbackFaces_.find(key); it != fallbackFaces_.end()) return it->second;
    std::shared_ptr<TypeFace> face;
    FcConfig* config = asConfig(fontConfigHandle());
    FcPattern* pattern = config ? FcPatternCreate() : nullptr;
    if (pattern) {
        std::string family = utf8Of(format.familyName);
        if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(format.weight, 1, 1000)));
        FcPatternAddInteger(pattern, FC_SLANT, format.style != fontStyleNormal ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        if (isEmojiRange(codePoint)) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, codePoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, cs);
        FcCharSetDestroy(cs);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        if (set) {
            for (int i = 0; i < set->nfont && !face; ++i) {
                FcCharSet* fontChars = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fontChars) != FcResultMatch ||
                    !FcCharSetHasChar(fontChars, codePoint))
                    continue;
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                std::shared_ptr<TypeFace> f = faceOfFile(reinterpret_cast<const char*>(file), index);
                if (f && f->hasCodePoint(codePoint)) face = f;
            }
            FcFontSetDestroy(set);
        }
        FcPatternDestroy(pattern);
    }
    fallbackFaces_[key] = face;
    return face;
}

std::shared_ptr<TypeFace> TextFactory::fontFromLogFont(const LogFont& font) {
    const std::string family = utf8Of(font.faceName);
    FcConfig* config = family.empty() || !ready() ? nullptr : asConfig(fontConfigHandle());
    if (!config) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = objects ? FcFontList(config, pattern, objects) : nullptr;
    FcPatternDestroy(pattern);
    if (objects) FcObjectSetDestroy(objects);
    if (!set) return nullptr;
    // The face nearest to the weight and slant asked for.
    const int wantWeight = FcWeightFromOpenType(std::clamp(font.weight <= 0 ? fontWeightNormal : font.weight, 1, 1000));
    const int wantSlant = font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    int best = -1;
    int bestScore = std::numeric_limits<int>::max();
    for (int i = 0; i < set->nfont; ++i) {
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        const int score = std::abs(weight - wantWeight) + (slant == wantSlant ? 0 : 1000);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    std::shared_ptr<TypeFace> face;
    FcChar8* file = nullptr;
    int index = 0;
    if (best >= 0 && FcPatternGetString(set->fonts[best], FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(set->fonts[best], FC_INDEX, 0, &index);
        face = faceOfFile(reinterpret_cast<const char*>(file), index);
    }
    FcFontSetDestroy(set);
    return face;
}

}  // namespace trevix
