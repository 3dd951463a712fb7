// The list marker of an object as the model numbers it: a bullet, number or letter in front of the
// object's text. The figures subsystem builds the part class (TposMarker); the model keeps its
// fields and asks it to remake its text and to measure itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/model/vxObjParts.h"

namespace trevix {

class T2obj;

class TmarkerPart : public TboxPart {
public:
    // Kinds with a meaning of their own: none, not numbered by the holder, any kind (the
    // holder imposes nothing), and the nested decimal kind.
    static constexpr uint8_t kindNone = 0;
    static constexpr uint8_t kindPlaceIndependent = 1;
    static constexpr uint8_t kindAny = 2;
    static constexpr uint8_t kindDecimal = 12;
    static constexpr uint8_t kindNested = 13;

    // Bit 0 marks the nested variant of a kind.
    static uint8_t baseKindOf(uint8_t k) { return static_cast<uint8_t>(k & ~1u); }
    // Hyphen, disc, triangle, square and "»" are drawn as symbols; the others are text.
    static bool isSymbolKind(uint8_t k) {
        const uint8_t b = baseKindOf(k);
        return b == 4 || b == 6 || b == 8 || b == 10 || b == 32;
    }
    // Disc, triangle and square are exported to HTML as pictures.
    static bool isPictureKind(uint8_t k) {
        const uint8_t b = baseKindOf(k);
        return b == 6 || b == 8 || b == 10;
    }
    // Kinds whose text carries the number.
    static bool isNumberedKind(uint8_t k) { return baseKindOf(k) >= 12 && baseKindOf(k) <= 30; }

    uint8_t baseKind() const { return baseKindOf(kind); }
    bool isSymbol() const { return isSymbolKind(kind); }

    // The text made from kind and number; for the nested kind the parent's marker text goes in
    // front when the parent's kind is decimal or nested.
    virtual void remakeText(const TmarkerPart* parent) = 0;
    // The text that remakeText would give.
    virtual std::string textFor(const TmarkerPart* parent) const = 0;
    // Sets the font size; a change asks for measuring again.
    virtual void setFontSize(double size) = 0;
    // Whether the marker looks other than the default marker of a text of that size.
    virtual bool lookDiffers(double ownerTextSize) const = 0;
    // The holder's object when the marker belongs to one.
    virtual T2obj* ownerObject() const = 0;

    uint8_t markerKind() const override { return kind; }

    // ---- fields, in their order
    uint8_t kind = 0;
    int32_t number = 1;
    std::string text;
    std::unique_ptr<TvxFont> font;
    // 0 the colour is set by hand, 1 it follows the background ("Color: Intensity").
    uint8_t colorMode = 0;
    // The font's descent, set when measured.
    double baselineOffset = 0;
};

}  // namespace trevix
