// TposMarker: the list marker in front of an object's text: a hyphen, disc, triangle, square or
// "»", or a number or letter in one of the list styles ("1.", "1.1.", "1)", "iv.", "IV)", "ab.",
// "AB)"). The owning object numbers it; the marker makes its text, measures itself, stands on the
// baseline of its owner's first line, draws itself and writes itself into SVG and HTML pages.
//
// Stream: a reserved byte (from version 42), left and top, the kind; a symbol kind then a compact
// font (flags, background and colour unless the flags name them, size), a text kind its number,
// its text and the full font; last the colour mode (from version 42).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/model/vxMarkerPart.h"

namespace trevix {

class TposMarker : public TmarkerPart {
public:
    // Hit kind of a press on the marker.
    static constexpr int32_t hitKind = 424;

    // Kind 0, number 1, an empty text, the default font (Arial, black) of size 0.
    explicit TposMarker(TObject* owner);
    ~TposMarker() override;

    // ---- the part
    void readPart(TvxFile& f) override { u_read(f); }
    void writePart(TvxFile& f) const override { const_cast<TposMarker*>(this)->u_write(f); }
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    // Box, kind, number, text, font and colour mode.
    void copyTo(TposMarker& target) const;
    void measurePart() override { recalc(); }
    // The top goes to the baseline plus the height less the descent.
    void setPosAtBase(double x, double baseY) override;
    void drawPart(TvxCanvas& canvas) override;
    Tcolor32 partColor(bool background) const override;
    void setPartColor(bool background, Tcolor32 color) override;

    // ---- the box
    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    void initBox() override;
    // Left and top; the size comes from measuring.
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    // While marked: the size of the glyph "o" (symbol kinds) or of the text.
    void recalc() override;
    bool hitTest(TSL& signal) override;

    // ---- the model's marker
    void remakeText(const TmarkerPart* parent) override;
    std::string textFor(const TmarkerPart* parent) const override;
    void setFontSize(double size) override;
    bool lookDiffers(double ownerTextSize) const override;
    T2obj* ownerObject() const override;

    // ---- export
    void writeHtml(TvxFile& f, bool spacing) const override;
    void writeSvg(TvxFile& f) const override;
    // The marker of a footnote list: "(n) " for symbol kinds, else the HTML text with a blank.
    std::u16string markerText() const override;
    // The nesting level of a nested decimal marker (from 1), else 1.
    int32_t markerListLevel() const override;
    int32_t markerListStyle() const override { return kind; }
    // The text written into an HTML page: "-" and "»" for those symbols, a nested marker
    // without its last ".", other kinds their text.
    std::u16string htmlText() const;
    // A nested marker whose chain of parent markers leads to a decimal one.
    bool nestedUnderDecimal() const;

    // ---- the texts of the kinds
    // The marker text of a kind for a number (the nested kind gives its own part only).
    static std::string kindText(uint8_t kind, int32_t n);
    // "?" for 0 and less.
    static std::string romanText(int32_t n, bool upper);
    static std::string letterText(int32_t n, bool upper);

    // The baseline: the bottom plus the descent.
    double baseline() const { return bottom() + baselineOffset; }
    // The square that the disc, triangle and square fill.
    TcoRect symbolSquare() const;

    TObject* owner;
};

}  // namespace trevix
