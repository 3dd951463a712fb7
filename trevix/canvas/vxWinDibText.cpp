// Text on the DIB canvas: drawn through the canvas's device context, whose glyphs land in the
// canvas's own pixels. Two placement methods (chosen by a system setting): whole runs drawn
// directly, or glyph by glyph at advances taken at a reference height of 200 pixels so that text
// keeps its proportions at every zoom. Tiny text is greeked as three lines; white text can get a
// dark halo.
#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/fontCache.h"
#include "trevix/canvas/vxGdiUtil.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/canvas/vxWinFont.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/gdi/vxDeviceText.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

constexpr double referenceHeight = 200.0;

// The canvas clip for the device context for one output, put back afterwards.
class TdcClip {
public:
    TdcClip(DeviceContext& dc, const TRect& clip) : dc_(dc), saved_(dc.saveDC()) {
        dc.setClipRect({clip.Left, clip.Top, clip.Right + 1, clip.Bottom + 1});
    }
    ~TdcClip() { dc_.restoreDC(saved_); }
    TdcClip(const TdcClip&) = delete;
    TdcClip& operator=(const TdcClip&) = delete;

private:
    DeviceContext& dc_;
    int32_t saved_;
};

}  // namespace

DeviceContext& TwinDib::textDC() {
    if (memoryDC) return *memoryDC;
    if (!measureDC_) measureDC_ = std::make_unique<DeviceContext>();
    return *measureDC_;
}

double TwinDib::fontPixelHeight() const { return font->size(); }

void TwinDib::textOut(const char16_t* text, int32_t length, double x, double y) {
    if (!text || length <= 0) return;
    if (halo && textColor == 0xFFFFFFFF && !whiteText()) {
        // Four copies in the darkened halo colour, then the white text on top.
        setFontColor(darkenColor32(haloColor, 10));
        const double d = fontSize / 40;
        const bool top = topAligned();
        const double offsets[4][2] = {{-d, d}, {d, d}, {d, -d}, {-d, -d}};
        for (const auto& o : offsets) {
            topAligned() = top;
            textDraw(text, length, x + o[0], y + o[1]);
        }
        topAligned() = top;
        setFontColor(0xFFFFFFFF);
    }
    textDraw(text, length, x, y);
}

void TwinDib::textDraw(const char16_t* text, int32_t length, double x, double y) {
    if (vxSys().glyphPlacement())
        textOutGlyphs(text, length, x, y);
    else
        textOutDirect(text, length, x, y);
}

// ---------------------------------------------------------------------------------------------
// Glyph placement

bool TwinDib::glyphAdvances(const char16_t* text, int32_t length, std::vector<uint16_t>& glyphs,
                            std::vector<int32_t>& advances) {
    glyphs.clear();
    advances.clear();
    const double h = fontPixelHeight();
    if (h == 0 || length <= 0) return false;
    DeviceContext& dc = textDC();
    font->setSize(referenceHeight);
    font->selectInto(dc);
    dc.setCharExtra(0);
    std::vector<double> a;
    std::vector<ShapedGlyph> shaped;
    FontInstance* fi = dc.fontInstance();
    if (fi && fi->shape(text, length, shaped)) {
        for (const ShapedGlyph& g : shaped) {
            glyphs.push_back(uint16_t(g.glyph));
            a.push_back(double((g.advance + 32) >> 6));
        }
    } else if (fi) {
        for (int32_t i = 0; i < length; ++i) {
            const uint32_t g = fi->glyphOf(text[i]);
            glyphs.push_back(uint16_t(g));
            a.push_back(double((fi->glyphAdvance(g) + 32) >> 6));
        }
    }
    font->setSize(h);
    // Positions at the reference height scaled to the font's height and rounded, so that the
    // rounding of one advance never carries into the next.
    double p = 0;
    int32_t previous = 0;
    for (double ai : a) {
        p += ai + 10;
        const int32_t rounded = int32_t(std::nearbyint(p * h / referenceHeight));
        advances.push_back(rounded - previous);
        previous = rounded;
    }
    return fi != nullptr;
}

void TwinDib::textOutGlyphs(const char16_t* text, int32_t length, double x, double y) {
    if (!memoryDC) return;
    int32_t px, py;
    worldToDevice(x, y, px, py);
    std::vector<uint16_t> glyphs;
    std::vector<int32_t> advances;
    glyphAdvances(text, length, glyphs, advances);
    font->setEscapement(transform->isRotated(), transform->isRotated() ? transform->rotationDegrees() : 0);
    if (whiteText()) setFontColor(0xFFFFFFFF);
    DeviceContext& dc = *memoryDC;
    font->selectInto(dc);
    const uint32_t savedAlign = dc.setTextAlign(topAligned() ? textAlignTop : textAlignBaseline);
    topAligned() = false;
    if (!glyphs.empty()) {
        TdcClip clip(dc, clipRect);
        const std::u16string ids(glyphs.begin(), glyphs.end());
        dc.extTextOut(px, py, textOutGlyphIndex, nullptr, ids.data(), int32_t(ids.size()), advances.data());
        dc.flush();
    }
    dc.setTextAlign(savedAlign);
    markTextDirty(px, py, advances);
}

// ---------------------------------------------------------------------------------------------
// Direct output

void TwinDib::greek(const char16_t* text, int32_t length, double x, double y) {
    double w = widthHint();
    if (!(w > 0)) {
        double h = 0;
        measureDirect(text, length, w, h);
        widthHint() = w;
    }
    const auto saved = pen->clone();
    setPenColorWidth(textColor, 0.4 * fontSize);
    const double ly = topAligned() ? y - fontSize / 2 : y + fontSize / 2;
    topAligned() = false;
    hLine(x, x + 0.25 * w, ly);
    hLine(x + 0.3 * w, x + 0.7 * w, ly);
    hLine(x + 0.75 * w, x + w, ly);
    widthHint() = -1.0;
    setPen(*saved);
}

void TwinDib::textOutDirect(const char16_t* text, int32_t length, double x, double y) {
    if (fontPixelHeight() < 6) {
        greek(text, length, x, y);
        return;
    }
    widthHint() = -1.0;
    if (!memoryDC) return;
    DeviceContext& dc = *memoryDC;
    const bool upright = transform->isUniformScale();
    if (whiteText()) setFontColor(0xFFFFFFFF);
    const bool baseline = !topAligned();
    topAligned() = false;
    double dx, dy;
    worldToDeviceF(x, y, dx, dy);
    TdcClip clip(dc, clipRect);
    TtextOutRec rec;
    rec.text = text;
    rec.count = length;
    rec.baseline = baseline;
    if (upright) {
        font->setEscapement(false, 0);
        font->selectInto(dc);
        rec.x = dx;
        rec.y = dy;
        rec.clipRect = &clipRect;
        textOutRuns(dc, rec, false);
        dc.flush();
    } else {
        // The glyphs follow the canvas transform through the context's world transform.
        const TM33& m = transform->matrix;
        const int32_t savedMode = dc.setGraphicsMode(gmAdvanced);
        dc.setWorldTransform(TxForm{float(m.m11), float(-m.m21), float(-m.m12), float(m.m22), float(dx), float(dy)});
        const double h = fontPixelHeight();
        font->setSize(scaleX * fontSize);
        font->setEscapement(true, 0);
        font->selectInto(dc);
        textOutRuns(dc, rec, false);
        dc.flush();
        font->setSize(h);
        font->setEscapement(false, 0);
        resetWorldTransform(dc);
        dc.setGraphicsMode(savedMode);
    }
    if (trackDirty) {
        double w = 0, h = 0;
        textExtent(w, h, text, length);
        TcoRect box{x - h, y + 2 * h, x + w + h, y - 2 * h, true};
        addDirtyTRect(worldRectBoundsToDevice(box));
    }
}

void TwinDib::markTextDirty(int32_t px, int32_t py, const std::vector<int32_t>& advances) {
    if (!trackDirty) return;
    int64_t w = 0;
    for (int32_t a : advances) w += a;
    const int64_t h = int64_t(std::min(std::ceil(fontPixelHeight()), 1e8)) + 2;
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    addDirtyRect(clamp(px - h), clamp(py - 2 * h), clamp(px + w + h), clamp(py + 2 * h));
}

// ---------------------------------------------------------------------------------------------
// Measuring

void TwinDib::measureDirect(const char16_t* text, int32_t length, double& w, double& h) {
    w = h = 0;
    const double ph = fontPixelHeight();
    if (ph < 6) {
        textExtentRef(w, h, text, length);
        return;
    }
    if (!text || length <= 0) return;
    DeviceContext& dc = textDC();
    if (transform->isUniformScale()) {
        font->selectInto(dc);
        TtextSize s;
        textExtentRuns(dc, text, length, s);
        w = s.width * fontSize / ph;
        h = s.height * fontSize / ph;
        return;
    }
    const double s = scaleX * fontSize;
    if (!(s > 0)) return;
    font->setSize(s);
    font->selectInto(dc);
    TtextSize size;
    textExtentRuns(dc, text, length, size);
    font->setSize(ph);
    w = (size.width + 0.5) * fontSize / s;
    h = size.height * fontSize / s;
}

void TwinDib::textExtent(double& w, double& h, const char16_t* text, int32_t length) {
    measureDirect(text, length, w, h);
    if (vxSys().glyphPlacement() && fontPixelHeight() > 0) {
        std::vector<uint16_t> glyphs;
        std::vector<int32_t> advances;
        glyphAdvances(text, length, glyphs, advances);
        int32_t sum = 0;
        for (int32_t a : advances) sum += a;
        w = sum * fontSize / fontPixelHeight();
    }
}

double TwinDib::textWidth(const char16_t* text, int32_t length) {
    double w = 0, h = 0;
    textExtent(w, h, text, length);
    return w;
}

double TwinDib::textInkOverhang(const char16_t* text, int32_t length) {
    const double ph = fontPixelHeight();
    if (!text || length <= 0 || ph < 6 || !transform->isUniformScale() || transform->isRotated()) return 0;
    // The last character, a surrogate pair taken whole.
    uint32_t last = text[length - 1];
    if (length >= 2 && last >= 0xDC00 && last <= 0xDFFF && text[length - 2] >= 0xD800 && text[length - 2] <= 0xDBFF)
        last = 0x10000 + ((uint32_t(text[length - 2]) - 0xD800) << 10) + (last - 0xDC00);
    DeviceContext& dc = textDC();
    font->setEscapement(false, 0);
    font->selectInto(dc);
    FontInstance* fi = dc.fontInstance();
    if (!fi) return 0;
    const uint32_t glyph = fi->glyphOf(last);
    const GlyphImage* image = glyph ? fi->glyphImage(glyph) : nullptr;
    if (!image || image->width <= 0) return 0;
    // The glyph's ink against its advance, both in pixels at the drawn size; a pixel more takes
    // the rounding of where the glyph lands.
    const double over = image->left + image->width - fi->glyphAdvance(glyph) / 64.0;
    return over > 0 ? (over + 1) * fontSize / ph : 0;
}

void TwinDib::textExtentRef(double& w, double& h, const char16_t* text, int32_t length) {
    w = h = 0;
    const double ph = fontPixelHeight();
    font->setSize(referenceHeight);
    font->setEscapement(false, 0);
    if (syntheticBold_) {
        font->setWeight(400);
        syntheticBold_ = false;
    }
    if (text && length > 0) {
        DeviceContext& dc = textDC();
        font->selectInto(dc);
        TtextSize s;
        textExtentRuns(dc, text, length, s);
        w = s.width * fontSize / referenceHeight;
        h = s.height * fontSize / referenceHeight;
    }
    font->setSize(ph);
}

}  // namespace trevix
