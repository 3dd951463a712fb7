#include "trevix/gdi/fontCache.h"
#include "trevix/gdi/faceSubstitutes.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <list>
#include <string_view>
#include <unordered_map>

namespace trevix {

namespace {

bool shapingOn = true;

constexpr size_t maxInstances = 24;

// x * num / den rounded up, for metrics that must hold the whole glyph.
int32_t scaleUp(int64_t x, int64_t num, int64_t den) {
    if (den <= 0) return 0;
    return static_cast<int32_t>(std::ceil(static_cast<double>(x) * num / den));
}

int32_t scaleRound(int64_t x, int64_t num, int64_t den) {
    if (den <= 0) return 0;
    return static_cast<int32_t>(std::lround(static_cast<double>(x) * num / den));
}

// What fontconfig made of a logical font (less its height).
struct Match {
    std::string file;
    int32_t index = 0;
    bool embolden = false;
    bool oblique = false;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};

// A map that keeps at most a budget of bytes (as its callers count them) and drops the least
// recently used entries to make room. The key is kept once, in the entry; the index refers to it
// as an IndexKey (the key itself, or a view of it), and a find takes anything the hash and the
// index key compare with, so that looking up text needs no copy of it.
template <class Key, class Value, class Hash, class IndexKey = Key>
class LruCache {
public:
    explicit LruCache(size_t budget) : budget_(budget) {}

    template <class Probe>
    Value* find(const Probe& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Null (and nothing kept) when the entry alone is over the budget.
    Value* insert(const Key& key, Value value, size_t bytes) {
        if (bytes > budget_) return nullptr;
        while (used_ + bytes > budget_ && !order_.empty()) {
            used_ -= order_.back().bytes;
            index_.erase(IndexKey(order_.back().key));
            order_.pop_back();
            ++evictions_;
        }
        order_.push_front(Entry{key, std::move(value), bytes});
        index_.emplace(IndexKey(order_.front().key), order_.begin());
        used_ += bytes;
        return &order_.front().value;
    }

    size_t bytes() const { return used_; }
    // Goes up whenever entries are dropped: a value found before stays valid while it is unchanged.
    uint64_t evictions() const { return evictions_; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t bytes;
    };
    size_t budget_;
    size_t used_ = 0;
    uint64_t evictions_ = 0;
    std::list<Entry> order_;  // most recently used first; its nodes never move
    std::unordered_map<IndexKey, typename std::list<Entry>::iterator, Hash, std::equal_to<>> index_;
};

// What a rendered glyph depends on besides the instance: the glyph and the transform.
struct GlyphKey {
    uint32_t glyph;
    long matrix[4];
    bool operator==(const GlyphKey& o) const { return glyph == o.glyph && std::equal(matrix, matrix + 4, o.matrix); }
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        size_t h = k.glyph;
        for (long m : k.matrix) h = h * 1000003u ^ static_cast<size_t>(m);
        return h;
    }
};

struct U16Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};

// The bookkeeping of a cache entry beyond its own data: list and hash nodes.
constexpr size_t entryOverhead = 128;

}  // namespace

// A text longer than the run cache takes, kept with its glyphs after shaping it whole, so that
// the same text and the pieces a line break cuts from it need no shaping of their own. A piece
// takes its glyphs from the whole text only where HarfBuzz says that cutting there and shaping
// the sides alone gives the same glyphs (no HB_GLYPH_FLAG_UNSAFE_TO_BREAK): a cut inside a
// cluster, between letters that join, or where a context rule reaches across is shaped again.
struct FontInstance::LongRun {
    std::u16string text;
    std::vector<ShapedGlyph> glyphs;
    // For each place 0..size between units: in left-to-right text the first glyph of the units
    // from there on, in right-to-left text (glyphs in visual order) the end of the glyphs of the
    // units from there on; -1 where a cut may change the glyphs.
    std::vector<int32_t> cuts;
    uint32_t script = 0;  // what HarfBuzz guessed for the whole text
    bool rtl = false;
    int32_t next = 0;  // where the piece after the last one served would start

    size_t bytes() const {
        return entryOverhead + text.size() * sizeof(char16_t) + glyphs.size() * sizeof(ShapedGlyph) +
               cuts.size() * sizeof(int32_t);
    }
};

struct FontInstance::Caches {
    LruCache<GlyphKey, GlyphImage, GlyphKeyHash> glyphs{FontInstance::glyphCacheBudget};
    LruCache<std::u16string, std::vector<ShapedGlyph>, U16Hash, std::u16string_view> runs{
        FontInstance::shapeCacheBudget};
    GlyphImage scratch;  // a glyph too large to keep
    uint64_t scratchUses = 0;
    // The glyphs found last, by the low bits of their number: most text repeats a few glyphs,
    // and these are found without hashing. Such a find leaves the glyph's place in the order of
    // use alone.
    struct Recent {
        GlyphKey key{};
        const GlyphImage* image = nullptr;
        uint64_t evictions = 0;
    };
    static constexpr size_t recentSize = 256;
    Recent recent[recentSize];
    // Texts too long for the run cache, shaped whole, most recently used first.
    std::list<LongRun> longRuns;
    size_t longRunBytes = 0;
    uint64_t piecesServed = 0;
};

uint32_t codePointAt(const char16_t* text, int32_t count, int32_t i, int32_t& units) {
    units = 1;
    char16_t u = text[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < count) {
        char16_t v = text[i + 1];
        if (v >= 0xDC00 && v < 0xE000) {
            units = 2;
            return 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(v) - 0xDC00);
        }
    }
    return u;
}

std::string utf8Of(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        int32_t units = 1;
        uint32_t c = codePointAt(s.data(), static_cast<int32_t>(s.size()), static_cast<int32_t>(i), units);
        i += static_cast<size_t>(units - 1);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool shapingEnabled() { return shapingOn; }
void setShapingEnabled(bool on) { shapingOn = on; }

// ---- FontInstance ------------------------------------------------------------------------------

FontInstance::FontInstance(FT_Face face, int32_t emPixels, bool embolden)
    : face_(face), emPixels_(emPixels), embolden_(embolden), caches_(std::make_unique<Caches>()) {
    if (FT_IS_SCALABLE(face_)) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::max(emPixels_, 1)));
    } else if (face_->num_fixed_sizes > 0) {
        // A bitmap face: the strike nearest to the height asked.
        int best = 0;
        for (int i = 1; i < face_->num_fixed_sizes; ++i) {
            if (std::abs(face_->available_sizes[i].height - emPixels_) <
                std::abs(face_->available_sizes[best].height - emPixels_))
                best = i;
        }
        FT_Select_Size(face_, best);
    }
    if (face_->family_name) familyName_ = face_->family_name;
    hbFont_ = hb_ft_font_create_referenced(face_);
    hb_ft_font_set_load_flags(hbFont_, FT_LOAD_DEFAULT);

    // The cell: the Windows metrics of the OS/2 table when the font has them, as the program's
    // measurements of line heights expect; else the face's own ascender and descender.
    TextMetrics& m = textMetrics_;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const int64_t upem = face_->units_per_EM;
    if (FT_IS_SCALABLE(face_) && os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.ascent = scaleUp(os2->usWinAscent, emPixels_, upem);
        m.descent = scaleUp(os2->usWinDescent, emPixels_, upem);
        m.averageCharWidth = scaleRound(os2->xAvgCharWidth, emPixels_, upem);
        m.weight = os2->usWeightClass;
    } else {
        m.ascent = static_cast<int32_t>((face_->size->metrics.ascender + 63) >> 6);
        m.descent = static_cast<int32_t>((-face_->size->metrics.descender + 63) >> 6);
        m.averageCharWidth = static_cast<int32_t>((face_->size->metrics.max_advance + 32) >> 6) / 2;
        m.weight = (face_->style_flags & FT_STYLE_FLAG_BOLD) ? fontWeightBold : fontWeightNormal;
    }
    if (embolden_) m.weight = fontWeightBold;
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - emPixels_);
}

FontInstance::~FontInstance() {
    if (hbFont_) hb_font_destroy(hbFont_);  // releases its reference to the face
    FT_Done_Face(face_);
}

bool FontInstance::scalable() const { return FT_IS_SCALABLE(face_); }

bool FontInstance::outlineMetrics(OutlineMetrics& m) const {
    if (!FT_IS_SCALABLE(face_)) return false;
    const int64_t upem = face_->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    m = OutlineMetrics{};
    m.emSquare = static_cast<int32_t>(upem);
    if (os2 && os2->version != 0xFFFF) {
        m.ascent = scaleRound(os2->sTypoAscender, emPixels_, upem);
        m.descent = scaleRound(os2->sTypoDescender, emPixels_, upem);
        m.lineGap = scaleRound(os2->sTypoLineGap, emPixels_, upem);
        m.strikeoutPosition = scaleRound(os2->yStrikeoutPosition, emPixels_, upem);
        m.strikeoutSize = scaleRound(os2->yStrikeoutSize, emPixels_, upem);
    } else {
        m.ascent = scaleRound(face_->ascender, emPixels_, upem);
        m.descent = scaleRound(face_->descender, emPixels_, upem);
        m.lineGap = scaleRound(face_->height - face_->ascender + face_->descender, emPixels_, upem);
        m.strikeoutPosition = m.ascent / 3;
        m.strikeoutSize = scaleRound(face_->underline_thickness, emPixels_, upem);
    }
    m.underlinePosition = scaleRound(face_->underline_position, emPixels_, upem);
    m.underlineSize = scaleRound(face_->underline_thickness, emPixels_, upem);
    return true;
}

uint32_t FontInstance::glyphOf(uint32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint); }

int32_t FontInstance::glyphAdvance(uint32_t glyph) const {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int32_t>(face_->glyph->advance.x);
}

bool FontInstance::shape(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs) const {
    glyphs.clear();
    if (!shapingOn || !hbFont_) return false;
    if (count <= 0) return true;
    if (count > longestCachedRun) {
        if (pieceOfLongRun(text, count, glyphs)) return true;
        return shapeLongRun(text, count, glyphs);
    }
    const std::u16string_view key(text, static_cast<size_t>(count));
    if (const std::vector<ShapedGlyph>* kept = caches_->runs.find(key)) {
        glyphs = *kept;
        return true;
    }
    if (!pieceOfLongRun(text, count, glyphs) && !shapeUncached(text, count, glyphs)) return false;
    const size_t bytes = entryOverhead + key.size() * sizeof(char16_t) + glyphs.size() * sizeof(ShapedGlyph);
    caches_->runs.insert(std::u16string(key), glyphs, bytes);
    return true;
}

namespace {

// The script HarfBuzz guesses for a text shaped alone: that of its first character of a real
// script.
hb_script_t guessedScript(const char16_t* text, int32_t count) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (int32_t i = 0; i < count;) {
        int32_t units = 1;
        const hb_script_t script = hb_unicode_script(unicode, codePointAt(text, count, i, units));
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
            return script;
        i += units;
    }
    return HB_SCRIPT_INVALID;
}

// Long texts seldom come more than a few at a time: those of a paragraph's font runs.
constexpr size_t keptLongRuns = 4;

// A piece is looked for beyond the usual places only in a text not much longer than shaping the
// piece costs.
constexpr int32_t searchedLengthPerUnit = 64;

}  // namespace

bool FontInstance::pieceOfLongRun(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs) const {
    std::list<LongRun>& runs = caches_->longRuns;
    if (runs.empty()) return false;
    const std::u16string_view piece(text, static_cast<size_t>(count));
    hb_script_t script = HB_SCRIPT_INVALID;
    bool scriptKnown = false;
    for (auto it = runs.begin(); it != runs.end(); ++it) {
        LongRun& run = *it;
        const std::u16string_view whole(run.text);
        if (piece.size() > whole.size()) continue;
        // Tries the piece at a place of the whole text.
        auto serve = [&](size_t at) {
            if (at + piece.size() > whole.size() || whole.compare(at, piece.size(), piece) != 0) return false;
            if (!scriptKnown) {
                script = guessedScript(text, count);
                scriptKnown = true;
            }
            // Shaped alone, the piece would be shaped as the script of its own first letters.
            if (script != static_cast<hb_script_t>(run.script)) return false;
            const size_t end = at + piece.size();
            const int32_t from = run.cuts[run.rtl ? end : at];
            const int32_t to = run.cuts[run.rtl ? at : end];
            if (from < 0 || to < from) return false;
            glyphs.assign(run.glyphs.begin() + from, run.glyphs.begin() + to);
            for (ShapedGlyph& g : glyphs) g.cluster -= static_cast<uint32_t>(at);
            return true;
        };
        // Pieces come in order as lines are laid out, or the whole text again.
        size_t at = static_cast<size_t>(run.next);
        bool found = serve(at);
        if (!found && at != 0) found = serve(at = 0);
        if (!found && whole.size() <= size_t(searchedLengthPerUnit) * piece.size()) {
            for (at = whole.find(piece); at != std::u16string_view::npos; at = whole.find(piece, at + 1))
                if ((found = serve(at))) break;
        }
        if (!found) continue;
        run.next = static_cast<int32_t>(at + piece.size());
        if (it != runs.begin()) runs.splice(runs.begin(), runs, it);
        ++caches_->piecesServed;
        return true;
    }
    return false;
}

bool FontInstance::shapeLongRun(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs) const {
    LongRun run;
    if (!shapeUncached(text, count, glyphs, &run)) return false;
    const size_t bytes = run.bytes();
    if (run.cuts.empty() || bytes > longRunBudget) return true;
    Caches& c = *caches_;
    while (!c.longRuns.empty() && (c.longRuns.size() >= keptLongRuns || c.longRunBytes + bytes > longRunBudget)) {
        c.longRunBytes -= c.longRuns.back().bytes();
        c.longRuns.pop_back();
    }
    run.text.assign(text, static_cast<size_t>(count));
    run.glyphs = glyphs;
    c.longRuns.push_front(std::move(run));
    c.longRunBytes += bytes;
    return true;
}

uint64_t FontInstance::piecesServedFromLongRuns() const { return caches_->piecesServed; }

bool FontInstance::shapeUncached(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs,
                                 LongRun* keep) const {
    hb_buffer_t* buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(buffer)) {
        hb_buffer_destroy(buffer);
        return false;
    }
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), count, 0, count);
    hb_buffer_guess_segment_properties(buffer);
    // Invisible format characters keep the glyphs the font gives them, so that a test for a
    // real glyph sees what the font holds.
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES);
    static const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(hbFont_, buffer, features, 3);
    unsigned int n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    glyphs.resize(n);
    for (unsigned int i = 0; i < n; ++i) {
        glyphs[i].glyph = info[i].codepoint;
        glyphs[i].cluster = info[i].cluster;
        glyphs[i].advance = pos[i].x_advance;
        glyphs[i].xOffset = pos[i].x_offset;
        glyphs[i].yOffset = pos[i].y_offset;
    }
    if (keep) {
        keep->script = hb_buffer_get_script(buffer);
        keep->rtl = hb_buffer_get_direction(buffer) == HB_DIRECTION_RTL;
        keep->cuts.clear();
        // Only text whose clusters run one way along the glyphs can be cut into ranges of glyphs.
        bool monotone = hb_buffer_get_direction(buffer) == HB_DIRECTION_LTR || keep->rtl;
        for (unsigned int i = 1; monotone && i < n; ++i)
            monotone = keep->rtl ? info[i].cluster <= info[i - 1].cluster : info[i].cluster >= info[i - 1].cluster;
        for (unsigned int i = 0; monotone && i < n; ++i) monotone = info[i].cluster < unsigned(count);
        if (monotone) {
            std::vector<int32_t>& cuts = keep->cuts;
            cuts.assign(size_t(count) + 1, -1);
            // The place before a cluster's first unit: its first glyph (left to right), or the
            // end of its glyphs (right to left).
            if (keep->rtl) {
                for (unsigned int i = 0; i < n; ++i) cuts[info[i].cluster] = int32_t(i + 1);
            } else {
                for (unsigned int i = n; i-- > 0;) cuts[info[i].cluster] = int32_t(i);
            }
            for (unsigned int i = 0; i < n; ++i)
                if (hb_glyph_info_get_glyph_flags(&info[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) cuts[info[i].cluster] = -1;
            cuts[0] = keep->rtl ? int32_t(n) : 0;
            cuts[size_t(count)] = keep->rtl ? 0 : int32_t(n);
        }
    }
    hb_buffer_destroy(buffer);
    return true;
}

void FontInstance::setGlyphTransform(long xx, long xy, long yx, long yy) {
    // The product (given) x (slant): the slant applies to the upright glyph first.
    const long* s = slant_;
    FT_Matrix m;
    m.xx = FT_MulFix(xx, s[0]) + FT_MulFix(xy, s[2]);
    m.xy = FT_MulFix(xx, s[1]) + FT_MulFix(xy, s[3]);
    m.yx = FT_MulFix(yx, s[0]) + FT_MulFix(yy, s[2]);
    m.yy = FT_MulFix(yx, s[1]) + FT_MulFix(yy, s[3]);
    FT_Set_Transform(face_, &m, nullptr);
    transform_[0] = m.xx;
    transform_[1] = m.xy;
    transform_[2] = m.yx;
    transform_[3] = m.yy;
}

bool FontInstance::renderGlyph(uint32_t glyph, GlyphImage& out) const {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(emPixels_ * 64 / 24, 32));
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    switch (bm.pixel_mode) {
        case FT_PIXEL_MODE_GRAY: out.format = GlyphFormat::gray; break;
        case FT_PIXEL_MODE_MONO: out.format = GlyphFormat::mono; break;
        case FT_PIXEL_MODE_BGRA: out.format = GlyphFormat::bgra; break;
        default: return false;
    }
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int32_t>(bm.width);
    out.rows = static_cast<int32_t>(bm.rows);
    const size_t rowBytes = out.format == GlyphFormat::gray ? bm.width
        : out.format == GlyphFormat::mono                   ? (bm.width + 7) / 8
                                                            : size_t(bm.width) * 4;
    out.pitch = static_cast<int32_t>(rowBytes);
    out.data.resize(rowBytes * bm.rows);
    // An empty glyph (a space) has rows but no bytes to copy.
    if (rowBytes == 0) return true;
    for (unsigned row = 0; row < bm.rows; ++row)
        std::memcpy(out.data.data() + row * rowBytes, bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, rowBytes);
    return true;
}

const GlyphImage* FontInstance::glyphImage(uint32_t glyph) {
    GlyphKey key{glyph, {transform_[0], transform_[1], transform_[2], transform_[3]}};
    Caches::Recent& recent = caches_->recent[glyph % Caches::recentSize];
    if (recent.image && recent.evictions == caches_->glyphs.evictions() && recent.key == key) return recent.image;
    const GlyphImage* kept = caches_->glyphs.find(key);
    if (!kept) {
        GlyphImage image;
        if (!renderGlyph(glyph, image)) return nullptr;
        const size_t bytes = entryOverhead + image.data.size();
        if (image.data.size() > largestCachedGlyph) {
            ++caches_->scratchUses;
            caches_->scratch = std::move(image);
            return &caches_->scratch;
        }
        kept = caches_->glyphs.insert(key, std::move(image), bytes);
    }
    recent = {key, kept, caches_->glyphs.evictions()};
    return kept;
}

size_t FontInstance::cachedGlyphBytes() const { return caches_->glyphs.bytes(); }

uint64_t FontInstance::glyphImagesReplaced() const { return caches_->glyphs.evictions() + caches_->scratchUses; }

// ---- FontCache ---------------------------------------------------------------------------------

struct FontCache::Entry {
    LogFont font;
    Match match;
    std::unique_ptr<FontInstance> instance;  // null until the font is first drawn or measured
};

FontCache::FontCache() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_ = library;
}

FontCache::~FontCache() {
    entries_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
}

FcConfig* FontCache::fontConfig() {
    // A configuration of our own, loaded on first use and freed with the cache.
    if (!config_) config_ = FcInitLoadConfigAndFonts();
    return static_cast<FcConfig*>(config_);
}

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

void FontCache::clear() { entries_.clear(); }

const std::vector<std::string>& FontCache::familySubstitutes(const std::string& family) {
    const auto known = substitutes_.find(family);
    if (known != substitutes_.end()) return known->second;
    std::vector<std::string>& out = substitutes_[family];
    out.push_back(family);
    FcConfig* config = fontConfig();
    FcPattern* pattern = config && !family.empty() ? FcPatternCreate() : nullptr;
    if (!pattern) return out;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    for (int i = 1; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        // The alias rules for a family bind "same" as the family's own, strong value; the
        // generic fallbacks every pattern gets are weak.
        if (value.type != FcTypeString || binding == FcValueBindingWeak) continue;
        std::string name(reinterpret_cast<const char*>(value.u.s));
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
    FcPatternDestroy(pattern);
    return out;
}

const TfaceSubstitute faceSubstitutes[3] = {
    {"Cambria Math", "DejaVu Math TeX Gyre"}, {"Cambria", "DejaVu Serif"}, {"Segoe UI Symbol", "DejaVu Sans"}};

namespace {

bool fontconfigMatch(FcConfig* config, const LogFont& font, Match& match) {
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    std::string family = utf8Of(font.faceName);
    if (family.empty()) family = "Arial";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    for (const auto& [face, substitute] : faceSubstitutes)
        if (strcasecmp(family.c_str(), face) == 0)
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(substitute));
    int weight = font.weight <= 0 ? fontWeightNormal : std::clamp(font.weight, 1, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        match.file = reinterpret_cast<const char*>(file);
        int index = 0;
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        match.index = index;
        FcBool embolden = FcFalse;
        FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
        match.embolden = embolden;
        FcMatrix* m = nullptr;
        if (FcPatternGetMatrix(found, FC_MATRIX, 0, &m) == FcResultMatch && m) {
            match.matrix.xx = static_cast<FT_Fixed>(m->xx * 0x10000);
            match.matrix.xy = static_cast<FT_Fixed>(m->xy * 0x10000);
            match.matrix.yx = static_cast<FT_Fixed>(m->yx * 0x10000);
            match.matrix.yy = static_cast<FT_Fixed>(m->yy * 0x10000);
            match.oblique = m->xy != 0 || m->yx != 0;
        }
    }
    FcPatternDestroy(found);
    return ok;
}

// The font less its height: the key under which a match is kept.
bool sameFace(const LogFont& a, const LogFont& b) {
    return a.faceName == b.faceName && a.weight == b.weight && a.italic == b.italic && a.charSet == b.charSet;
}

// The em height in pixels of a logical font in a face.
int32_t emPixelsOfUnclamped(const LogFont& font, FT_Face face) {
    if (font.height < 0) return font.height == INT32_MIN ? INT32_MAX : -font.height;
    if (font.height == 0) return defaultFontEmHeight;
    // A cell height: the em is the part of it that the face's Windows metrics leave.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int64_t cell = 0;
    if (os2 && os2->version != 0xFFFF) cell = os2->usWinAscent + os2->usWinDescent;
    if (cell <= 0) cell = face->ascender - face->descender;
    if (cell <= 0 || face->units_per_EM == 0) return font.height;
    return std::max(1, scaleRound(font.height, face->units_per_EM, cell));
}

// Heights come from documents and metafiles.
int32_t emPixelsOf(const LogFont& font, FT_Face face) {
    return std::clamp(emPixelsOfUnclamped(font, face), 1, largestFontEmPixels);
}

}  // namespace

bool FontCache::matchFile(const LogFont& font, std::string& file, int32_t& index) {
    for (const auto& e : entries_) {
        if (sameFace(e->font, font)) {
            file = e->match.file;
            index = e->match.index;
            return true;
        }
    }
    Match match;
    if (!fontconfigMatch(fontConfig(), font, match)) return false;
    file = match.file;
    index = match.index;
    return true;
}

FontInstance* FontCache::resolve(const LogFont& font) {
    if (!library_) return nullptr;
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i]->font == font) {
            if (i + 1 != entries_.size()) {
                auto e = std::move(entries_[i]);
                entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(i));
                entries_.push_back(std::move(e));
            }
            return entries_.back()->instance.get();
        }
    }
    // Reuse the match of the same face at another height; fontconfig matching is the slow part.
    Match match;
    bool matched = false;
    for (const auto& e : entries_) {
        if (sameFace(e->font, font)) {
            match = e->match;
            matched = true;
            break;
        }
    }
    if (!matched && !fontconfigMatch(fontConfig(), font, match)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), match.file.c_str(), match.index, &face) != 0) return nullptr;
    if (match.oblique) FT_Set_Transform(face, &match.matrix, nullptr);
    auto entry = std::make_unique<Entry>();
    entry->font = font;
    entry->match = match;
    entry->instance = std::make_unique<FontInstance>(face, emPixelsOf(font, face), match.embolden);
    if (match.oblique) {
        long* m = entry->instance->slant_;
        m[0] = match.matrix.xx;
        m[1] = match.matrix.xy;
        m[2] = match.matrix.yx;
        m[3] = match.matrix.yy;
        std::copy(m, m + 4, entry->instance->transform_);
    }
    if (entries_.size() >= maxInstances) entries_.erase(entries_.begin());
    entries_.push_back(std::move(entry));
    return entries_.back()->instance.get();
}

}  // namespace trevix
