// TframeBasic: the base of the frame shapes, the outlines that structured objects (items as a
// rule) draw around their content: rectangles, rounded rectangles, paper sheets, circles,
// ellipses, rhombi, tips, slanted quadrilaterals, brackets, stars and clouds. A frame owns the
// face of its outline and the paddings between outline and content; it turns a content size
// into paddings and an outer rectangle into the content rectangle.
//
// Frames are made by kind (one byte, 1 to 17; 0 means no frame) through the frame factory: the
// shape subsystem registers the class of every kind at start-up, and createFrameShape gives a
// structured object a frame of a kind, replacing the one it has.
//
// The frame record: kind byte, stream flags (bit 0 horizontal size mode, bit 1 vertical size
// mode, bit 2 extra flags, bit 4 extra block), the size modes that are not 0, both paddings, the
// minimum width and padding of each axis in size mode 1, the extra flags, the extra block, the
// face, the automatic-colour byte, then the class's own fields.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomLineEnds.h"

namespace trevix {

class TvxFile;
class TvxCanvas;
class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TosTree;
class TbgzEffect;
class TsvgShapes;

// Horizontal alignments of content in a frame.
inline constexpr int32_t alignLeft = 11;
inline constexpr int32_t alignCentre = 12;
inline constexpr int32_t alignRight = 13;

inline constexpr uint8_t lastFrameKind = 17;

// The four paddings of a content size, the pen included.
struct TframePaddings {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// A hit on a frame's outline: the outline point and, on the side handles of the side-form frames,
// the handle code (200 left, 201 top, 202 right, 203 bottom) and the direction (1 left, 2 right,
// 3 top, 4 bottom).
struct TframeHit {
    TcoP point;
    int32_t handle = 0;
    int32_t direction = 0;
};

// A port or connection anchor on a frame's box: its kind byte (0 a free anchor; a side-form frame
// answers with its handle codes 200 to 203) and its point in percent of the box, or of the
// handle's strip for the handle codes, y upward.
struct TframeAnchor {
    uint8_t kind = 0;
    TcoP point;
};

// A connector end that asks a frame for the piece of its outline to attach to: the gap record,
// whether the outline first grows by the hover margin, and whether the piece lies on a diamond
// (set by the rhombus).
struct TframeConnEnd : ToutlineGap {
    bool hoverMargin = false;
    bool diamond = false;
};

class TframeBasic : public TObject {
public:
    // Size modes 0, paddings 150, the minimum fields 0, align padding -1, a new face, the class's
    // pen join, automatic colour.
    explicit TframeBasic(TosTree* owner);
    ~TframeBasic() override;
    TframeBasic(const TframeBasic&) = delete;
    TframeBasic& operator=(const TframeBasic&) = delete;

    // ---- virtual operations, in slot order
    virtual uint8_t kind() const = 0;
    // The record after the kind byte.
    virtual void read(TvxFile& f);
    // The kind byte and the record.
    virtual void write(TvxFile& f);
    // A new frame of the same class for the new owner with a copy of every field.
    std::unique_ptr<TframeBasic> clone(TosTree* newOwner) const;
    // Every field into other, a frame of the same class (the face by value).
    virtual void copyTo(TframeBasic& other) const;
    void prepareStreamFlags();
    virtual bool hasExtraData() const;
    virtual void readExtra(TvxFile& f);
    virtual void writeExtra(TvxFile& f);
    virtual void copyExtra(TframeBasic& other) const;
    virtual void prepareExtraFlags();
    // Size mode 0 of the axis with the padding (0 for a negative or unordered value).
    virtual void setHPadding(double padding);
    virtual void setVPadding(double padding);
    // Size mode 1 of the axis: the outer size is at least `size`, the padding at least
    // minPadding.
    virtual void setMinWidth(double width, double minPadding);
    virtual void setMinHeight(double height, double minPadding);
    virtual double hPaddingValue() const;
    virtual double penWidth() const;
    virtual void applyDefaultJoin();
    void setWidthKeepPadding(double width);
    void setHeightKeepPadding(double height);
    // The four paddings for a content of width w and height h, by alignment (11 left, 12 centre,
    // 13 right). The rectangle's rule; kinds with other outlines replace it.
    virtual TframePaddings computePaddings(int32_t align, double w, double h);
    // The content rectangle inside an outer rectangle, with the paddings of the last
    // computePaddings.
    virtual TcoRect innerRect(const TcoRect& outer, int32_t align);
    // Opaque blue pen of the standard width, then the class's pen join.
    virtual void applyDefaultStyle();
    // Writes the outline as SVG elements, each on a new line, through the system's SVG writer.
    virtual void writeSvg(TvxFile& f, const TcoRect& outer);
    // Whether (x, y) lies within twice the tolerance of the outline; hit gets the nearest point.
    virtual bool hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance);
    virtual void drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size);
    virtual void eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size);
    // Where the line from the centre to p leaves the outline.
    virtual bool clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out);
    // Adapts an anchor to the outline; false (out untouched) for a free anchor of kind 0.
    virtual bool anchorToOutline(const TframeAnchor& in, TframeAnchor& out);
    // Whether the owner re-projects its side anchors onto the outline after a layout.
    virtual bool reprojectsAnchors() const;
    // The piece of the outline a connector end attaches to (end.a, end.b).
    virtual void connectorSidePiece(const TcoRect& outer, TframeConnEnd& end);
    virtual TcoRect handleRect(const TcoRect& outer, int32_t code);
    // Refines the inside test of the owner, which has already tested the rectangle.
    virtual bool containsPoint(const TcoRect& outer, double x, double y);
    // Fills and strokes the outline, then lights it.
    virtual void draw(TvxCanvas& canvas, const TcoRect& outer);
    // Hands the outline to a drop shadow or a glow.
    virtual void shadowShape(TbgzEffect& effect, const TcoRect& outer);
    virtual void glowShape(TbgzEffect& effect, const TcoRect& outer);
    // Strokes the outline with the lit edge that drawLighting has set up on the canvas.
    virtual void strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer);
    // With a lighting in the face: the canvas's lighting from it, the rectangle and the colour of
    // the fill and pen, the lit outline, and the lighting off again.
    void drawLighting(TvxCanvas& canvas, const TcoRect& outer);

    // ---- helpers of the kinds (not virtual)
    // The fill the frame paints with: the owner's when autoColor is set, else the face's.
    const TfillStyle& fillSource() const;
    const TpenStyle& pen() const;
    // alignPadding, or 250 when it is negative.
    double effectiveAlignPadding() const;
    // 30 without a pen width, else the pen width plus 15.
    double hoverMargin() const;
    // The rectangle shrunk by half the pen width when the pen has a width in doc units.
    TcoRect insetHalfPen(const TcoRect& r) const;
    // The rectangle shrunk by half the pen width, with the canvas's fill and pen set for it.
    TcoRect insetHalfPenForDraw(TvxCanvas& canvas, const TcoRect& r) const;
    // The outputs start at 0; in size mode 1 the padding of the axis starts at its minimum.
    void resetSizeOutputs(TframePaddings& out);
    void distributeExtraWidth(int32_t align, TframePaddings& out, double leftPart, double rightPart, double w);
    void distributeExtraHeight(TframePaddings& out, double topPart, double bottomPart, double h);
    // Tells the owner that the frame changed.
    void ownerChanged();
    // Writes the elements of the outline of the outer rectangle, each on a new line, between
    // svgBegin and svgEnd; they are made with the writer's element maker and the face svgBegin
    // made. Nothing without an SVG writer.
    using TsvgTexts = std::vector<std::string>;
    using TsvgOutline = std::function<TsvgTexts(TsvgShapes& svg, const TfaceStyle& face)>;
    void writeSvgOutline(TvxFile& f, const TcoRect& outer, const TsvgOutline& elements);
    // Around a frame's shape in SVG: svgBegin makes a face of the frame's fill and pen for the
    // shape and, when the face is lit and the writer draws lightings, opens a lighting group over
    // the outer rectangle; svgEnd closes the group and frees the face.
    const TfaceStyle& svgBegin(TvxFile& f, const TcoRect& outer);
    void svgEnd(TvxFile& f);
    // The outline of the closed polygon as the face's pen paints it (the polygon itself without
    // a pen width).
    TcoPointArray penOutlineOf(const TcoPointArray& polygon) const;
    // The lighting's pen width put in for the lit stroke, and the lighting's edge rectangle of a
    // pen-inset rectangle.
    TcoRect litEdgeRect(const TcoRect& penInset, double penWidth) const;

    // The face and whether a lighting group is open between svgBegin and svgEnd.
    std::unique_ptr<TfaceStyle> svgFace;
    bool svgLitGroup = false;

    // ---- fields, in their order
    TosTree* owner;
    uint8_t streamFlags = 0;
    uint8_t extraFlags = 0;
    uint8_t hSizeMode = 0;
    uint8_t vSizeMode = 0;
    double hPadding = 150;
    double vPadding = 150;
    double minWidth = 0;
    double minHeight = 0;
    double minHPadding = 0;
    double minVPadding = 0;
    double alignPadding = -1.0;
    std::unique_ptr<TfaceStyle> face;
    bool autoColor = true;

protected:
    // A frame of the same class for another owner, with the class's defaults.
    virtual std::unique_ptr<TframeBasic> createLike(TosTree* newOwner) const = 0;
};

using TframeConstructor = std::function<std::unique_ptr<TframeBasic>(TosTree* owner)>;

// Registers the class of a frame kind (1 to 17); false for another kind. An empty constructor
// withdraws it.
bool registerFrameClass(uint8_t kind, TframeConstructor constructor);
bool isFrameClassRegistered(uint8_t kind);
// A new frame of a registered kind for the owner, nil for any other kind.
std::unique_ptr<TframeBasic> createFrameOfKind(uint8_t kind, TosTree* owner);

// Gives the owner a frame of the kind, replacing the frame it has. The choice of the kind the
// owner has already changes nothing. Without quiet (the user chose the kind) the new frame gets
// the default style, keeps the old frame's minimum sizes, face and automatic colour, and the
// owner is told (also when the new kind has no frame); with quiet (a reader) the new frame is
// left as created, for the reader to fill.
void createFrameShape(TosTree& owner, uint8_t kind, bool quiet);

}  // namespace trevix
