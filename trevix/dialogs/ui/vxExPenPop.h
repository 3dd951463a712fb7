// Pen suggestions for a connector taken from the tree objects it joins: their outline and fill
// colours as the connector's edge and main pen, or a gradient from one to the other. The popup
// lists the suggestions that fit the two objects under the heading "Examples:".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

class T2obj;
class Twr;

// The colours a suggestion takes from one joined object; all 0 when it is not a tree object.
struct TwrEndLook {
    Tcolor32 fill = 0;
    Tcolor32 outline = 0;
    double outlineWidth = 0;
    // Outline width, outline colour and fill colour all there, and outline and fill differ.
    bool outlined() const { return outlineWidth > 0 && outline != 0 && fill != 0 && outline != fill; }
    static TwrEndLook of(T2obj* obj);
};

// The suggestions' captions by kind (0 to 3); an empty caption is a kind not offered.
class TwrPenSuggestions {
public:
    static constexpr int32_t kindCount = 11;
    // The main pen's width and the edge pen's (0.5 mm with a taper), in doc units.
    static constexpr double mainWidth = 1.4 * 150;
    static constexpr double edgeWidth = 0.35 * 150;
    static constexpr double taperEdgeWidth = 0.5 * 150;

    explicit TwrPenSuggestions(Twr& connector);
    const std::string& caption(int32_t kind) const { return captions_[size_t(kind)]; }
    // Applies the suggestion of that kind to the connector's pen; false when it is not offered.
    bool apply(int32_t kind);

    // "Left-Object", "Right-Object", "Bottom-Object" or "Top-Object": where obj lies against
    // other, more than 1 mm apart counting sideways first.
    static std::string positionWord(T2obj& obj, T2obj& other);

private:
    Twr& wr_;
    TwrEndLook start_, end_;
    std::array<std::string, kindCount> captions_;
};

class TexPenPop : public TvxPop {
public:
    static constexpr int32_t cmdHeading = -1;

    explicit TexPenPop(Twr& connector) : wr_(connector) {}
    // Fills the menu anew with the suggestions the connector's objects give now.
    void fill();
    // Called after a suggestion was applied.
    std::function<void()> onApplied;

protected:
    void doCommand(TvxMenuItem* item) override;

private:
    Twr& wr_;
};

}  // namespace trevix
