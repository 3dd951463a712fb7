// TLineArrow: the arrow head at one end of a connector or an open curve: its kind, its size
// relative to the line's pen, its colour, an optional own pen that outlines it, and its placement
// (base and tip) on the line. The head kinds are drawn, hit-tested, bounded and written to SVG
// (as shared markers or as separate shapes) by the operations in vxArrowHeads.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TpenStyle;
class TsvgShapes;
class TvxCanvas;
class TvxFile;

class TLineArrow : public TObject {
public:
    enum Tkind : uint8_t {
        kindNone,
        kindTriangle,
        kindReversedTriangle,
        kindOpenV,
        kindNotched,
        kindDiamond,
        kindBar,
        kindRectangle,
        kindDot,
        kindDotCross,
        kindHalfCircle
    };
    static constexpr uint8_t flagOwnPen = 1;  // flags: the own pen is stored
    static constexpr uint8_t penFlagAutoWidth = 1;  // pen flags: the own pen's width follows the head
    // Pen modes.
    static constexpr uint8_t penNone = 0;
    static constexpr uint8_t penOpenOutline = 1;  // an outline open where the line joins (triangles only)
    static constexpr uint8_t penClosedOutline = 2;
    // Stream versions: the record by kind with pen flags from 31 on; the legacy kinds below 31.
    static constexpr int32_t currentFormVersion = 31;
    static constexpr int32_t ownPenFormVersion = 20;

    TLineArrow();
    ~TLineArrow() override;
    TLineArrow(const TLineArrow&) = delete;
    TLineArrow& operator=(const TLineArrow&) = delete;

    // ---- size rules (doc units)
    double headWidth() const;
    double lengthRatio() const;
    double headLength() const { return headWidth() * lengthRatio(); }
    bool ownPenInUse() const;
    // The own pen's width while it is in use, else 0.
    double ownPenWidth() const;
    double effectiveLength() const;
    double halfWidth() const;
    // Where along base -> tip the line stops: 0 the base, 1 the tip.
    double lineInset() const;
    TcoP lineEnd() const;
    static bool hasHead(const TLineArrow* arrow) { return arrow && arrow->kind != kindNone; }
    bool drawsHead() const { return kind != kindNone && !headSuppressed; }

    // The stored ratio preset for a kind on a line of that width with that size offset.
    void presetLength(uint8_t forKind, double lineW, double offset);
    // The length ratios a dialog offers for a kind.
    static std::vector<double> lengthChoices(uint8_t forKind);

    // ---- own pen
    void addOwnPen();
    void dropOwnPen();
    void checkOwnPen(bool limitWidth);
    void setPenOutline(bool open);
    void setAutoPenWidth(bool on);
    void updatePenWidth();
    void setSizeClass(uint8_t value);

    // ---- placement
    void fitToPen(const TpenStyle& linePen);
    // The head at the end b of the segment a -> b, pulled back by d; false for a zero-length segment.
    bool placeOnSegment(TcoP a, const TcoP& b, const TpenStyle& linePen, double d = 0);
    TcoP midPoint() const;

    // ---- value operations
    void assignTo(TLineArrow& other) const;
    // Whether two heads can share one SVG marker.
    bool sameLook(const TLineArrow& other) const;
    void read(TvxFile& f);
    void write(TvxFile& f);

    // ---- head shapes (vxArrowHeads.cpp)
    void draw(TvxCanvas& canvas) const;
    bool hitTest(double x, double y) const;
    TcoRect bounds() const;
    // end: 0 start, 1 end. As a marker: the reference attribute to the shared marker of this look;
    // else the head's own shapes.
    std::string writeSvg(TsvgShapes& out, int32_t end, bool asMarker) const;
    // The <marker> definition of this look, on a new line.
    void writeSvgMarker(TvxFile& f, int32_t end, int32_t number) const;

    // ---- stored fields
    uint8_t kind = kindNone;
    uint8_t flags = 0;
    uint8_t sizeClass = 1;  // 0 .. 4
    uint16_t ratio = 0;  // length over width, times 1000 (kinds 1 to 5)
    uint8_t option = 1;
    Tcolor32 color = 0xFF000000;
    uint8_t penMode = penNone;
    uint8_t penFlags = 0;
    std::unique_ptr<TpenStyle> ownPen;

    // ---- working fields
    double lineWidth = 0;
    double edgeWidth = 0;  // the line pen's edge pen, 0 without
    double sizeOffset = 0;
    TcoP base;
    TcoP tip;
    uint8_t headSuppressed = 0;  // the head is not drawn and the line runs to the tip
    uint8_t filled = 0;  // the line's owner fills the head (a closed or filled shape)
    double referenceShift = 0;  // added to the line inset of an SVG marker

private:
    bool ownPenEnabled() const;
    void readLegacy(TvxFile& f);
};

// The number of the marker in the list that has the look of arrow; a copy of arrow is added
// at the end when none has.
int32_t markerOfLook(std::vector<std::unique_ptr<TLineArrow>>& list, const TLineArrow& arrow);

}  // namespace trevix
