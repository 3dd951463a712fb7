// Enhanced metafiles as nested SVG: the records play on a private device context, which keeps
// the state (transforms, selected objects, position, alignment); each drawing record becomes
// elements in the picture's logical units inside groups that carry the transforms.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/emfPath.h"
#include "trevix/gdi/enhMetafile.h"
#include "trevix/gdi/fontCache.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

namespace {

bool sameMatrix(const TM33& a, const TM33& b) {
    const double d[6] = {a.m11 - b.m11, a.m12 - b.m12, a.m13 - b.m13, a.m21 - b.m21, a.m22 - b.m22, a.m23 - b.m23};
    for (double v : d)
        if (!(std::fabs(v) <= 1e-7)) return false;
    return true;
}

// The code page of a font's character set; the ANSI code page for those that name none.
uint32_t codePageOfCharset(uint8_t charset) {
    switch (charset) {
        case 77: return 10000;
        case 128: return 932;
        case 129: return 949;
        case 130: return 1361;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        case 255: return 437;
        default: return cpAnsi;
    }
}

bool doubleByteCodePage(uint32_t cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361; }

// The characters of an 8-bit text in the code page, with the advances of their bytes summed per
// character (advances may be empty). A byte that the code page cannot read becomes U+FFFD; a
// code page that cannot be read at all leaves every byte as its own Latin-1 character.
void decodeAnsiText(const uint8_t* bytes, size_t count, uint32_t cp, std::vector<int32_t>& dx, std::u16string& chars) {
    std::vector<int32_t> advances;
    const auto add = [&](const std::string& utf8, size_t at, size_t n) {
        const std::u16string wide = unicodeCharsToWide(utf8ToUnicodeChars(utf8));
        const std::u16string one = wide.empty() ? std::u16string(1, u'\xFFFD') : wide;
        int32_t advance = 0;
        for (size_t k = at; k < at + n && k < dx.size(); ++k) advance += dx[k];
        for (size_t k = 0; k < one.size(); ++k) advances.push_back(k == 0 ? advance : 0);
        chars += one;
    };
    const std::string all = bufToUtf8(bytes, int64_t(count), cp);
    if (doubleByteCodePage(cp) && !all.empty()) {
        // A lead byte alone reads as the replacement character: it takes its trail byte along.
        const std::string replacement = "\xEF\xBF\xBD";
        for (size_t i = 0; i < count;) {
            std::string one = bufToUtf8(bytes + i, 1, cp);
            size_t n = 1;
            if ((one.empty() || one == replacement) && i + 1 < count) {
                const std::string two = bufToUtf8(bytes + i, 2, cp);
                if (!two.empty() && two != replacement) {
                    one = two;
                    n = 2;
                }
            }
            add(one, i, n);
            i += n;
        }
    } else {
        // A single-byte code page gives one character a byte.
        chars = unicodeCharsToWide(utf8ToUnicodeChars(all));
        if (chars.size() != count) chars.assign(bytes, bytes + count);
        return;
    }
    if (!dx.empty()) dx = advances;
}

// One conversion: the state the converter keeps beside the device context.
class TemfConverter {
public:
    TemfConverter(TvxSvgWriter& w, TvxFile& out, const TcoRect& frame) : w_(w), out_(out), svg_(w), frame_(frame) {}

    bool record(EmfPlayer& player, const EmfRecord& r);
    // Closes what a picture without its end record left open.
    void finish() {
        if (!svgOpen_) return;
        closeGroups();
        out_.writeNewLineText("</svg>");
        svgOpen_ = false;
    }

private:
    DeviceContext& dc() { return player_->dc(); }
    void syncTransform();
    void closeGroups() {
        for (size_t i = 0; i < stack_.size(); ++i) out_.writeNewLineText("</g>");
        stack_.clear();
    }
    // The pen and the fill of the context; null when not visible.
    std::unique_ptr<TpenStyle> pen();
    std::unique_ptr<TfillStyle> brush();
    std::unique_ptr<TfaceStyle> face(bool withFill, bool withPen);
    TcoPointArray points(const EmfFields& f, bool small, uint32_t countAt, uint32_t pointsAt, uint32_t count);
    std::string pt(const TcoP& p) { return svg_.pointText(p, true); }
    void element(const std::string& text) {
        if (!text.empty()) out_.writeNewLineText(text);
    }
    void pathElement(const std::string& data, bool fill, bool stroke);
    // The arc of a box between the rays through two points, ended on the ellipse, as path data
    // from its start; false for a box without area. start and end are set to the ends.
    bool arcData(const TRect& box, TcoP a, TcoP b, TcoP& start, TcoP& end, std::string& data, bool& full);
    void polyPath(const EmfFields& f, bool small, bool closed);
    // One Bezier run or polyline (closed: polygon), from the current position with to.
    void polyRecord(const EmfFields& f, bool small, bool to, bool bezier, bool closed);
    // The figures of GDI point types (move, line, Bezier, each with its close flag) as path
    // data, going on from the current position; the position and figure start follow them.
    std::string pointTypesData(const TcoPointArray& pts, const uint8_t* types);
    void polyDrawRecord(const EmfFields& f, bool small);
    void angleArcRecord(const EmfFields& f);
    void text(const EmfRecord& r);
    std::unique_ptr<TvxFont> font();
    void outlines(const std::u16string& chars, const std::vector<int32_t>& dx, double x, double y, bool glyphs);

    TvxSvgWriter& w_;
    TvxFile& out_;
    TsvgShapes svg_;
    TcoRect frame_;
    EmfPlayer* player_ = nullptr;
    TcsRect cs_;
    std::vector<TM33> stack_;  // the transform of each open group
    bool transformKnown_ = false;
    bool inPath_ = false;
    bool svgOpen_ = false;
    bool svgDone_ = false;
    std::string path_;  // the figures of the path being built
    TcoP position_;
    TcoP figureStart_;
};

std::unique_ptr<TpenStyle> TemfConverter::pen() {
    const Pen& p = dc().pen();
    if (p.isNull()) return nullptr;
    auto s = TpenStyle::createNone();
    s->kind = pkSolid;
    s->color = p.color | 0xFF000000;
    s->width = p.width > 0 ? p.width : 1;
    s->join = 1;
    s->miterLimit = 4;
    return s;
}

std::unique_ptr<TfillStyle> TemfConverter::brush() {
    const Brush& b = dc().brush();
    if (b.style != brushSolid) return nullptr;
    auto f = TfillStyle::createColor(b.color | 0xFF000000);
    f->fillRule = dc().polyFillMode() == fillAlternate ? 1 : 0;
    return f;
}

std::unique_ptr<TfaceStyle> TemfConverter::face(bool withFill, bool withPen) {
    std::unique_ptr<TpenStyle> p = withPen ? pen() : nullptr;
    std::unique_ptr<TfillStyle> b = withFill ? brush() : nullptr;
    if (!p && !b) return nullptr;
    auto none = TfillStyle::createNone();
    auto nonePen = TpenStyle::createNone();
    return TfaceStyle::createFillPen(b ? b.get() : none.get(), p ? p.get() : nonePen.get());
}

void TemfConverter::syncTransform() {
    if (transformKnown_) return;
    transformKnown_ = true;
    const TM33 t = dc().logicalToDeviceMap();
    const size_t before = stack_.size();
    // The deepest open level with this transform, 0 for the identity.
    size_t level = stack_.size() + 1;
    for (size_t k = stack_.size(); k >= 1 && level > stack_.size(); --k)
        if (sameMatrix(stack_[k - 1], t)) level = k;
    if (level > stack_.size() && sameMatrix(t, TM33{})) level = 0;
    if (level <= stack_.size()) {
        for (size_t k = level; k < before; ++k) out_.writeNewLineText("</g>");
        stack_.resize(level);
        return;
    }
    TM33 relative = t;
    if (!stack_.empty()) {
        TM33 inverse;
        if (m33Determinant(stack_.back()) == 0) return;
        m33Inverse(stack_.back(), inverse);
        relative = m33Then(t, inverse);
    }
    stack_.push_back(t);
    const auto n = [](double v) { return TvxSvgWriter::formatNumber(v); };
    out_.writeNewLineText("<g transform=\" matrix(" + n(relative.m11) + "," + n(relative.m21) + "," + n(relative.m12) +
                          "," + n(relative.m22) + "," + n(relative.m13) + "," + n(relative.m23) + ")\">");
}

TcoPointArray TemfConverter::points(const EmfFields& f, bool small, uint32_t countAt, uint32_t pointsAt,
                                    uint32_t count) {
    (void)countAt;
    TcoPointArray pts;
    const uint32_t size = small ? 4 : 8;
    if (!f.has(pointsAt, uint64_t(count) * size)) return pts;
    pts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t o = pointsAt + i * size;
        pts.push_back(small ? TcoP{double(f.i16(o)), double(f.i16(o + 2))} : TcoP{double(f.i32(o)), double(f.i32(o + 4))});
    }
    return pts;
}

void TemfConverter::pathElement(const std::string& data, bool fill, bool stroke) {
    const std::unique_ptr<TfaceStyle> fc = face(fill, stroke);
    if (!fc || data.empty()) return;
    element("<path" + svg_.faceStyle(*fc) + " d=\"" + data + "\"/>");
}

bool TemfConverter::arcData(const TRect& box, TcoP a, TcoP b, TcoP& start, TcoP& end, std::string& data,
                            bool& full) {
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    const double rx = std::fabs(double(box.Right) - box.Left) / 2, ry = std::fabs(double(box.Bottom) - box.Top) / 2;
    if (!(rx > 0) || !(ry > 0)) return false;
    // Where the ray from the centre through a point meets the ellipse.
    const auto onEllipse = [&](const TcoP& p, double& angle) {
        double dx = p.x - cx, dy = p.y - cy;
        if (dx == 0 && dy == 0) dx = 1;
        const double t = 1 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        angle = std::atan2(dy, dx);
        return TcoP{cx + t * dx, cy + t * dy};
    };
    double a0, a1;
    start = onEllipse(a, a0);
    end = onEllipse(b, a1);
    const bool clockwise = dc().arcDirection() == arcClockwise;
    // The span in the direction the context draws, in (0, 2 pi]; the angles grow clockwise on a
    // page whose y points down, as SVG's sweep flag 1 does.
    double span = clockwise ? a1 - a0 : a0 - a1;
    while (span <= 1e-12) span += 2 * std::numbers::pi;
    while (span > 2 * std::numbers::pi) span -= 2 * std::numbers::pi;
    const auto n = [](double v) { return TvxSvgWriter::formatNumber(v); };
    const std::string radii = "A " + n(rx) + "," + n(ry) + " 0 ";
    const std::string sweep = clockwise ? "1 " : "0 ";
    full = std::fabs(start.x - end.x) < 1e-7 && std::fabs(start.y - end.y) < 1e-7;
    if (full) {
        const TcoP opposite{2 * cx - start.x, 2 * cy - start.y};
        data = radii + "0," + sweep + pt(opposite) + radii + "0," + sweep + pt(start);
    } else {
        data = radii + (span > std::numbers::pi ? "1," : "0,") + sweep + pt(end);
    }
    return true;
}

void TemfConverter::polyPath(const EmfFields& f, bool small, bool closed) {
    if (!f.has(28, 4)) return;
    const uint32_t polys = f.u32(24);
    if (!f.has(32, uint64_t(polys) * 4)) return;
    uint32_t at = 32 + polys * 4;
    std::string data;
    for (uint32_t i = 0; i < polys; ++i) {
        const uint32_t count = f.u32(32 + i * 4);
        const TcoPointArray pts = points(f, small, 0, at, count);
        if (pts.size() != count) return;
        at += count * (small ? 4 : 8);
        for (size_t k = 0; k < pts.size(); ++k) data += (k == 0 ? "M " : k == 1 ? "L " : "") + pt(pts[k]);
        if (closed && !pts.empty()) data += "Z ";
    }
    if (inPath_) {
        path_ += data;
        return;
    }
    syncTransform();
    pathElement(data, closed, true);
}

void TemfConverter::polyRecord(const EmfFields& f, bool small, bool to, bool bezier, bool closed) {
    if (!f.has(28, 0)) return;
    syncTransform();
    TcoPointArray pts = points(f, small, 24, 28, f.u32(24));
    if (to) pts.insert(pts.begin(), position_);
    if (const auto fc = face(closed, true))
        element(bezier ? svg_.bezierElement(pts, *fc, false) : svg_.polylineElement(pts, *fc, closed));
    if (to && !pts.empty()) position_ = pts.back();
}

std::string TemfConverter::pointTypesData(const TcoPointArray& pts, const uint8_t* types) {
    std::string d;
    for (size_t i = 0; i < pts.size(); ++i) {
        const uint8_t kind = types[i] & ~ptCloseFigure;
        size_t last = i;
        if (d.empty() && kind != ptMoveTo) d = "M " + pt(position_);
        if (kind == ptMoveTo) {
            d += "M " + pt(pts[i]);
            figureStart_ = pts[i];
        } else if (kind == ptLineTo) {
            d += "L " + pt(pts[i]);
        } else if (kind == ptBezierTo && i + 2 < pts.size()) {
            d += "C " + pt(pts[i]) + pt(pts[i + 1]) + pt(pts[i + 2]);
            last = i + 2;
        } else {
            break;  // GDI draws nothing past a point type it does not know
        }
        position_ = pts[last];
        if (types[last] & ptCloseFigure) {
            d += "Z ";
            position_ = figureStart_;
        }
        i = last;
    }
    return d;
}

void TemfConverter::polyDrawRecord(const EmfFields& f, bool small) {
    if (!f.has(28, 0)) return;
    const uint32_t count = f.u32(24);
    const TcoPointArray pts = points(f, small, 24, 28, count);
    const uint64_t typesAt = 28 + uint64_t(count) * (small ? 4 : 8);
    if (pts.size() != count || !f.has(typesAt, count)) return;
    const std::string data = pointTypesData(pts, f.r.data + typesAt);
    if (inPath_) {
        path_ += data;
        return;
    }
    syncTransform();
    pathElement(data, false, true);
}

void TemfConverter::angleArcRecord(const EmfFields& f) {
    if (!f.has(28, 0)) return;
    const double cx = f.i32(8), cy = f.i32(12), r = f.u32(16);
    const double startDeg = readLeF32(f.r.data + 20), sweepDeg = readLeF32(f.r.data + 24);
    if (!std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
    // Angles turn counter-clockwise on the page, whose logical y grows downward.
    const double a0 = std::fmod(startDeg, 360) * std::numbers::pi / 180;
    const double sweep = std::clamp(sweepDeg, -1440.0, 1440.0) * std::numbers::pi / 180;
    const auto at = [&](double a) { return TcoP{cx + r * std::cos(a), cy - r * std::sin(a)}; };
    const TcoP start = at(a0), end = at(a0 + sweep);
    std::string data = "M " + pt(position_) + "L " + pt(start);
    if (r > 0 && sweep != 0) {
        const std::string radii = "A " + TvxSvgWriter::formatNumber(r) + "," + TvxSvgWriter::formatNumber(r) + " 0 ";
        const std::string flag = sweep > 0 ? "0 " : "1 ";
        // Whole turns go round the circle in two halves, then the rest of the sweep.
        const double rest = std::fmod(sweep, 2 * std::numbers::pi);
        if (std::fabs(sweep) >= 2 * std::numbers::pi - 1e-9)
            data += radii + "0," + flag + pt(at(a0 + std::numbers::pi)) + radii + "0," + flag + pt(start);
        if (std::fabs(rest) > 1e-9) data += radii + (std::fabs(rest) > std::numbers::pi ? "1," : "0,") + flag + pt(end);
    }
    position_ = end;
    if (inPath_) {
        path_ += data;
        return;
    }
    syncTransform();
    pathElement(data, false, true);
}

std::unique_ptr<TvxFont> TemfConverter::font() {
    const LogFont& lf = dc().font();
    auto font = std::make_unique<TvxFont>();
    std::u16string name;
    // The name goes into CSS inside an attribute: characters that would end either, and those
    // XML cannot carry, are dropped.
    for (char16_t c : lf.faceName.substr(0, 31))
        if (c >= 0x20 && std::u16string_view(u"\"'<>&\\;{}").find(c) == std::u16string_view::npos &&
            (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF)
            name += c;
    if (!name.empty()) font->setName(wideToUtf8(name));
    font->style = uint8_t((lf.weight > 400 ? TvxFont::styleBold : 0) | (lf.italic ? TvxFont::styleItalic : 0) |
                          (lf.underline ? TvxFont::styleUnderline : 0) |
                          (lf.strikeOut ? TvxFont::styleLineThrough : 0));
    double size = font->size;
    if (lf.height < 0) {
        size = -double(lf.height);
    } else if (lf.height > 0) {
        TextMetrics m;
        size = dc().textMetrics(m) ? m.height - m.internalLeading : lf.height;
    }
    font->setSize(size);
    font->color = dc().textColor() | 0xFF000000;
    return font;
}

void TemfConverter::outlines(const std::u16string& chars, const std::vector<int32_t>& dx, double x, double y,
                             bool glyphs) {
    FontInstance* instance = dc().fontInstance();
    if (!instance || !instance->face()) return;
    FT_Face face = instance->face();
    const LogFont& lf = dc().font();
    TextMetrics m;
    double em = lf.height < 0 ? -double(lf.height) : 0;
    if (em == 0 && dc().textMetrics(m)) em = m.height - m.internalLeading;
    if (!(em > 0) || face->units_per_EM == 0) return;
    const double k = em / face->units_per_EM;
    // Logical y grows downward on the page unless the mapping turns it over; glyphs stand
    // upright on the page either way.
    const double up = dc().logicalToDeviceMap().m22 < 0 ? 1 : -1;
    struct Tsink {
        std::string d;
        double x, y, k, up;
        TemfConverter* c;
        TcoP at(const FT_Vector* v) const { return TcoP{x + v->x * k, y + up * v->y * k}; }
    } sink{{}, x, y, k, up, this};
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
        auto* s = static_cast<Tsink*>(u);
        if (!s->d.empty()) s->d += "Z ";
        s->d += "M " + s->c->pt(s->at(to));
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
        auto* s = static_cast<Tsink*>(u);
        s->d += "L " + s->c->pt(s->at(to));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
        auto* s = static_cast<Tsink*>(u);
        s->d += "Q " + s->c->pt(s->at(c)) + s->c->pt(s->at(to));
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
        auto* s = static_cast<Tsink*>(u);
        s->d += "C " + s->c->pt(s->at(c1)) + s->c->pt(s->at(c2)) + s->c->pt(s->at(to));
        return 0;
    };
    std::string data;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t glyph = glyphs ? chars[i] : instance->glyphOf(chars[i]);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            sink.d.clear();
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) == 0 && !sink.d.empty()) data += sink.d + "Z ";
        }
        sink.x += i < dx.size() ? dx[i] : face->glyph->advance.x * k;
    }
    if (data.empty()) return;
    auto fill = TfillStyle::createColor(dc().textColor() | 0xFF000000);
    auto f = TfaceStyle::createFill(fill.get());
    element("<path" + svg_.faceStyle(*f) + " d=\"" + data + "\"/>");
}

void TemfConverter::text(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(76, 0)) return;
    syncTransform();
    const uint32_t count = f.u32(44), offString = f.u32(48), options = f.u32(52), offDx = f.u32(72);
    if (count == 0 || count > (1u << 20)) return;
    const bool wide = r.type == emr::extTextOutW;
    std::u16string chars;
    if (!f.has(offString, uint64_t(count) * (wide ? 2 : 1))) return;
    std::vector<int32_t> dx;
    if (offDx != 0 && f.has(offDx, uint64_t(count) * 4))
        for (uint32_t i = 0; i < count; ++i) dx.push_back(f.i32(offDx + 4 * i));
    if (wide) {
        for (uint32_t i = 0; i < count; ++i) chars += char16_t(readLe16(r.data + offString + 2 * i));
    } else {
        // 8-bit text is in the code page of the font's character set; a symbol font's bytes stay
        // as they are.
        const uint8_t charset = dc().font().charSet;
        decodeAnsiText(r.data + offString, count, charset == 2 ? 28591 : codePageOfCharset(charset), dx, chars);
    }
    // Characters that XML cannot carry (controls, unpaired surrogates) become U+FFFD; the
    // glyph indices of outlined text stay as they are.
    if (!(options & textOutGlyphIndex)) {
        for (size_t i = 0; i < chars.size(); ++i) {
            const char16_t c = chars[i];
            const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
            if (high && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            if ((c < 0x20 && c != 9) || high || low || c == 0xFFFE || c == 0xFFFF) chars[i] = 0xFFFD;
        }
    }
    const uint32_t align = dc().textAlign();
    TcoP ref = (align & textAlignUpdateCP) ? TcoP{double(dc().currentPosition().X), double(dc().currentPosition().Y)}
                                           : TcoP{double(f.i32(36)), double(f.i32(40))};
    double advance = 0;
    if (!dx.empty()) {
        for (int32_t d : dx) advance += d;
    } else {
        int32_t width = 0, height = 0;
        if (!(options & textOutGlyphIndex) && dc().textExtent(chars.data(), int32_t(chars.size()), width, height))
            advance = width;
    }
    TextMetrics m;
    const bool metrics = dc().textMetrics(m);
    const double ascent = metrics ? m.ascent : 0, descent = metrics ? std::abs(m.descent) : 0;
    double x = ref.x, y = ref.y;
    if ((align & textAlignHorzMask) == textAlignRight) x -= advance;
    else if ((align & textAlignHorzMask) == textAlignCenter) x -= advance / 2;
    if ((align & textAlignVertMask) == textAlignTop) y += ascent;
    else if ((align & textAlignVertMask) == textAlignBottom) y -= descent;
    TcoRect opaque;
    if ((options & textOutOpaque) && f.has(72, 0)) {
        const TRect rc = f.rect(56);
        if (rc.Right > rc.Left && rc.Bottom > rc.Top && (dc().bkColor() & 0xFFFFFF) != 0) {
            opaque = TcoRect{double(rc.Left), double(rc.Top), double(rc.Right), double(rc.Bottom), true};
            auto fill = TfillStyle::createColor(dc().bkColor() | 0xFF000000);
            element(svg_.rectElement(opaque, *TfaceStyle::createFill(fill.get()), 0));
        }
    }
    if (dc().bkMode() == bkOpaque) {
        const TcoRect back{x, y - ascent, x + std::fabs(advance), y + descent, true};
        if (!(opaque.valid && back.left == opaque.left && back.top == opaque.top && back.right == opaque.right &&
              back.bottom == opaque.bottom)) {
            auto fill = TfillStyle::createColor(dc().bkColor() | 0xFF000000);
            element(svg_.rectElement(back, *TfaceStyle::createFill(fill.get()), 0));
        }
    }
    const LogFont& lf = dc().font();
    const bool fixedPitch = (lf.pitchAndFamily & 3) == 1;
    bool asOutlines = (options & textOutGlyphIndex) != 0;
    if (!asOutlines) {
        switch (w_.equationFormat) {
            case 3: asOutlines = fixedPitch && fontCodeOfName(wideToUtf8(lf.faceName)) != 151; break;
            case 4: asOutlines = fixedPitch; break;
            case 5: asOutlines = true; break;
            default: break;
        }
    }
    if (asOutlines) {
        outlines(chars, dx, x, y, (options & textOutGlyphIndex) != 0);
        return;
    }
    const std::unique_ptr<TvxFont> tf = font();
    if (dx.empty()) {
        element(svg_.textElement(*tf, chars, 'L', x, y));
        return;
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        // A surrogate pair is one character with the advance of its first unit.
        const bool pair = chars[i] >= 0xD800 && chars[i] <= 0xDBFF && i + 1 < chars.size();
        element(svg_.textElement(*tf, chars.substr(i, pair ? 2 : 1), 'L', x, y));
        x += i < dx.size() ? dx[i] : 0;
        if (pair) x += i + 1 < dx.size() ? dx[i + 1] : 0, ++i;
    }
}

bool TemfConverter::record(EmfPlayer& player, const EmfRecord& r) {
    player_ = &player;
    const EmfFields f{r};
    using namespace emr;
    if (inPath_) {
        // The path's figures are kept here and written once when the path is drawn.
        switch (r.type) {
            case polygon16: case polygon: case polyline16: case polyline: case polyBezier16: case polyBezier: {
                const bool small = r.type == polygon16 || r.type == polyline16 || r.type == polyBezier16;
                if (f.has(28, 0)) {
                    const TcoPointArray pts = points(f, small, 24, 28, f.u32(24));
                    const bool bezier = r.type == polyBezier16 || r.type == polyBezier;
                    for (size_t k = 0; k < pts.size(); ++k)
                        path_ += (k == 0 ? "M " : k == 1 ? (bezier ? "C " : "L ") : "") + pt(pts[k]);
                    if ((r.type == polygon16 || r.type == polygon) && !pts.empty()) path_ += "Z ";
                }
                break;
            }
            case polylineTo16: case polylineTo: case polyBezierTo16: case polyBezierTo: {
                const bool small = r.type == polylineTo16 || r.type == polyBezierTo16;
                if (f.has(28, 0)) {
                    const TcoPointArray pts = points(f, small, 24, 28, f.u32(24));
                    if (path_.empty()) path_ = "M " + pt(position_);
                    if (!pts.empty()) path_ += (r.type == polylineTo16 || r.type == polylineTo) ? "L " : "C ";
                    for (const TcoP& p : pts) path_ += pt(p);
                    if (!pts.empty()) position_ = pts.back();
                }
                break;
            }
            case polyPolygon16: case polyPolygon: polyPath(f, r.type == polyPolygon16, true); break;
            case polyPolyline16: case polyPolyline: polyPath(f, r.type == polyPolyline16, false); break;
            case moveToEx:
                if (f.has(16, 0)) {
                    position_ = figureStart_ = {double(f.i32(8)), double(f.i32(12))};
                    path_ += "M " + pt(position_);
                }
                break;
            case lineTo:
                if (f.has(16, 0)) {
                    if (path_.empty()) path_ = "M " + pt(position_);
                    position_ = {double(f.i32(8)), double(f.i32(12))};
                    path_ += "L " + pt(position_);
                }
                break;
            case closeFigure: path_ += "Z "; break;
            case polyDraw: case polyDraw16: polyDrawRecord(f, r.type == polyDraw16); break;
            case angleArc: angleArcRecord(f); break;
            default: break;
        }
        player.playRecord(r);
        if (r.type == endPath) {
            inPath_ = false;
            transformKnown_ = false;
        }
        return true;
    }
    if (!svgOpen_ && r.type != header) {
        player.playRecord(r);
        return true;
    }
    switch (r.type) {
        case header: {
            player.playRecord(r);
            if (svgOpen_ || svgDone_ || !f.has(24, 16)) return true;
            svgOpen_ = true;
            const TRect fr = f.rect(24);
            element("<svg" + svg_.rectAttributes(frame_));
            cs_.x0 = fr.Left;
            cs_.y0 = fr.Top;
            cs_.x1 = fr.Right + 1.0;
            cs_.y1 = fr.Bottom + 1.0;
            w_.setCs(&cs_);
            w_.setScale(1);
            out_.writeChars(w_.viewBoxAttr(false) + ">");
            transformKnown_ = false;
            position_ = figureStart_ = {double(dc().currentPosition().X), double(dc().currentPosition().Y)};
            return true;
        }
        case polyBezier16: case polyBezier: case polyBezierTo16: case polyBezierTo:
            polyRecord(f, r.type == polyBezier16 || r.type == polyBezierTo16,
                       r.type == polyBezierTo16 || r.type == polyBezierTo, true, false);
            break;
        case polygon16: case polygon: case polyline16: case polyline: case polylineTo16: case polylineTo:
            polyRecord(f, r.type == polygon16 || r.type == polyline16 || r.type == polylineTo16,
                       r.type == polylineTo16 || r.type == polylineTo, false, r.type == polygon16 || r.type == polygon);
            break;
        case polyPolyline16: case polyPolyline: polyPath(f, r.type == polyPolyline16, false); break;
        case polyPolygon16: case polyPolygon: polyPath(f, r.type == polyPolygon16, true); break;
        case setWindowExtEx: case setWindowOrgEx: case setViewportExtEx: case setViewportOrgEx: case setMapMode:
        case scaleViewportExtEx: case scaleWindowExtEx: case setWorldTransform: case modifyWorldTransform:
        case restoreDC:
            transformKnown_ = false;
            break;
        case eof:
            player.playRecord(r);
            finish();
            svgDone_ = true;
            return true;
        case moveToEx:
            if (f.has(16, 0)) position_ = figureStart_ = {double(f.i32(8)), double(f.i32(12))};
            break;
        case lineTo:
            if (!f.has(16, 0)) break;
            syncTransform();
            if (const auto p = pen()) {
                const TcoP to{double(f.i32(8)), double(f.i32(12))};
                element(svg_.lineElement(position_, to, *p));
            }
            position_ = {double(f.i32(8)), double(f.i32(12))};
            break;
        case ellipse: case rectangle: case roundRect: {
            if (!f.has(24, 0)) break;
            syncTransform();
            const TRect b = f.rect(8);
            const TcoRect box{double(b.Left), double(b.Top), double(b.Right), double(b.Bottom), true};
            const auto fc = face(true, true);
            if (!fc) break;
            if (r.type == ellipse) element(svg_.ellipseInRectElement(box, *fc));
            else if (r.type == rectangle) element(svg_.rectElement(box, *fc, 0));
            else if (f.has(32, 0)) element(svg_.roundRectElement(box, *fc, f.i32(24) / 2.0, f.i32(28) / 2.0));
            break;
        }
        case arc: case chord: case pie: case arcTo: {
            if (!f.has(40, 0)) break;
            syncTransform();
            const TRect box = f.rect(8);
            TcoP start, end;
            std::string data;
            bool full = false;
            if (!arcData(box, {double(f.i32(24)), double(f.i32(28))}, {double(f.i32(32)), double(f.i32(36))}, start,
                         end, data, full))
                break;
            const TcoP centre{(double(box.Left) + box.Right) / 2, (double(box.Top) + box.Bottom) / 2};
            if (r.type == arc) pathElement("M " + pt(start) + data, false, true);
            else if (r.type == arcTo) pathElement("M " + pt(position_) + "L " + pt(start) + data, false, true);
            else if (r.type == chord || full) pathElement("M " + pt(start) + data + "Z", true, true);
            else pathElement("M " + pt(start) + data + "L " + pt(centre) + "Z", true, true);
            if (r.type == arcTo) position_ = end;
            break;
        }
        case beginPath:
            player.playRecord(r);
            inPath_ = true;
            path_.clear();
            return true;
        case fillPath: case strokeAndFillPath: case strokePath:
            syncTransform();
            pathElement(path_, r.type != strokePath, r.type != fillPath);
            path_.clear();
            break;
        case bitBlt: {
            if (!f.has(100, 0) || f.u32(96) != 0) break;
            syncTransform();
            const uint32_t rop = f.u32(40);
            Tcolor32 color;
            switch (rop) {
                case 0x00000042: color = 0xFF000000; break;
                case 0x00CC0020: color = f.u32(76) | 0xFF000000; break;
                case 0x00F00021: case 0x00FB0A09: color = dc().brush().color | 0xFF000000; break;
                case 0x00FF0062: color = 0xFFFFFFFF; break;
                default: color = 0; break;
            }
            if (color == 0) break;
            const double x = f.i32(24), y = f.i32(28);
            auto fill = TfillStyle::createColor(color);
            element(svg_.rectElement(TcoRect{x, y, x + f.i32(32), y + f.i32(36), true}, *TfaceStyle::createFill(fill.get()), 0));
            break;
        }
        case extTextOutA: case extTextOutW: text(r); break;
        case polyDraw: case polyDraw16: polyDrawRecord(f, r.type == polyDraw16); break;
        case angleArc: angleArcRecord(f); break;
        default: break;
    }
    player.playRecord(r);
    return true;
}

}  // namespace

bool TvxSvgWriter::writeMetafile(TvxFile& f, const EnhMetafile& picture, const TcoRect& frame) {
    TObject* const savedCs = cs_;
    const double savedScale = fontScale;
    DeviceContext dc;
    TemfConverter converter(*this, f, frame);
    const EmfHeader& h = picture.header();
    // A frame from the file may span more than the integer range: its size is held at the edge.
    const auto span = [](int32_t from, int32_t to) {
        return int32_t(clampInt64(int64_t(to) - from, INT32_MIN, INT32_MAX));
    };
    const TRect destination{0, 0, span(h.frame.Left, h.frame.Right), span(h.frame.Top, h.frame.Bottom)};
    try {
        enumEnhMetafile(dc, picture, destination,
                        [&](EmfPlayer& player, const EmfRecord& r) { return converter.record(player, r); });
        converter.finish();
    } catch (...) {
        cs_ = savedCs;
        fontScale = savedScale;
        throw;
    }
    cs_ = savedCs;
    fontScale = savedScale;
    return true;
}

}  // namespace trevix
