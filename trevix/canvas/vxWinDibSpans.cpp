// The span plotters through which polygon fills paint the DIB canvas: a row of n pixels from dst
// on, each with its coverage (0 .. 255, or full when no coverage is given). Colour spans, spans
// that paint only behind what is there (pixels whose alpha is 0), and the texel spans of
// textures and gradients, chosen by opacity, alpha and sampling.
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxTexels.h"
#include "trevix/canvas/vxWinDib.h"

namespace trevix {

namespace {

inline int32_t coverageAt(const uint32_t* alpha, int32_t i) { return alpha ? int32_t(alpha[i]) : 255; }

void spanNothing(void*, Tcolor32*, int32_t, int32_t, int32_t, const uint32_t*) {}

void spanClearAlpha(void*, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* alpha) {
    for (int32_t i = 0; i < n; ++i)
        if (coverageAt(alpha, i) != 0) dst[i] &= 0x00FFFFFFu;
}

void spanPaintBehind(void* data, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* alpha) {
    const Tcolor32 c = static_cast<TwinDib*>(data)->spanColor;
    for (int32_t i = 0; i < n; ++i)
        if ((dst[i] >> 24) == 0)
            if (const int32_t a = coverageAt(alpha, i)) blendPixelScaled(c, dst[i], a);
}

void spanSolid(void* data, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t*) {
    const Tcolor32 c = static_cast<TwinDib*>(data)->spanColor;
    for (int32_t i = 0; i < n; ++i) dst[i] = c;
}

void spanBlended(void* data, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t*) {
    const Tcolor32 c = static_cast<TwinDib*>(data)->spanColor;
    for (int32_t i = 0; i < n; ++i) blendPixel(c, dst[i]);
}

// One pixel of the fill's texels behind what is there, at an opacity.
template <bool scaled>
void spanTexelBehind(void* data, Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* alpha) {
    TwinDib& c = *static_cast<TwinDib*>(data);
    Ttexels& t = *c.fillTexels;
    if (!t.texels) return;
    const uint8_t saved = t.opacity;
    for (int32_t i = 0; i < n; ++i) {
        if ((dst[i] >> 24) != 0) continue;
        const int32_t a = coverageAt(alpha, i);
        if (a == 0) continue;
        t.opacity = uint8_t(scaled ? c.spanOpacity * a / 255 : a);
        if (t.transformed)
            t.blendSpanOpacityBilinear(x + i, x + i, y, dst + i);
        else
            t.blendSpanOpacity(x + i, x + i, y, dst + i);
    }
    t.opacity = saved;
}

// Texel spans: without coverage they copy, blend or blend at the texels' opacity; with coverage
// the coverage is the mask.
enum class TtexelWrite { copy, blend, opacity };

template <TtexelWrite write, bool bilinear>
void spanTexels(void* data, Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* alpha) {
    const Ttexels& t = *static_cast<Ttexels*>(data);
    if (!t.texels || n <= 0) return;
    const int32_t x1 = x + n - 1;
    if (alpha) {
        const auto* mask = reinterpret_cast<const int32_t*>(alpha);
        if (write == TtexelWrite::opacity)
            bilinear ? t.blendSpanOpacityMaskBilinear(x, x1, y, dst, mask)
                     : t.blendSpanOpacityMask(x, x1, y, dst, mask);
        else
            bilinear ? t.blendSpanMaskBilinear(x, x1, y, dst, mask) : t.blendSpanMask(x, x1, y, dst, mask);
        return;
    }
    switch (write) {
        case TtexelWrite::copy: bilinear ? t.copySpanBilinear(x, x1, y, dst) : t.copySpan(x, x1, y, dst); return;
        case TtexelWrite::blend: bilinear ? t.blendSpanBilinear(x, x1, y, dst) : t.blendSpan(x, x1, y, dst); return;
        case TtexelWrite::opacity:
            bilinear ? t.blendSpanOpacityBilinear(x, x1, y, dst) : t.blendSpanOpacity(x, x1, y, dst);
            return;
    }
}

}  // namespace

TspanSink TwinDib::spanPlotter(TspanKind kind) {
    switch (kind) {
        case TspanKind::clearAlpha: return {spanClearAlpha, this};
        case TspanKind::paintBehind: return {spanPaintBehind, this};
        case TspanKind::texelBehind: return {spanTexelBehind<false>, this};
        case TspanKind::texelBehindScaled: return {spanTexelBehind<true>, this};
        case TspanKind::solid: return {spanSolid, this};
        case TspanKind::blended: return {spanBlended, this};
        case TspanKind::nothing: break;
    }
    return {spanNothing, this};
}

TspanSink TwinDib::texelSpans(Ttexels& texels, uint8_t opacity, bool hasAlpha, uint8_t mode) {
    spanOpacity = opacity;
    texels.opacity = opacity;
    const bool bilinear = mode != 0;
    TspanSink::Tcode code;
    if (opacity < 255)
        code = bilinear ? spanTexels<TtexelWrite::opacity, true> : spanTexels<TtexelWrite::opacity, false>;
    else if (hasAlpha)
        code = bilinear ? spanTexels<TtexelWrite::blend, true> : spanTexels<TtexelWrite::blend, false>;
    else
        code = bilinear ? spanTexels<TtexelWrite::copy, true> : spanTexels<TtexelWrite::copy, false>;
    return {code, &texels};
}

}  // namespace trevix
