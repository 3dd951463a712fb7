// TosTree: the structured object. An object of the canvas that holds an ordered list of other
// objects of its doc as its sub-items and shows them below its own content, indented, one under
// the other, so that objects form outlines. Items, tables and panels are structured objects.
//
// A sub-item stays an object of the doc's container; the tree keeps only its Lid (subLids), and
// the sub-item keeps the tree's Lid as its tree parent. A tree also carries the style of its
// sub-item area (own face, decoration, tree lines) and, for items, the frame shape drawn around
// it.
//
// The stream adds four things to the object stream: header bits 70 to 73, the tree part at the
// end of the placement part, the list-marker byte (the numbering mode of the sub-items), and in
// the own data the frame shape (header bit 14), the kind's own data and the style part.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/model/vx2obj.h"

namespace trevix {

class TframeBasic;
class TfaceStyle;
class TpenStyle;
class TfillStyle;

namespace hdr {
inline constexpr int frameShape = 14;
inline constexpr int wideIndent = 70;
inline constexpr int frameFillsBackground = 71;
inline constexpr int treeLines = 72;
inline constexpr int decoration = 73;
inline constexpr int oldFrameFillsBackground = 81;
}  // namespace hdr

// The stream versions that changed the tree and style parts.
inline constexpr int32_t versionTreePartSpare = 29;  // tree part with the spare byte
inline constexpr int32_t versionStyleParts = 41;  // decoration and tree lines in the style part
inline constexpr int32_t versionFrameFillBit71 = 34;

// The first of the four tree line colours, which tree lines of kind 1 take when they are read.
Tcolor32 firstTreeLineColor();

class TosTree : public T2obj {
public:
    // The placement part with an empty sub-item list, expanded, indent 28 pt; no frame shape,
    // style mode 0 with new faces.
    TosTree();
    ~TosTree() override;

    // ---- operations of the bases that TosTree overrides
    void u_pstConns1_getNewLids(TCList& sourceLids) override;
    // The Lids that resolve get this tree as their parent; the others are dropped.
    void u_incos_setContConns() override;
    void prepareHeader() override;
    void leaveCell() override;
    T2obj* itemBelow() override;
    double markerWidth() override;
    bool hasDefaultSpaceAfter() override;
    bool canJoinTree(T2obj* tree, T2obj* after) override;
    void markDependants(int32_t mode) override;
    void initPlacement() override;
    void donePlacement() override;
    void readPlacement(TvxFile& f) override;
    void writePlacement(TvxFile& f) override;
    void copyPlacement(T2obj& other) override;
    void unlinkAll() override;
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void readMarkerByte(TvxFile& f) override;
    void writeMarkerByte(TvxFile& f) override;

    // The fill that a frame shape of the object uses when it takes its colour from the object:
    // the own face's fill while expanded with an own face, else the doc's default fill.
    virtual const TfillStyle* frameAutoFill();
    // After the frame shape was replaced: laid out again and changed.
    virtual void frameShapeChanged(uint8_t oldKind);

    // ---- operations that TosTree introduces, in slot order
    virtual bool acceptsSubs() const;
    virtual bool canAddSubs() const;
    virtual void addSubLid(T2obj& sub);
    virtual void insertSubLid(T2obj& sub, int32_t index);
    virtual double subIndent();
    virtual double firstSubGap(const TsubLayoutRecord& record);
    virtual void readTreePart(TvxFile& f);
    virtual TcoRect ownContentRect();
    virtual TcoRect ownInnerRect();
    virtual double ownContentBottom();
    virtual bool isPlaceholder();
    virtual bool isPlainPlaceholder();
    virtual double subsLeft();
    virtual void initKindData();
    virtual void doneKindData();
    virtual void readKindData(TvxFile& f);
    virtual void writeKindData(TvxFile& f);
    virtual void copyKindData(TosTree& other);
    virtual double ownInset();
    virtual uint8_t backgroundFillMode();
    virtual bool suppressesBackground();
    virtual void readStylePart(TvxFile& f);

    // ---- sub-items (not virtual)
    T2obj* sub(int32_t i) const;
    int32_t subCount() const { return subLids ? subLids->count() : 0; }
    bool hasSubs() const { return subCount() > 0; }
    bool isExpanded() const { return hasSubs() && expanded; }
    T2obj* lastSub() const { return hasSubs() ? sub(subCount() - 1) : nullptr; }
    // The sub-item's Lid leaves the list.
    void removeSub(T2obj& sub);
    // The deepest last visible descendant: the last sub-item, followed down while expanded.
    T2obj* lastVisibleDescendant();
    bool isDirectSub(T2obj* obj) const;
    static double minWidth();
    // The object has a frame shape and no holder, or a panel as its holder.
    bool drawsFrame();
    bool hasFrameKind(uint8_t kind);
    uint8_t frameKind() const;
    bool belongsToTree() const { return inTree() || hasSubs(); }
    bool showsTreeLayout() const { return inTree() || isExpanded(); }
    double treeMargin() const;
    bool isCellPlaceholder();
    void setIndent(double value);
    void setGapAboveSubs(double mm);
    void setGapBelowSubs(double mm);
    // The numbering mode of the sub-items' list markers; 2 is refused.
    void setSubListMode(uint8_t mode);
    // The inner rectangle: the frame shape's content rectangle for the bounds when the object
    // draws its frame, else the bounds.
    TcoRect innerRect();
    // Lays out the sub-items below the own content (nothing unless expanded).
    void layoutSubs();
    // The frame's paddings for a content size are put around the content: the parts and the
    // dependants move right and down by the left and top paddings, the box takes the size.
    void fitFrameToContent(double h, double w);

    // ---- fields, in their order
    std::unique_ptr<TLids> subLids;
    bool expanded = true;
    uint8_t spareByte = 0;
    float indent = 0;
    bool wideIndent = false;
    uint8_t gapAboveSubs = 0;  // half millimetres; 0 automatic
    uint8_t gapBelowSubs = 0;
    double subsMarkerWidth = 0;
    std::unique_ptr<TframeBasic> frameShape;
    uint8_t styleMode = 0;
    std::unique_ptr<TfaceStyle> ownFace;
    bool frameFillsBackground = false;
    uint8_t decorKind = 0;
    std::unique_ptr<TpenStyle> decorPen;
    int16_t decorPenEffect = 0;
    uint8_t linesKind = 0;
    std::unique_ptr<TpenStyle> linesPen;
    uint8_t resolvedMode = 1;
    std::unique_ptr<TfaceStyle> resolvedFace;
    bool noBackground = false;
    uint8_t subListMode = 0;
    TcoRect insertLineRect;

protected:
    void initTreePart();
    void initStyleData();
    void writeTreePart(TvxFile& f);
    void writeStylePart(TvxFile& f);
};

}  // namespace trevix
