#include "platform/deviceContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

namespace platform {

namespace {

IntRect intersect(const IntRect& a, const IntRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Straight-alpha source over destination.
uint32_t over(uint32_t src, uint32_t dst) {
    uint32_t sa = src >> 24;
    if (sa == 0) return dst;
    if (sa == 255) return src;
    uint32_t da = dst >> 24;
    // Output alpha and channels in 0..255 * 255 fixed point.
    uint32_t oa255 = sa * 255 + da * (255 - sa);
    if (oa255 == 0) return 0;
    auto channel = [&](int shift) {
        uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        uint32_t v = (sc * sa * 255 + dc * da * (255 - sa) + oa255 / 2) / oa255;
        return std::min<uint32_t>(v, 255);
    };
    uint32_t oa = (oa255 + 127) / 255;
    return (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

LogFont DeviceContext::selectFont(const LogFont& font) {
    LogFont previous = font_;
    font_ = font;
    if (font_.faceName.size() > 31) font_.faceName.resize(31);
    return previous;
}

uint32_t DeviceContext::setTextAlign(uint32_t align) {
    uint32_t previous = textAlign_;
    textAlign_ = align;
    return previous;
}

void DeviceContext::setClipRect(const IntRect& r) {
    clip_ = r;
    hasClip_ = true;
}

bool DeviceContext::clipBox(IntRect& r) const {
    bool hasTarget = target_.pixels && target_.width > 0 && target_.height > 0;
    if (hasClip_ && hasTarget) {
        r = intersect(clip_, IntRect{0, 0, target_.width, target_.height});
    } else if (hasClip_) {
        r = clip_;
    } else if (hasTarget) {
        r = IntRect{0, 0, target_.width, target_.height};
    } else {
        return false;
    }
    return !r.isEmpty();
}

FontInstance* DeviceContext::fontInstance() const { return FontCache::instance().resolve(font_); }

bool DeviceContext::textMetrics(TextMetrics& m) const {
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    m = fi->textMetrics();
    return true;
}

bool DeviceContext::outlineMetrics(OutlineMetrics& m) const {
    FontInstance* fi = fontInstance();
    return fi && fi->outlineMetrics(m);
}

bool DeviceContext::layout(FontInstance& fi, const char16_t* text, int32_t count, std::vector<PlacedGlyph>& out,
                           int32_t& width) const {
    out.clear();
    width = 0;
    if (count <= 0) return true;
    const int32_t extra = charExtra_ * 64;
    std::vector<ShapedGlyph> shaped;
    if (fi.shape(text, count, shaped)) {
        out.reserve(shaped.size());
        int32_t x = 0;
        for (size_t i = 0; i < shaped.size(); ++i) {
            const ShapedGlyph& g = shaped[i];
            out.push_back({g.glyph, x + g.xOffset, g.yOffset});
            x += g.advance;
            // The extra spacing goes after each character, not after each mark placed on it.
            bool lastOfCluster = i + 1 == shaped.size() || shaped[i + 1].cluster != g.cluster;
            if (lastOfCluster) x += extra;
        }
        width = x;
        return true;
    }
    // Without shaping: one glyph per character through the character map.
    int32_t x = 0;
    for (int32_t i = 0; i < count;) {
        int32_t units = 1;
        uint32_t c = codePointAt(text, count, i, units);
        uint32_t glyph = fi.glyphOf(c);
        out.push_back({glyph, x, 0});
        x += fi.glyphAdvance(glyph) + extra;
        i += units;
    }
    width = x;
    return true;
}

bool DeviceContext::textExtent(const char16_t* text, int32_t count, int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    std::vector<PlacedGlyph> glyphs;
    int32_t w = 0;
    if (!layout(*fi, text, count, glyphs, w)) return false;
    width = (w + 32) >> 6;
    height = fi->textMetrics().height;
    return true;
}

int32_t DeviceContext::glyphIndices(const char16_t* text, int32_t count, uint16_t* glyphs, bool markMissing) const {
    FontInstance* fi = fontInstance();
    if (!fi) return -1;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t g = fi->glyphOf(text[i]);
        glyphs[i] = g == 0 && markMissing ? 0xFFFF : static_cast<uint16_t>(g);
    }
    return std::max(count, 0);
}

void DeviceContext::blendColor(int32_t x, int32_t y, uint32_t argb, const IntRect& clip) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    uint32_t& p = target_.pixels[static_cast<ptrdiff_t>(y) * target_.stride + x];
    p = over(argb, p);
}

void DeviceContext::blendCoverage(int32_t x, int32_t y, uint32_t coverage, const IntRect& clip) {
    if (coverage == 0) return;
    uint32_t a = ((textColor_ >> 24) * coverage + 127) / 255;
    blendColor(x, y, (a << 24) | (textColor_ & 0xFFFFFF), clip);
}

void DeviceContext::fillRect(const IntRect& r, const IntRect& clip) {
    IntRect c = intersect(r, clip);
    for (int32_t y = c.top; y < c.bottom; ++y)
        for (int32_t x = c.left; x < c.right; ++x) blendCoverage(x, y, 255, clip);
}

bool DeviceContext::textOut(int32_t x, int32_t y, uint32_t options, const IntRect* rect, const char16_t* text,
                            int32_t count) {
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    std::vector<PlacedGlyph> glyphs;
    int32_t width = 0;
    layout(*fi, text, count, glyphs, width);
    if (updatesCurrentPosition()) {
        x = position_.x;
        y = position_.y;
        position_.x += (width + 32) >> 6;
    }
    const TextMetrics& tm = fi->textMetrics();
    const int32_t baseline = (textAlign_ & textAlignBaseline) == textAlignBaseline ? y : y + tm.ascent;

    IntRect clip;
    if (!clipBox(clip) || !target_.pixels) return true;  // nothing to draw into
    if ((options & textOutClipped) && rect) clip = intersect(clip, *rect);
    clip = intersect(clip, IntRect{0, 0, target_.width, target_.height});
    if (clip.isEmpty()) return true;

    FT_Face face = fi->face();
    for (const PlacedGlyph& g : glyphs) {
        if (FT_Load_Glyph(face, g.glyph, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (fi->embolden() && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(fi->emPixels() * 64 / 24, 32));
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = slot->bitmap;
        const int32_t left = x + ((g.x + 32) >> 6) + slot->bitmap_left;
        const int32_t top = baseline - ((g.y + 32) >> 6) - slot->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            const int32_t py = top + static_cast<int32_t>(row);
            if (py < clip.top || py >= clip.bottom) continue;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int32_t px = left + static_cast<int32_t>(col);
                switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_GRAY:
                    blendCoverage(px, py, src[col], clip);
                    break;
                case FT_PIXEL_MODE_MONO:
                    blendCoverage(px, py, (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0, clip);
                    break;
                case FT_PIXEL_MODE_BGRA: {
                    // Premultiplied colour glyphs keep their own colours.
                    const unsigned char* p = src + col * 4;
                    uint32_t a = p[3];
                    if (a == 0) break;
                    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                    blendColor(px, py, (a << 24) | (un(p[2]) << 16) | (un(p[1]) << 8) | un(p[0]), clip);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    if (font_.underline || font_.strikeOut) {
        OutlineMetrics om;
        if (!fi->outlineMetrics(om)) {
            om.underlinePosition = -std::max(1, tm.descent / 2);
            om.underlineSize = 1;
            om.strikeoutPosition = tm.ascent / 3;
            om.strikeoutSize = 1;
        }
        const int32_t right = x + ((width + 32) >> 6);
        if (font_.underline) {
            int32_t size = std::max(1, om.underlineSize);
            int32_t top = baseline - om.underlinePosition - size / 2;
            fillRect(IntRect{x, top, right, top + size}, clip);
        }
        if (font_.strikeOut) {
            int32_t size = std::max(1, om.strikeoutSize);
            int32_t top = baseline - om.strikeoutPosition;
            fillRect(IntRect{x, top, right, top + size}, clip);
        }
    }
    return true;
}

}  // namespace platform
