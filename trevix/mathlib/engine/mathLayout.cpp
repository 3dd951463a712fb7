#include "trevix/mathlib/engine/mathLayout.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/faceSubstitutes.h"

namespace trevixmath {

// A small box without parts of its own (a glyph, a stretched delimiter) is copied in; a larger
// one is kept as a part. Either way placing a box costs no more than its own few items, however
// much is nested in it.
bool Tbox::inlines() const { return parts.empty() && glyphs.size() + rules.size() <= 16; }

void Tbox::inlineFrom(const Tbox& b, double dx, double dy) {
    for (Tglyph g : b.glyphs) {
        g.x += dx;
        g.y += dy;
        glyphs.push_back(g);
    }
    for (Trule r : b.rules) {
        r.x += dx;
        r.y += dy;
        rules.push_back(r);
    }
}

void Tbox::add(const Tbox& b, double dx, double dy) {
    if (b.inlines()) return inlineFrom(b, dx, dy);
    parts.push_back(Tpart{std::make_shared<const Tbox>(b), dx, dy, glyphs.size(), rules.size()});
}

void Tbox::add(Tbox&& b, double dx, double dy) {
    if (b.inlines()) return inlineFrom(b, dx, dy);
    parts.push_back(Tpart{std::make_shared<const Tbox>(std::move(b)), dx, dy, glyphs.size(), rules.size()});
}

void Tbox::shiftDown(double dy) {
    for (Tglyph& g : glyphs) g.y += dy;
    for (Trule& r : rules) r.y += dy;
    for (Tpart& p : parts) p.dy += dy;
}

size_t Tbox::glyphCount() const {
    size_t n = glyphs.size();
    for (const Tpart& p : parts) n += p.box->glyphCount();
    return n;
}

size_t Tbox::ruleCount() const {
    size_t n = rules.size();
    for (const Tpart& p : parts) n += p.box->ruleCount();
    return n;
}

void Tbox::appendTo(std::vector<Tglyph>& g, std::vector<Trule>& r, double dx, double dy) const {
    size_t gi = 0, ri = 0;
    auto ownUpTo = [&](size_t glyphEnd, size_t ruleEnd) {
        for (; gi < glyphEnd; ++gi) g.push_back(Tglyph{glyphs[gi].gid, glyphs[gi].x + dx, glyphs[gi].y + dy,
                                                       glyphs[gi].scale, glyphs[gi].color});
        for (; ri < ruleEnd; ++ri)
            r.push_back(Trule{rules[ri].x + dx, rules[ri].y + dy, rules[ri].w, rules[ri].h, rules[ri].color});
    };
    for (const Tpart& p : parts) {
        ownUpTo(p.glyphAt, p.ruleAt);
        p.box->appendTo(g, r, dx + p.dx, dy + p.dy);
    }
    ownUpTo(glyphs.size(), rules.size());
}

void Tbox::flatten() {
    if (parts.empty()) return;
    std::vector<Tglyph> g;
    std::vector<Trule> r;
    g.reserve(glyphCount());
    r.reserve(ruleCount());
    appendTo(g, r, 0, 0);
    glyphs = std::move(g);
    rules = std::move(r);
    parts.clear();
}

// ---- the font

namespace {

bool matchFamily(const std::string& family, std::string& file, int& index, std::string& matched) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return false;
    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        matched = FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch && name
                      ? reinterpret_cast<const char*>(name)
                      : family;
    }
    FcPatternDestroy(found);
    return ok;
}

}  // namespace

TmathFont::TmathFont(const std::string& family) {
    std::vector<std::string> candidates;
    for (const trevix::TfaceSubstitute& s : trevix::faceSubstitutes)
        if (family == s.face) candidates.push_back(s.substitute);
    candidates.push_back(family);
    candidates.push_back("DejaVu Math TeX Gyre");
    candidates.push_back("TeX Gyre Termes Math");
    for (const std::string& name : candidates) {
        std::string file, matched;
        int index = 0;
        if (!matchFamily(name, file, index, matched)) continue;
        hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
        hb_blob_destroy(blob);
        if (!hb_ot_math_has_data(face)) {
            hb_face_destroy(face);
            continue;
        }
        font_ = hb_font_create(face);
        upem_ = hb_face_get_upem(face);
        hb_face_destroy(face);
        family_ = matched;
        return;
    }
}

TmathFont::~TmathFont() {
    if (font_) hb_font_destroy(font_);
}

TmathFont& sharedMathFont(const std::string& family) {
    static std::map<std::string, std::unique_ptr<TmathFont>> fonts;
    std::unique_ptr<TmathFont>& f = fonts[family];
    if (!f) f = std::make_unique<TmathFont>(family);
    return *f;
}

// ---- characters

namespace {

enum class Tclass { ord, bin, rel, punct, open, close };

Tclass classOf(char32_t c) {
    switch (c) {
        case '+': case '-': case 0x2212: case 0xB1: case 0x2213: case 0xD7: case 0xF7: case 0xB7: case '*':
        case 0x2217: case 0x2218: case 0x2219: case 0x22C5: case 0x2295: case 0x2297: case 0x2227: case 0x2228:
        case 0x2229: case 0x222A:
            return Tclass::bin;
        case '=': case '<': case '>': case 0x2260: case 0x2264: case 0x2265: case 0x2248: case 0x2261: case 0x221D:
        case 0x223C: case 0x2245: case 0x2208: case 0x2209: case 0x220B: case 0x2282: case 0x2283: case 0x2286:
        case 0x2287: case 0x226A: case 0x226B: case 0x2192: case 0x2190: case 0x2194: case 0x21D2: case 0x21D0:
        case 0x21D4: case 0x27F6: case 0x27F9: case 0x2254: case 0x227C: case 0x228A: case 0x2223: case ':':
            return Tclass::rel;
        case ',': case ';': return Tclass::punct;
        case '(': case '[': case '{': return Tclass::open;
        case ')': case ']': case '}': return Tclass::close;
        default: return Tclass::ord;
    }
}

// Letters of an ordinary run are drawn in their mathematical italic forms.
char32_t mathLetter(char32_t c, int32_t runStyle, bool upright) {
    if (runStyle == 1) return c;
    const bool bold = runStyle == 2 || runStyle == 3;
    const bool italic = !upright && runStyle != 2;
    if (c >= 'a' && c <= 'z') {
        if (bold && italic) return 0x1D482 + (c - 'a');
        if (bold) return 0x1D41A + (c - 'a');
        if (italic) return c == 'h' ? 0x210E : 0x1D44E + (c - 'a');
        return c;
    }
    if (c >= 'A' && c <= 'Z') {
        if (bold && italic) return 0x1D468 + (c - 'A');
        if (bold) return 0x1D400 + (c - 'A');
        if (italic) return 0x1D434 + (c - 'A');
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && italic) return 0x1D6FC + (c - 0x3B1);
    if (c >= '0' && c <= '9' && bold) return 0x1D7CE + (c - '0');
    if (c == '-') return 0x2212;
    if (c == '*') return 0x2217;
    if (c == '\'') return 0x2032;
    return c;
}

// A combining accent is drawn by the spacing form that stands above a base.
char32_t spacingAccent(char32_t c) {
    switch (c) {
        case 0x302: return 0x2C6;
        case 0x303: return 0x2DC;
        case 0x304: case 0x305: return 0xAF;
        case 0x306: return 0x2D8;
        case 0x307: return 0x2D9;
        case 0x308: return 0xA8;
        case 0x30C: return 0x2C7;
        case 0x301: return 0xB4;
        case 0x300: return 0x60;
        case 0x20D7: return 0x2192;
        case 0x20D6: return 0x2190;
        default: return c;
    }
}


}  // namespace

// ---- layout

double Tlayout::scaleOf(Tlevel level) const {
    switch (level) {
        case Tlevel::script: return f_.constant(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
        case Tlevel::scriptScript: return f_.constant(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
        default: return 1.0;
    }
}

Tlayout::Tstyle Tlayout::smaller(Tstyle s, bool cramped) {
    switch (s.level) {
        case Tlevel::display:
        case Tlevel::text: s.level = Tlevel::script; break;
        default: s.level = Tlevel::scriptScript; break;
    }
    s.cramped = s.cramped || cramped;
    s.upright = false;
    return s;
}

Tbox Tlayout::layout(const Tnode& root, bool display) {
    Tstyle s;
    s.level = display ? Tlevel::display : Tlevel::text;
    depth_ = 0;
    Tbox b = row(root, s);
    b.flatten();
    return b;
}

uint32_t Tlayout::glyphOf(char32_t c) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(f_.font(), c, &g) ? g : 0;
}

Tbox Tlayout::glyphBox(uint32_t gid, const Tstyle& s, uint32_t color) const {
    const double k = scaleOf(s.level);
    Tbox b;
    hb_glyph_extents_t e{};
    hb_font_get_glyph_extents(f_.font(), gid, &e);
    b.width = hb_font_get_glyph_h_advance(f_.font(), gid) * k;
    b.ascent = std::max(0.0, e.y_bearing * k);
    b.descent = std::max(0.0, -(e.y_bearing + e.height) * k);
    b.italic = hb_ot_math_get_glyph_italics_correction(f_.font(), gid) * k;
    b.glyphs.push_back(Tglyph{gid, 0, 0, k, color});
    b.mainGlyph = gid;
    b.mainHeight = b.ascent + b.descent;
    return b;
}

Tbox Tlayout::charBox(char32_t c, const Tstyle& s, int32_t runStyle, uint32_t color) const {
    const char32_t m = mathLetter(c, runStyle, s.upright);
    uint32_t gid = glyphOf(m);
    if (!gid && m != c) gid = glyphOf(c);
    return glyphBox(gid, s, color);
}

void Tlayout::centerOnAxis(Tbox& b, const Tstyle& s) const {
    const double axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, s);
    const double shift = (b.ascent - b.descent) / 2 - axis;  // down
    b.shiftDown(shift);
    b.ascent -= shift;
    b.descent += shift;
}

// The glyph (a bigger variant, else an assembly of parts) that covers the size along the direction.
Tbox Tlayout::stretch(char32_t ch, double size, bool vertical, const Tstyle& s, uint32_t color) const {
    const uint32_t base = glyphOf(ch);
    const double k = scaleOf(s.level);
    const hb_direction_t dir = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    hb_ot_math_glyph_variant_t variants[32];
    unsigned count = 32;
    hb_ot_math_get_glyph_variants(f_.font(), base, dir, 0, &count, variants);
    uint32_t best = base;
    for (unsigned v = 0; v < count; ++v) {
        best = variants[v].glyph;
        if (variants[v].advance * k >= size) return glyphBox(best, s, color);
    }
    hb_ot_math_glyph_part_t parts[16];
    unsigned partCount = 16;
    hb_position_t italic = 0;
    hb_ot_math_get_glyph_assembly(f_.font(), base, dir, 0, &partCount, parts, &italic);
    if (partCount == 0 || partCount > 16) return glyphBox(best, s, color);
    const double overlapMin = hb_ot_math_get_min_connector_overlap(f_.font(), dir) * k;
    // Extenders repeat until the parts, overlapping as little as they may, reach the size.
    int repeat = 0;
    double full = 0;
    size_t placed = 0;
    for (; repeat < 64; ++repeat) {
        full = 0;
        placed = 0;
        for (unsigned p = 0; p < partCount; ++p) {
            const int times = (parts[p].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) ? repeat : 1;
            full += times * parts[p].full_advance * k;
            placed += size_t(times);
        }
        if (placed > 1) full -= double(placed - 1) * overlapMin;
        if (full >= size) break;
    }
    double overlap = overlapMin;
    if (placed > 1 && full > size) overlap += (full - size) / double(placed - 1);
    // No more overlap than the connectors allow.
    double connectors = 1e9;
    for (unsigned p = 0; p < partCount; ++p)
        connectors = std::min({connectors, double(parts[p].start_connector_length) * k, double(parts[p].end_connector_length) * k});
    if (connectors > 0 && connectors < 1e9) overlap = std::min(overlap, std::max(connectors, overlapMin));
    Tbox b;
    double pos = 0;
    for (unsigned p = 0; p < partCount; ++p) {
        const int times = (parts[p].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) ? repeat : 1;
        for (int t = 0; t < times; ++t) {
            Tglyph g{parts[p].glyph, 0, 0, k, color};
            if (vertical) {
                hb_glyph_extents_t e{};
                hb_font_get_glyph_extents(f_.font(), parts[p].glyph, &e);
                // The part's ink bottom sits at pos above the box's bottom.
                g.y = -pos - (e.y_bearing + e.height) * k;
                b.width = std::max(b.width, double(hb_font_get_glyph_h_advance(f_.font(), parts[p].glyph)) * k);
            } else {
                g.x = pos;
            }
            b.glyphs.push_back(g);
            pos += parts[p].full_advance * k - overlap;
        }
    }
    pos += overlap;
    if (vertical) {
        b.ascent = pos;
        b.descent = 0;
    } else {
        b.width = pos;
        for (unsigned p = 0; p < partCount; ++p) {
            hb_glyph_extents_t e{};
            hb_font_get_glyph_extents(f_.font(), parts[p].glyph, &e);
            b.ascent = std::max(b.ascent, e.y_bearing * k);
            b.descent = std::max(b.descent, -(e.y_bearing + e.height) * k);
        }
    }
    b.italic = italic * k;
    b.mainGlyph = base;
    b.mainHeight = b.ascent + b.descent;
    return b;
}

Tbox Tlayout::row(const Tnode& n, const Tstyle& s) {
    if (n.kind != Tkind::row) {
        const Tdeeper deeper(depth_);
        return node(n, s);
    }
    std::vector<const Tnode*> items;
    items.reserve(n.args.size());
    for (const Tnode& e : n.args) items.push_back(&e);
    return row(items, s);
}

Tlayout::Tdeeper::Tdeeper(int32_t& depth) : depth_(depth) {
    if (++depth_ > 4 * maxNesting) {
        --depth_;
        throw TmathRefused("The equation nests too deeply.");
    }
}

Tbox Tlayout::row(const std::vector<const Tnode*>& items, const Tstyle& s) {
    const Tdeeper deeper(depth_);
    Tbox b;
    const bool spaced = s.level == Tlevel::display || s.level == Tlevel::text;
    const double unit = em(s) / 18;
    Tclass previous = Tclass::open;  // a row starts as after an opening
    double lastItalic = 0;
    auto append = [&](Tbox&& x, Tclass cls) {
        if (spaced) {
            // A binary operator with nothing to bind on its left is a sign.
            if (cls == Tclass::bin && (previous == Tclass::bin || previous == Tclass::rel || previous == Tclass::open ||
                                       previous == Tclass::punct))
                cls = Tclass::ord;
            if (cls == Tclass::bin || previous == Tclass::bin) b.width += 4 * unit;
            else if (cls == Tclass::rel || previous == Tclass::rel) b.width += (cls == previous ? 0 : 5 * unit);
            else if (previous == Tclass::punct) b.width += 3 * unit;
        }
        const double at = b.width;
        b.width += x.width;
        b.ascent = std::max(b.ascent, x.ascent);
        b.descent = std::max(b.descent, x.descent);
        lastItalic = x.italic;
        if (x.mainHeight > b.mainHeight) b.mainGlyph = x.mainGlyph, b.mainHeight = x.mainHeight;
        previous = cls;
        b.add(std::move(x), at, 0);
    };
    for (const Tnode* e : items) {
        if (e->kind == Tkind::run) {
            for (char32_t ch : e->text) {
                if (ch == 0x200B || ch == 0x2061) continue;
                append(charBox(ch, s, e->style, e->color), e->style == 1 ? Tclass::ord : classOf(ch));
            }
        } else {
            append(node(*e, s), Tclass::ord);
        }
    }
    // The italic correction of the last glyph is the row's.
    b.italic = lastItalic;
    return b;
}

Tbox Tlayout::node(const Tnode& n, const Tstyle& s) {
    switch (n.kind) {
        case Tkind::row: return row(n, s);
        case Tkind::run: return row(std::vector<const Tnode*>{&n}, s);
        case Tkind::frac: return fraction(n, s);
        case Tkind::sSub: {
            const Tbox base = row(n.args[0], s);
            const bool composite = !(n.args[0].args.size() == 1 && n.args[0].args[0].kind == Tkind::run);
            return scripts(base, &n.args[1], nullptr, composite, s, false);
        }
        case Tkind::sSup: {
            const Tbox base = row(n.args[0], s);
            const bool composite = !(n.args[0].args.size() == 1 && n.args[0].args[0].kind == Tkind::run);
            return scripts(base, nullptr, &n.args[1], composite, s, false);
        }
        case Tkind::sSubSup: {
            const Tbox base = row(n.args[0], s);
            const bool composite = !(n.args[0].args.size() == 1 && n.args[0].args[0].kind == Tkind::run);
            return scripts(base, &n.args[1], &n.args[2], composite, s, false);
        }
        case Tkind::sPre: {
            const Tbox base = row(n.args[2], s);
            return scripts(base, &n.args[0], &n.args[1], false, s, true);
        }
        case Tkind::rad: return radical(n, s);
        case Tkind::nary: return nary(n, s);
        case Tkind::delim: return delimiter(n, s);
        case Tkind::func: {
            Tstyle name = s;
            name.upright = true;
            Tbox b = row(n.args[0], name);
            Tbox e = row(n.args[1], s);
            const double gap = n.args[1].isEmptyRow() ? 0 : em(s) * 3 / 18;
            const double at = b.width + gap;
            b.width += gap + e.width;
            b.ascent = std::max(b.ascent, e.ascent);
            b.descent = std::max(b.descent, e.descent);
            b.italic = e.italic;
            b.add(std::move(e), at, 0);
            return b;
        }
        case Tkind::acc: {
            Tstyle inner = s;
            inner.cramped = true;
            const Tbox base = row(n.args[0], inner);
            const char32_t mark = spacingAccent(n.chr);
            Tbox accent = base.width > em(s) * 0.6 ? stretch(mark, base.width, false, s, 0) : charBox(mark, s, 1, 0);
            accent.width = std::max(accent.width, 0.0);
            // The accent is drawn for a base of x-height; a taller base lifts it by the difference.
            const double lift = std::max(0.0, base.ascent - c(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT, s));
            Tbox b = base;
            b.add(accent, (base.width - accent.width) / 2 + base.italic / 2, -lift);
            b.ascent = std::max(base.ascent, accent.ascent + lift);
            return b;
        }
        case Tkind::bar: {
            Tbox b = row(n.args[0], s);
            if (n.flag == 0) {
                const double gap = c(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, s);
                const double t = c(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS, s);
                b.rules.push_back(Trule{0, -(b.ascent + gap + t), b.width, t, 0});
                b.ascent += gap + t + c(HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER, s);
            } else {
                const double gap = c(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP, s);
                const double t = c(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS, s);
                b.rules.push_back(Trule{0, b.descent + gap, b.width, t, 0});
                b.descent += gap + t + c(HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER, s);
            }
            return b;
        }
        case Tkind::box: return row(n.args[0], s);
        case Tkind::borderBox: {
            const Tbox e = row(n.args[0], s);
            const double t = c(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, s);
            const double pad = em(s) * 3 / 18;
            Tbox b;
            b.width = e.width + 2 * (pad + t);
            b.ascent = e.ascent + pad + t;
            b.descent = e.descent + pad + t;
            b.add(e, pad + t, 0);
            b.rules.push_back(Trule{0, -b.ascent, b.width, t, 0});
            b.rules.push_back(Trule{0, b.descent - t, b.width, t, 0});
            b.rules.push_back(Trule{0, -b.ascent, t, b.ascent + b.descent, 0});
            b.rules.push_back(Trule{b.width - t, -b.ascent, t, b.ascent + b.descent, 0});
            return b;
        }
        case Tkind::groupChr: {
            const Tbox e = row(n.args[0], s);
            const Tbox brace = stretch(n.chr ? n.chr : 0x23DF, e.width, false, s, 0);
            return n.flag ? stack(e, &brace, nullptr, s) : stack(e, nullptr, &brace, s);
        }
        case Tkind::limLow:
        case Tkind::limUpp: {
            const Tbox e = row(n.args[0], s);
            const Tbox lim = row(n.args[1], smaller(s, n.kind == Tkind::limLow));
            return n.kind == Tkind::limLow ? stack(e, nullptr, &lim, s) : stack(e, &lim, nullptr, s);
        }
        case Tkind::eqArr:
        case Tkind::matrix: return grid(n, s);
    }
    return Tbox{};
}

Tbox Tlayout::fraction(const Tnode& n, const Tstyle& s) {
    const bool display = s.level == Tlevel::display;
    if (n.flag == 2) {
        // A linear fraction: numerator, slash and denominator on the line.
        const Tnode slash = Tnode::makeRun(U"/");
        std::vector<const Tnode*> items;
        items.reserve(n.args[0].args.size() + 1 + n.args[1].args.size());
        for (const Tnode& e : n.args[0].args) items.push_back(&e);
        items.push_back(&slash);
        for (const Tnode& e : n.args[1].args) items.push_back(&e);
        return row(items, s);
    }
    Tstyle numStyle = s, denStyle = s;
    if (s.level == Tlevel::display) numStyle.level = denStyle.level = Tlevel::text;
    else numStyle = denStyle = smaller(s, false);
    numStyle.upright = denStyle.upright = false;
    denStyle.cramped = true;
    Tbox num = row(n.args[0], numStyle);
    Tbox den = row(n.args[1], denStyle);
    if (n.flag == 1) {
        // Skewed: the numerator up and the denominator down, either side of a slash.
        const Tbox slash = stretch(0x2044, (num.ascent + den.descent) * 0.8, true, s, 0);
        const double gap = c(HB_OT_MATH_CONSTANT_SKEWED_FRACTION_HORIZONTAL_GAP, s) / 2;
        const double up = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, s);
        const double down = c(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, s);
        Tbox b;
        b.width = num.width + 2 * gap + slash.width + den.width;
        b.ascent = std::max({num.ascent + up, slash.ascent, den.ascent - down});
        b.descent = std::max({num.descent - up, slash.descent, den.descent + down});
        const double slashAt = num.width + gap, denAt = num.width + 2 * gap + slash.width;
        b.add(std::move(num), 0, -up);
        b.add(slash, slashAt, 0);
        b.add(std::move(den), denAt, down);
        return b;
    }
    const double axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, s);
    const double thick = n.flag == 3 ? 0 : c(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, s);
    double shiftUp, shiftDown;
    if (n.flag == 3) {
        shiftUp = c(display ? HB_OT_MATH_CONSTANT_STACK_TOP_DISPLAY_STYLE_SHIFT_UP : HB_OT_MATH_CONSTANT_STACK_TOP_SHIFT_UP, s);
        shiftDown = c(display ? HB_OT_MATH_CONSTANT_STACK_BOTTOM_DISPLAY_STYLE_SHIFT_DOWN
                              : HB_OT_MATH_CONSTANT_STACK_BOTTOM_SHIFT_DOWN, s);
        const double gapMin = c(display ? HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN : HB_OT_MATH_CONSTANT_STACK_GAP_MIN, s);
        const double gap = (shiftUp - num.descent) - (den.ascent - shiftDown);
        if (gap < gapMin) {
            shiftUp += (gapMin - gap) / 2;
            shiftDown += (gapMin - gap) / 2;
        }
    } else {
        shiftUp = std::max(c(display ? HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP
                                     : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP, s),
                           axis + thick / 2 +
                               c(display ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                         : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN, s) +
                               num.descent);
        shiftDown = std::max(c(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN
                                       : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN, s),
                             c(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                                       : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN, s) +
                                 thick / 2 - axis + den.ascent);
    }
    const double pad = em(s) / 18;
    Tbox b;
    b.width = std::max(num.width, den.width) + 2 * pad;
    b.ascent = shiftUp + num.ascent;
    b.descent = shiftDown + den.descent;
    const double numAt = (b.width - num.width) / 2, denAt = (b.width - den.width) / 2;
    b.add(std::move(num), numAt, -shiftUp);
    b.add(std::move(den), denAt, shiftDown);
    if (thick > 0) b.rules.push_back(Trule{pad / 2, -(axis + thick / 2), b.width - pad, thick, 0});
    return b;
}

Tbox Tlayout::scripts(const Tbox& base, const Tnode* subNode, const Tnode* supNode, bool composite, const Tstyle& s,
                      bool before) {
    Tbox sub, sup;
    const bool hasSub = subNode && !subNode->isEmptyRow();
    const bool hasSup = supNode && !supNode->isEmptyRow();
    if (hasSub) sub = row(*subNode, smaller(s, true));
    if (hasSup) sup = row(*supNode, smaller(s, false));
    double supShift = 0, subShift = 0;
    if (hasSup) {
        supShift = std::max({c(s.cramped ? HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED
                                         : HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, s),
                             sup.descent + c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, s),
                             composite ? base.ascent - c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX, s) : 0.0});
    }
    if (hasSub) {
        subShift = std::max({c(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, s),
                             sub.ascent - c(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, s),
                             composite ? base.descent + c(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN, s) : 0.0});
    }
    if (hasSub && hasSup) {
        const double gap = (supShift - sup.descent) - (sub.ascent - subShift);
        const double gapMin = c(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN, s);
        if (gap < gapMin) {
            const double maxBottom = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT, s);
            const double up = std::max(0.0, std::min(gapMin - gap, maxBottom - (supShift - sup.descent)));
            supShift += up;
            subShift += gapMin - gap - up;
        }
    }
    const double space = c(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT, s);
    Tbox b;
    const double scriptsWidth = std::max(hasSup ? sup.width + (before ? 0 : base.italic) : 0.0, hasSub ? sub.width : 0.0);
    if (before) {
        if (hasSup) b.add(sup, scriptsWidth - sup.width, -supShift);
        if (hasSub) b.add(sub, scriptsWidth - sub.width, subShift);
        b.add(base, scriptsWidth + space, 0);
        b.width = scriptsWidth + space + base.width;
    } else {
        b.add(base, 0, 0);
        if (hasSup) b.add(sup, base.width + base.italic, -supShift);
        if (hasSub) b.add(sub, base.width, subShift);
        b.width = base.width + scriptsWidth + space;
    }
    b.ascent = std::max(base.ascent, hasSup ? supShift + sup.ascent : 0.0);
    b.descent = std::max(base.descent, hasSub ? subShift + sub.descent : 0.0);
    b.mainGlyph = base.mainGlyph;
    b.mainHeight = base.mainHeight;
    return b;
}

Tbox Tlayout::radical(const Tnode& n, const Tstyle& s) {
    Tstyle inner = s;
    inner.cramped = true;
    inner.upright = false;
    const Tbox body = row(n.args[1], inner);
    const bool display = s.level == Tlevel::display;
    double gap = c(display ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP, s);
    const double thick = c(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, s);
    const double needed = body.ascent + body.descent + gap + thick;
    Tbox sign = stretch(0x221A, needed, true, s, 0);
    const double signHeight = sign.ascent + sign.descent;
    const double delta = std::max(0.0, (signHeight - needed) / 2);
    const double barTop = body.ascent + gap + thick + delta;  // above the baseline
    // The sign's top meets the bar's top.
    sign.shiftDown(-barTop + sign.ascent);
    const double signBottom = barTop - signHeight;  // above the baseline (negative below)
    Tbox b;
    double x = 0;
    if (!n.flag && !n.args[0].isEmptyRow()) {
        Tstyle degStyle = s;
        degStyle.level = Tlevel::scriptScript;
        degStyle.upright = false;
        const Tbox deg = row(n.args[0], degStyle);
        const double before = c(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, s);
        const double after = c(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, s);
        const double raise = c(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT, s) / 100.0 * signHeight /
                             std::max(1e-9, scaleOf(s.level));
        const double degBaseline = signBottom + raise + deg.descent;
        b.add(deg, before, -degBaseline);
        b.ascent = std::max(b.ascent, degBaseline + deg.ascent);
        x = std::max(0.0, before + deg.width + after);
    }
    b.add(sign, x, 0);
    b.add(body, x + sign.width, 0);
    b.rules.push_back(Trule{x + sign.width, -barTop, body.width, thick, 0});
    b.width = x + sign.width + body.width;
    b.ascent = std::max(b.ascent, barTop + c(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, s));
    b.descent = std::max(body.descent, -signBottom);
    return b;
}

Tbox Tlayout::nary(const Tnode& n, const Tstyle& s) {
    const bool display = s.level == Tlevel::display;
    Tbox op = display ? stretch(n.chr, c(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT, s), true, s, 0)
                      : glyphBox(glyphOf(n.chr), s, 0);
    centerOnAxis(op, s);
    Tbox withLimits;
    const bool hasSub = !n.args[0].isEmptyRow(), hasSup = !n.args[1].isEmptyRow();
    if (n.flag == 1) {
        Tbox sub, sup;
        if (hasSub) sub = row(n.args[0], smaller(s, true));
        if (hasSup) sup = row(n.args[1], smaller(s, false));
        withLimits = stack(op, hasSup ? &sup : nullptr, hasSub ? &sub : nullptr, s);
    } else {
        withLimits = scripts(op, &n.args[0], &n.args[1], true, s, false);
    }
    withLimits.mainGlyph = op.mainGlyph;
    withLimits.mainHeight = op.ascent + op.descent;
    const Tbox e = row(n.args[2], s);
    const double gap = n.args[2].isEmptyRow() ? 0 : em(s) * 3 / 18;
    Tbox b = withLimits;
    b.add(e, withLimits.width + gap, 0);
    b.width = withLimits.width + gap + e.width;
    b.ascent = std::max(b.ascent, e.ascent);
    b.descent = std::max(b.descent, e.descent);
    return b;
}

Tbox Tlayout::delimiter(const Tnode& n, const Tstyle& s) {
    // The content: the elements with separators between them.
    Tbox body;
    for (size_t k = 0; k < n.args.size(); ++k) {
        if (k) {
            const Tbox bar = charBox('|', s, 1, 0);
            body.add(bar, body.width, 0);
            body.width += bar.width;
        }
        Tbox e = row(n.args[k], s);
        const double at = body.width;
        body.width += e.width;
        body.ascent = std::max(body.ascent, e.ascent);
        body.descent = std::max(body.descent, e.descent);
        if (e.mainHeight > body.mainHeight) body.mainGlyph = e.mainGlyph, body.mainHeight = e.mainHeight;
        body.add(std::move(e), at, 0);
    }
    const double axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, s);
    const double half = std::max(body.ascent - axis, body.descent + axis);
    const double size = std::max(2 * half, 0.0);
    Tbox b;
    double x = 0;
    auto fence = [&](char32_t ch) {
        if (!ch) return;
        Tbox g = stretch(ch, size, true, s, 0);
        centerOnAxis(g, s);
        b.add(g, x, 0);
        x += g.width;
        b.ascent = std::max(b.ascent, g.ascent);
        b.descent = std::max(b.descent, g.descent);
        if (g.ascent + g.descent > b.mainHeight) b.mainGlyph = g.glyphs.empty() ? 0 : g.glyphs[0].gid, b.mainHeight = g.ascent + g.descent;
    };
    fence(n.chr);
    const double bodyWidth = body.width;
    b.ascent = std::max(b.ascent, body.ascent);
    b.descent = std::max(b.descent, body.descent);
    b.add(std::move(body), x, 0);
    x += bodyWidth;
    fence(n.chr2);
    b.width = x;
    return b;
}

// A base with boxes centred over and under it, at the limits' gaps.
Tbox Tlayout::stack(const Tbox& base, const Tbox* over, const Tbox* under, const Tstyle& s) {
    double width = base.width;
    if (over) width = std::max(width, over->width);
    if (under) width = std::max(width, under->width);
    Tbox b;
    b.add(base, (width - base.width) / 2, 0);
    b.ascent = base.ascent;
    b.descent = base.descent;
    if (over) {
        const double rise = std::max(c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, s) + over->descent,
                                     c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN, s));
        const double baseline = base.ascent + rise;
        b.add(*over, (width - over->width) / 2 + base.italic / 2, -baseline);
        b.ascent = baseline + over->ascent;
    }
    if (under) {
        const double drop = std::max(c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, s) + under->ascent,
                                     c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN, s));
        const double baseline = base.descent + drop;
        b.add(*under, (width - under->width) / 2 - base.italic / 2, baseline);
        b.descent = baseline + under->descent;
    }
    b.width = width;
    b.mainGlyph = base.mainGlyph;
    b.mainHeight = base.mainHeight;
    return b;
}

Tbox Tlayout::grid(const Tnode& n, const Tstyle& s) {
    Tstyle cell = s;
    if (cell.level == Tlevel::display) cell.level = Tlevel::text;
    cell.upright = false;
    const size_t cols = n.kind == Tkind::eqArr ? 1 : static_cast<size_t>(std::max(1, n.flag));
    const size_t rows = (n.args.size() + cols - 1) / cols;
    std::vector<Tbox> boxes;
    boxes.reserve(n.args.size());
    for (const Tnode& a : n.args) boxes.push_back(row(a, cell));
    std::vector<double> colWidth(cols, 0), rowAscent(rows, 0), rowDescent(rows, 0);
    const double strutAscent = em(cell) * 0.7, strutDescent = em(cell) * 0.3;
    for (size_t k = 0; k < boxes.size(); ++k) {
        colWidth[k % cols] = std::max(colWidth[k % cols], boxes[k].width);
        rowAscent[k / cols] = std::max({rowAscent[k / cols], boxes[k].ascent, strutAscent});
        rowDescent[k / cols] = std::max({rowDescent[k / cols], boxes[k].descent, strutDescent});
    }
    const double colGap = em(cell) * 0.8, rowGap = em(cell) * 0.25;
    Tbox b;
    double y = 0;
    std::vector<double> baselines(rows);
    for (size_t r = 0; r < rows; ++r) {
        if (r) y += rowGap;
        y += rowAscent[r];
        baselines[r] = y;
        y += rowDescent[r];
    }
    double x = 0;
    std::vector<double> colX(cols);
    for (size_t k = 0; k < cols; ++k) {
        if (k) x += colGap;
        colX[k] = x;
        x += colWidth[k];
    }
    for (size_t k = 0; k < boxes.size(); ++k) {
        const size_t col = k % cols;
        const double at = colX[col] + (colWidth[col] - boxes[k].width) / 2;
        b.add(std::move(boxes[k]), at, baselines[k / cols]);
    }
    b.width = x;
    b.ascent = 0;
    b.descent = y;
    centerOnAxis(b, s);
    return b;
}

// ---- drawing

void drawBox(trevix::DeviceContext& dc, const Tbox& box, const TmathFont& font, double x, double y, double pixelsPerUnit,
             uint32_t defaultColor) {
    using namespace trevix;
    // Sixteenths of a pixel as logical units keep script positions and sizes exact.
    constexpr int32_t sub = 16;
    const int32_t saved = dc.saveDC();
    dc.setMapMode(mmAnisotropic);
    dc.setWindowOrg(0, 0);
    dc.setWindowExt(sub, sub);
    dc.setViewportOrg(0, 0);
    dc.setViewportExt(1, 1);
    dc.setBkMode(bkTransparent);
    dc.setTextAlign(textAlignBaseline);
    const double k = pixelsPerUnit * sub;
    auto lx = [&](double v) { return static_cast<int32_t>(std::lround(x * sub + v * k)); };
    auto ly = [&](double v) { return static_cast<int32_t>(std::lround(y * sub + v * k)); };
    const std::u16string face = [&] {
        std::u16string f;
        for (char ch : font.family()) f += static_cast<char16_t>(static_cast<unsigned char>(ch));
        return f;
    }();
    for (const Trule& r : box.rules) {
        Brush brush;
        brush.style = brushSolid;
        brush.color = r.color ? r.color : defaultColor;
        const int32_t top = ly(r.y);
        const int32_t bottom = std::max(ly(r.y + r.h), top + sub);  // at least one pixel
        dc.fillRect(TRect{lx(r.x), top, std::max(lx(r.x + r.w), lx(r.x) + 1), bottom}, brush);
    }
    int32_t currentHeight = 0;
    uint32_t currentColor = 0;
    for (const Tglyph& g : box.glyphs) {
        if (!g.gid) continue;
        const int32_t height = -std::max(1, static_cast<int32_t>(std::lround(font.upem() * g.scale * k)));
        if (height != currentHeight) {
            LogFont lf;
            lf.height = height;
            lf.faceName = face;
            dc.selectFont(lf);
            currentHeight = height;
        }
        const uint32_t color = g.color ? g.color : defaultColor;
        if (color != currentColor) {
            dc.setTextColor(color);
            currentColor = color;
        }
        const char16_t gid = static_cast<char16_t>(g.gid);
        dc.extTextOut(lx(g.x), ly(g.y), textOutGlyphIndex, nullptr, &gid, 1, nullptr);
    }
    dc.restoreDC(saved);
}

}  // namespace trevixmath
