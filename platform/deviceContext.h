// The device context: the state that text is drawn and measured with (the selected font, text
// colour, extra character spacing, alignment, current position, clip box) and the pixel buffer it
// draws into. A context without a buffer measures only, like a screen context used for metrics.
//
// Coordinates are device pixels, x to the right and y downward.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fontCache.h"

namespace platform {

// An integer rectangle; right and bottom lie outside it.
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
};

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The pixels text is drawn into: straight ARGB, rows of `stride` pixels, the top row first.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// Text alignment flags.
inline constexpr uint32_t textAlignTop = 0;
inline constexpr uint32_t textAlignUpdateCP = 1;   // text goes to the current position and moves it
inline constexpr uint32_t textAlignBaseline = 24;  // y is the baseline, not the top of the cell

// Text output options.
inline constexpr uint32_t textOutClipped = 4;  // clip to the rectangle given

class DeviceContext {
public:
    DeviceContext() = default;
    explicit DeviceContext(const PixelTarget& target) : target_(target) {}

    // The font; selecting returns the one selected before.
    const LogFont& font() const { return font_; }
    LogFont selectFont(const LogFont& font);

    uint32_t textColor() const { return textColor_; }
    void setTextColor(uint32_t argb) { textColor_ = argb; }

    // Pixels added after every character.
    int32_t charExtra() const { return charExtra_; }
    void setCharExtra(int32_t extra) { charExtra_ = extra; }

    uint32_t textAlign() const { return textAlign_; }
    // Returns the alignment set before.
    uint32_t setTextAlign(uint32_t align);
    bool updatesCurrentPosition() const { return (textAlign_ & textAlignUpdateCP) != 0; }

    const IntPoint& currentPosition() const { return position_; }
    void moveTo(int32_t x, int32_t y) { position_ = {x, y}; }

    // The clip region is a rectangle or none (then the whole target counts).
    void setClipRect(const IntRect& r);
    void clearClip() { hasClip_ = false; }
    bool hasClip() const { return hasClip_; }
    // The bounding box of what may be drawn: the clip rectangle within the target, the target
    // without a clip, the clip alone without a target. False when that is empty or unknown.
    bool clipBox(IntRect& r) const;

    const PixelTarget& target() const { return target_; }
    void setTarget(const PixelTarget& t) { target_ = t; }

    // The instance of the selected font; valid until the next font is resolved anywhere.
    FontInstance* fontInstance() const;

    bool textMetrics(TextMetrics& m) const;
    // False for a font without outlines.
    bool outlineMetrics(OutlineMetrics& m) const;

    // Width (the sum of the glyph advances and the extra spacing) and height (the cell height)
    // of a text in whole pixels.
    bool textExtent(const char16_t* text, int32_t count, int32_t& width, int32_t& height) const;

    // The glyph of each unit through the character map; a unit without a glyph gives 0xFFFF
    // when markMissing is set, else 0. The count of glyphs written, -1 on failure.
    int32_t glyphIndices(const char16_t* text, int32_t count, uint16_t* glyphs, bool markMissing) const;

    // Draws text at (x, y), or at the current position (moving it by the text's width) when the
    // alignment says so; y is the top of the cell or, with baseline alignment, the baseline.
    // With textOutClipped the output is clipped to rect. False when no font can be had.
    bool textOut(int32_t x, int32_t y, uint32_t options, const IntRect* rect, const char16_t* text, int32_t count);

private:
    struct PlacedGlyph {
        uint32_t glyph;
        int32_t x;  // 26.6 from the start of the run
        int32_t y;  // 26.6 upward
    };
    // Glyphs of a text with their positions; the width of the run in 26.6 pixels.
    bool layout(FontInstance& fi, const char16_t* text, int32_t count, std::vector<PlacedGlyph>& out,
                int32_t& width) const;
    void fillRect(const IntRect& r, const IntRect& clip);
    void blendCoverage(int32_t x, int32_t y, uint32_t coverage, const IntRect& clip);
    void blendColor(int32_t x, int32_t y, uint32_t argb, const IntRect& clip);

    LogFont font_;
    uint32_t textColor_ = 0xFF000000;
    int32_t charExtra_ = 0;
    uint32_t textAlign_ = textAlignTop;
    IntPoint position_;
    IntRect clip_;
    bool hasClip_ = false;
    PixelTarget target_;
};

}  // namespace platform
