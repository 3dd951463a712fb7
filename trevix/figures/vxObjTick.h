// TobjTick: the check mark an object can carry after its text (and after its symbol). The object
// creates, places, stores and frees it; the tick sizes itself from the object's text and draws the
// mark on the text's baseline.
//
// Stored record (the box is not stored; it is measured again after reading): a flags byte (bit 3
// no background, bit 4 white, bit 5 black), the background colour unless bit 3, the colour unless
// bit 4 or 5, and the size.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/model/vxObjParts.h"

namespace trevix {

class TobjTick : public TboxPart {
public:
    static constexpr Tcolor32 defaultColor = 0xFF008000;
    static constexpr int32_t hitCode = 236;
    // The check mark.
    static constexpr char16_t glyph = 0x2713;

    explicit TobjTick(TObject* owner = nullptr);

    // ---- the part
    void readPart(TvxFile& f) override;
    void writePart(TvxFile& f) const override;
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    void measurePart() override { recalc(); }
    void recalc() override;
    // The box is not stored: reading it asks for measuring, writing it writes nothing.
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    bool hitTest(TSL& signal) override;
    // Left at x, the top the mark's ascent above the baseline.
    void setPosAtBase(double x, double baseY) override;
    void drawPart(TvxCanvas& canvas) override;
    Tcolor32 partColor(bool ofBackground) const override { return ofBackground ? background : color; }
    void setPartColor(bool ofBackground, Tcolor32 value) override;
    double partSize() const override { return size; }
    bool setPartSize(double value) override;
    void writeHtml(TvxFile& f, bool spacing) const override;
    void writeSvg(TvxFile& f) const override;

    // Box, size and colours.
    void copyTo(TobjTick& target) const;
    // "Marlett" at the tick's size, in its colours.
    std::unique_ptr<TvxFont> tickFont() const;

    TObject* owner = nullptr;
    double size = 0;
    Tcolor32 color = defaultColor;
    Tcolor32 background = 0;

private:
    double ownerBaseline() const;
};

}  // namespace trevix
