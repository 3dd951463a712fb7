#include "trevix/svg/vxSvgGlue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxD2dOutline.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/fontCache.h"
#include "trevix/gdi/textLayout.h"
#include "trevix/svg/vxSvgAttribs.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix {

// ---- base64

namespace {

int8_t base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return int8_t(c - 'A');
    if (c >= 'a' && c <= 'z') return int8_t(c - 'a' + 26);
    if (c >= '0' && c <= '9') return int8_t(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

int64_t base64Decode(const char* start, const char* end, uint8_t* buffer, int64_t size) {
    if (size > 0) std::memset(buffer, 0, size_t(size));
    int64_t n = 0, count = 0, pads = 0;
    for (const char* p = start; p < end; ++p) {
        const char c = *p;
        if (uint8_t(c) < uint8_t('!')) continue;
        if (c == '&') {
            // A character reference ("&#10;") between the data.
            if (p + 1 >= end || p[1] != '#') return base64Error;
            while (p < end && *p != ';') ++p;
            continue;
        }
        if (uint8_t(c) > uint8_t('z')) return base64Error;
        if (c == '=') {
            if (pads >= 2 || n < 10) return base64Error;
            ++pads;
            n -= 2;
            continue;
        }
        if (pads > 0) return base64Error;
        const int8_t v = base64Value(c);
        if (v < 0) return base64Error;
        for (int b = 5; b >= 0; --b, ++n)
            if ((v >> b) & 1) {
                const int64_t byte = n / 8;
                if (byte < size) buffer[byte] |= uint8_t(0x80 >> (n % 8));
            }
        ++count;
    }
    if (n % 8 == 0) return n / 8;
    const int64_t rest = count % 4;
    const int64_t missing = 4 - rest - pads;
    if ((rest == 2 || rest == 3) && missing > 0 && (n + 2 * rest + 2 * pads) % 8 == 0) return (n - 2 * missing) / 8;
    return base64Error;
}

bool base64ToStream(const char* text, int64_t length, TMemoryStream& stream) {
    if (length < 2) return false;
    stream.setSize(base64DecodedSize(length));
    const int64_t n = base64Decode(text, text + length, stream.memory(), stream.size());
    if (n <= 0) {
        stream.setSize(0);
        return false;
    }
    stream.setSize(n);
    stream.setPosition(0);
    return true;
}

// ---- blur

std::vector<int32_t> boxRadiiForGauss(double r, int32_t passes) {
    std::vector<int32_t> radii(size_t(std::max(passes, 1)), 0);
    if (!(r > 0) || !std::isfinite(r)) return radii;
    const double m = double(radii.size());
    int64_t w = int64_t(std::floor(std::sqrt(12 * r * r / m + 1)));
    if (w % 2 == 0) --w;
    const double k = std::floor((m * double(w * w) / 4 - 3 * r * r + m * double(w) + 3 * m / 4) / double(w + 1));
    const int64_t smaller = int64_t(std::clamp(std::floor(k / 2), 0.0, m));
    for (size_t i = 0; i < radii.size(); ++i) {
        const int64_t radius = (w - 1) / 2 + (int64_t(i) < smaller ? 0 : 1);
        radii[i] = int32_t(std::clamp<int64_t>(radius, 0, INT32_MAX / 4));
    }
    return radii;
}

namespace {

// One box blur along a line of n pixels (stride apart), from src into dst.
void boxBlurLine(const Tcolor32* src, Tcolor32* dst, int32_t n, ptrdiff_t stride, int32_t radius) {
    if (radius <= 0) {
        for (int32_t i = 0; i < n; ++i) dst[i * stride] = src[i * stride];
        return;
    }
    const int64_t count = 2 * int64_t(radius) + 1;
    int64_t sa = 0, sr = 0, sg = 0, sb = 0;
    auto add = [&](Tcolor32 c, int64_t sign) {
        const int64_t a = c >> 24;
        sa += sign * a;
        sr += sign * a * ((c >> 16) & 0xFF);
        sg += sign * a * ((c >> 8) & 0xFF);
        sb += sign * a * (c & 0xFF);
    };
    // Beyond both ends of the line there is nothing (transparent).
    for (int64_t j = 0; j <= radius && j < n; ++j) add(src[j * stride], 1);
    for (int32_t i = 0; i < n; ++i) {
        Tcolor32 out = 0;
        if (sa > 0) {
            const uint32_t a = uint32_t((sa + count / 2) / count);
            const uint32_t r = uint32_t((sr + sa / 2) / sa), g = uint32_t((sg + sa / 2) / sa), b = uint32_t((sb + sa / 2) / sa);
            out = a << 24 | r << 16 | g << 8 | b;
        }
        dst[i * stride] = out;
        const int64_t leaving = int64_t(i) - radius;
        if (leaving >= 0) add(src[leaving * stride], -1);
        const int64_t entering = int64_t(i) + radius + 1;
        if (entering < n) add(src[entering * stride], 1);
    }
}

// A true Gaussian along a line, for deviations too small for boxes to approach.
void gaussLine(const Tcolor32* src, Tcolor32* dst, int32_t n, ptrdiff_t stride, double sigma) {
    const int32_t reach = int32_t(std::ceil(3 * sigma));
    std::vector<double> k(size_t(2 * reach + 1));
    double total = 0;
    for (int32_t i = -reach; i <= reach; ++i) total += k[size_t(i + reach)] = std::exp(-double(i) * i / (2 * sigma * sigma));
    for (double& v : k) v /= total;
    for (int32_t i = 0; i < n; ++i) {
        double sa = 0, sr = 0, sg = 0, sb = 0;
        for (int32_t j = std::max(0, i - reach); j <= std::min(n - 1, i + reach); ++j) {
            const Tcolor32 c = src[j * stride];
            const double w = k[size_t(j - i + reach)] * double(c >> 24);
            sa += w;
            sr += w * double((c >> 16) & 0xFF);
            sg += w * double((c >> 8) & 0xFF);
            sb += w * double(c & 0xFF);
        }
        const uint32_t a = uint32_t(std::lround(std::min(sa, 255.0)));
        dst[i * stride] = a == 0 ? 0
                                 : a << 24 | uint32_t(std::lround(sr / sa)) << 16 | uint32_t(std::lround(sg / sa)) << 8 |
                uint32_t(std::lround(sb / sa));
    }
}

}  // namespace

void fastGaussianBlur(TImage32& image, const TRect& rect, double radiusX, int32_t passCountMinus1, double radiusY) {
    const TRect r = IntersectRect(rect, image.bounds());
    const int32_t w = RectWidth(r), h = RectHeight(r);
    if (w <= 1 || h <= 1 || (!(radiusX > 0) && !(radiusY > 0))) return;
    const int32_t passes = std::max(passCountMinus1, 0) + 1;
    const std::vector<int32_t> rx = boxRadiiForGauss(radiusX, passes);
    const std::vector<int32_t> ry = radiusY == radiusX ? rx : boxRadiiForGauss(radiusY, passes);
    std::vector<Tcolor32> a(size_t(w) * size_t(h)), b(a.size());
    for (int32_t y = 0; y < h; ++y) std::memcpy(&a[size_t(y) * size_t(w)], image.pixelRow(r.Top + y) + r.Left, sizeof(Tcolor32) * size_t(w));
    // Below a deviation of 2 one pass of the true Gaussian replaces the boxes on that axis.
    const bool exactX = radiusX > 0 && radiusX < 2, exactY = radiusY > 0 && radiusY < 2;
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (exactX && pass > 0) break;
        for (int32_t y = 0; y < h; ++y) {
            Tcolor32* from = &a[size_t(y) * size_t(w)];
            Tcolor32* to = &b[size_t(y) * size_t(w)];
            if (exactX) gaussLine(from, to, w, 1, radiusX);
            else boxBlurLine(from, to, w, 1, rx[size_t(pass)]);
        }
        a.swap(b);
    }
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (exactY && pass > 0) break;
        for (int32_t x = 0; x < w; ++x) {
            if (exactY) gaussLine(&a[size_t(x)], &b[size_t(x)], h, w, radiusY);
            else boxBlurLine(&a[size_t(x)], &b[size_t(x)], h, w, ry[size_t(pass)]);
        }
        a.swap(b);
    }
    for (int32_t y = 0; y < h; ++y) std::memcpy(image.pixelRow(r.Top + y) + r.Left, &a[size_t(y) * size_t(w)], sizeof(Tcolor32) * size_t(w));
}

// ---- clipping

void clearOutsideRect(TImage32& image, const TRect& inner, const TRect& outer) {
    const TRect o = IntersectRect(outer, image.bounds());
    if (IsEmptyRect(o)) return;
    const TRect i = IntersectRect(inner, o);
    if (IsEmptyRect(i)) {
        image.clear(o);
        return;
    }
    image.clear(TRect{o.Left, o.Top, o.Right, i.Top});
    image.clear(TRect{o.Left, i.Bottom, o.Right, o.Bottom});
    image.clear(TRect{o.Left, i.Top, i.Left, i.Bottom});
    image.clear(TRect{i.Right, i.Top, o.Right, i.Bottom});
}

void clipImageToPaths(TImage32& image, const TPathsD& paths, TFillRule rule, TMaskRenderer* renderer,
                      const TRect& rect) {
    if (paths.empty()) return;
    const TRect r = IntersectRect(rect, image.bounds());
    if (IsEmptyRect(r)) return;
    if (paths.size() == 1 && paths[0].size() == 4) {
        const TPathD& p = paths[0];
        const bool upright = (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
            (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
        if (upright) {
            clearOutsideRect(image, RectRound(GetBoundsD(p)), r);
            return;
        }
    }
    TMaskRenderer local;
    DrawPolygon(image, paths, rule, renderer ? *renderer : local, r);
}

// ---- text

namespace {

struct TglueState {
    LogFont font;
    double fontSize = 0;
    int32_t ascentShare = 0;
    int32_t descentShare = 0;
    uint32_t featureTag = 0;
    std::unique_ptr<DeviceContext> screenDc;
    int32_t textPath = -1;  // -1 not tested, 0 unavailable, 1 available
    std::unique_ptr<TdwTxtOutline> outline;
};

TglueState& glue() {
    static TglueState state;
    return state;
}

constexpr uint32_t tag(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}


// The canvas of the text outline service bound to the screen context, with the current font
// and the layout codes set; none when text cannot be shaped.
Td2dCanvas* prepareCanvas(const uint8_t* layout, double spacing, bool& vertical, LogFont& previous) {
    if (!screenDcHasDirectWrite()) return nullptr;
    TglueState& g = glue();
    Td2dCanvas* canvas = nullptr;
    if (!d2dCanvasForDc(g.screenDc.get(), canvas) || !canvas) return nullptr;
    previous = g.screenDc->selectFont(g.font);
    canvas->useDcFont(*g.screenDc);
    Td2dFont* font = canvas->font();
    if (!font) {
        g.screenDc->selectFont(previous);
        return nullptr;
    }
    font->feature1 = g.featureTag;
    const uint8_t mode = layout[0];
    const bool rtl = layout[1] == 2;
    if (mode == 2 || mode == 4) {
        font->flowDirection = flowRightToLeft;
        font->readingDirection = rtl ? readingBottomToTop : readingTopToBottom;
    } else if (mode == 3) {
        font->flowDirection = flowLeftToRight;
        font->readingDirection = rtl ? readingBottomToTop : readingTopToBottom;
    } else if (mode == 5) {
        font->flowDirection = flowLeftToRight;
        font->readingDirection = rtl ? readingTopToBottom : readingBottomToTop;
    } else {
        font->flowDirection = flowTopToBottom;
        font->readingDirection = rtl ? readingRightToLeft : readingLeftToRight;
    }
    vertical = font->isVertical();
    if (vertical) font->verticalGlyphOrientation = layout[3] == 2 ? 1 : 0;
    font->characterSpacing = float(spacing);
    font->kerning = 1;  // SVG text uses the font's kerning
    return canvas;
}

}  // namespace

std::u16string svgUtf8ToUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint32_t c = uint8_t(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (extra > 0) c &= 0x3F >> extra;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) c = c << 6 | (uint8_t(s[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

void initGlyphRun(TtextParam& run) { run = TtextParam{}; }
void initMeasure(TtextWParam& measure) { measure = TtextWParam{}; }

void ensureFontList() {
    if (!installedFonts) fillInstalledFonts(installedFonts);
}

const LogFont& currentSvgFont() { return glue().font; }
double currentFontHeight() { return std::fabs(double(glue().font.height)); }
double currentFontSize() { return glue().fontSize; }

void setLogFont(const std::u16string& face, int32_t size, int32_t weight, bool strikeOut, bool underline, bool italic) {
    LogFont lf;
    lf.faceName = face.substr(0, 31);
    lf.height = -size;
    lf.weight = weight;
    lf.italic = italic;
    lf.underline = underline;
    lf.strikeOut = strikeOut;
    lf.charSet = defaultCharset;
    lf.outPrecision = 8;
    glue().font = lf;
}

namespace {

const char16_t* genericFace(uint8_t kind) {
    switch (kind) {
        case 1: return u"Times New Roman";
        case 3: return u"Courier New";
        case 4: return u"Consolas";
        case 5: return u"Cambria Math";
        default: return u"Arial";
    }
}

std::u16string svgFaceOf(const TSVGFontInfo& font) {
    // The names in their order, as the desktop's other viewers take them: an installed family, or
    // the installed family the font configuration puts in place of one that is not installed; a
    // name that decides a generic kind ends the search with the kind's face.
    for (const std::string& name : font.familyNames) {
        if (installedFonts)
            for (const std::string& family : FontCache::instance().familySubstitutes(name))
                if (installedFonts->indexOf(family) >= 0) return svgUtf8ToUtf16(family);
        if (const uint8_t kind = FontFamilyKind(name)) return genericFace(kind);
    }
    return genericFace(font.family);
}

}  // namespace

void selectSvgFont(const TSVGFontInfo& font, uint32_t decorations) {
    TglueState& g = glue();
    const std::u16string face = svgFaceOf(font);
    g.fontSize = font.size.IsValid() ? font.size.GetValue(16, 16) : 16.0;
    const int32_t e = g.fontSize < 20 ? 20 : int32_t(std::lround(std::min(g.fontSize, 1e6)));
    g.ascentShare = int32_t(std::lround(e * 0.7));
    g.descentShare = e - g.ascentShare;
    switch (font.variant) {
        case 2:
        case 3: g.featureTag = tag('s', 'm', 'c', 'p'); break;
        case 4:
        case 5: g.featureTag = tag('p', 'c', 'a', 'p'); break;
        case 6: g.featureTag = tag('t', 'i', 't', 'l'); break;
        case 7: g.featureTag = tag('u', 'n', 'i', 'c'); break;
        default: g.featureTag = 0; break;
    }
    setLogFont(face, e, font.weight ? font.weight : 400, ((decorations >> 16) & 0xFF) > 1,
               ((decorations >> 8) & 0xFF) > 1, font.italic == 2);
}

bool screenDcHasDirectWrite() {
    TglueState& g = glue();
    if (g.textPath < 0) {
        if (!g.screenDc) g.screenDc = std::make_unique<DeviceContext>();
        Td2dCanvas* canvas = nullptr;
        g.textPath = d2dCanvasForDc(g.screenDc.get(), canvas) && canvas ? 1 : 0;
    }
    return g.textPath == 1;
}

bool shapeGlyphRunCurrentFont(TtextParam& run) {
    bool vertical = false;
    LogFont previous;
    Td2dCanvas* canvas = prepareCanvas(run.layout, run.spacing, vertical, previous);
    if (!canvas) return false;
    TglueState& g = glue();
    if (!g.outline) g.outline = std::make_unique<TdwTxtOutline>();
    TdwTxtOutline& outline = *g.outline;
    outline.clearInputs();
    outline.pathPoints = run.pathToFollow;
    outline.wrapOnClosedPath = run.singlePath != 0;
    outline.rotations = run.rotate;
    outline.directionOverride = run.layout[4] < 3 ? 0 : run.layout[2] == 1 ? 1 : 2;
    const uint8_t baseline = run.layout[5];
    outline.baselineCode = baseline == 3 ? 1 : baseline == 5 ? 2 : baseline == 7 ? 3 : 0;
    const double x = vertical ? run.originY : run.originX, y = vertical ? run.originX : run.originY;
    canvas->outlineText(run.text, outline, x, y);
    run.glyphPaths = outline.figures;
    run.underlinePaths = outline.underlineFigures;
    run.lineThroughPaths = outline.strikeFigures;
    run.charsPlaced = outline.charsDone;
    run.advance = outline.advance;
    run.newCarriedState = run.carriedState;
    outline.clearInputs();
    g.screenDc->selectFont(previous);
    return true;
}

void measureTextCurrentFont(TtextWParam& measure, double& width, double& height) {
    width = height = 0;
    bool vertical = false;
    LogFont previous;
    Td2dCanvas* canvas = prepareCanvas(measure.layout, measure.spacing, vertical, previous);
    measure.vertical = vertical;
    if (!canvas) return;
    TtextSize size;
    canvas->measureString(measure.text, size);
    width = size.width;
    height = size.height;
    glue().screenDc->selectFont(previous);
}

double textAdvance(TtextWParam& measure) {
    double width, height;
    measureTextCurrentFont(measure, width, height);
    return measure.vertical ? height : width;
}

void doneSvgGlue() {
    TglueState& g = glue();
    g.outline.reset();
    g.screenDc.reset();
    g.textPath = -1;
}

}  // namespace trevix
