// TosTree: the structured object. An object of the canvas that holds an ordered list of other
// objects of its doc as its sub-items and shows them below its own content, indented, one under
// the other, so that objects form outlines. Items, tables and panels are structured objects.
//
// A sub-item stays an object of the doc's container; the tree keeps only its Lid (subLids), and
// the sub-item keeps the tree's Lid as its tree parent. A tree also carries the style of its
// sub-item area (own face, decoration, tree lines) and, for items, the frame shape drawn around
// it.
//
// The stream adds four things to the object stream: header bits 70 to 75, the tree part at the
// end of the placement part, the list-marker byte (the numbering mode of the sub-items), and in
// the own data the frame shape (header bit 14), the kind's own data and the style part.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "trevix/model/vx2obj.h"

namespace trevix {

class TcDoc;
class TframeBasic;
class TfaceStyle;
class TpenStyle;
class TfillStyle;
class TvxCanvas;
class TcurvePath;

namespace hdr {
inline constexpr int frameShape = 14;
inline constexpr int wideIndent = 70;
inline constexpr int frameFillsBackground = 71;
inline constexpr int treeLines = 72;
inline constexpr int decoration = 73;
inline constexpr int subRibbon = 74;
inline constexpr int subFillTry = 75;
inline constexpr int oldFrameFillsBackground = 81;
}  // namespace hdr

// The stream versions that changed the tree and style parts.
inline constexpr int32_t versionTreePartSpare = 29;  // tree part with the spare byte
inline constexpr int32_t versionStyleParts = 41;  // decoration and tree lines in the style part
inline constexpr int32_t versionFrameFillBit71 = 34;

// Where the rows of a tree go in HTML: kind 1 rows of a table, 2 blocks; the gap above the
// object in doc units times the writer's length scale; the enclosing table's columns (1 or 2).
struct ThtmlRowFrame {
    uint8_t kind = 1;
    double gap = 0;
    int32_t columns = 1;
};

// The first of the four tree line colours, which tree lines of kind 1 take when they are read.
Tcolor32 firstTreeLineColor();

// The four tree line colours L0 to L3: the tree background colours of the settings, darkened
// by the tree contrast.
Tcolor32 treeLineColor(int32_t level);
// The colours of the tree decoration dialog's palette (1 to 31; any other index the grey).
Tcolor32 decorPaletteColor(int32_t index);

// What trees need of the kinds built above the model: makers of the new sub-objects, and the
// table that an object with its sub-items turns into. Each kind registers its part when it is
// installed; a tree leaves out what is missing.
// What the box, the lines band, the first decoration and the connector ticks of a tree are drawn
// onto: the canvas and the SVG export draw the same pieces.
class TtreeLinesPainter {
public:
    virtual ~TtreeLinesPainter() = default;
    // The lines band, filled with the lines pen.
    virtual void band(const TcoRect& r) = 0;
    // A decoration of kind 1.
    virtual void decoration() = 0;
    virtual void line(const TcoP& from, const TcoP& to, Tcolor32 color, double width) = 0;
};

struct TtreeKinds {
    std::function<std::unique_ptr<T2obj>()> table;  // "Table", 2 columns, 2 rows
    std::function<std::unique_ptr<T2obj>()> panel;  // "Panel"
    std::function<std::unique_ptr<T2obj>(uint8_t kind)> kest;
    std::function<std::unique_ptr<T2obj>(uint8_t kind)> chart;
    // One row of n columns without caption; asSub gives cell (0, 0) the form of a cell that
    // holds a sub-item.
    std::function<std::unique_ptr<T2obj>(int32_t n, bool asSub)> plainTable;
    std::function<int32_t(T2obj& table)> columnCount;
};
TtreeKinds& treeKinds();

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
    // The sub-items that may carry a list marker are renumbered as a list.
    void renumberMarkers() override;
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
    // A new sub-object takes the fill of its tree's sub-item area for its own face.
    virtual void takeFaceFill(const TfillStyle& fill);

    // ---- export (vxOsTreeExport.cpp)
    // Once per pass: the own content (writeSelfCDoc), then the sub-items one level deeper.
    void writeCDoc(TcDoc& cdoc, int32_t level) override;
    void notesToCDoc(TcDoc& cdoc, int32_t level) override;
    void notesToHtml(TvxFile& f, int32_t& counter) override;
    // The sub-items check their links too.
    void checkLinks(TObject& checker, int32_t mode) override;
    virtual void writeSelfCDoc(TcDoc& cdoc, int32_t level);
    // The kind's own row in its tree's HTML table or block list; nothing in the base.
    virtual void htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame);
    // The CSS that the kind's own HTML element carries; empty in the base.
    virtual std::string htmlStyleText();
    // The background rectangle of the tree look.
    virtual void svgBackground(TvxFile& f);
    void writeSubsCDoc(TcDoc& cdoc, int32_t level);
    // A table of the object's row and its sub-items, for an object that starts a tree.
    void htmlTreeTable(TvxFile& f, bool autoWidth);
    void htmlRows(TvxFile& f, const ThtmlRowFrame& frame);
    // Backgrounds, then own boxes, of the object and its expanded structured sub-items.
    void svgTreeLook(TvxFile& f);
    void svgDecoration(TvxFile& f);
    // The lines band, box and first decoration of this object, then of its sub-items, as
    // drawTreeLines draws them.
    void svgTreeLines(TvxFile& f, double nextTop, double bottomLimit);
    // The own box of styles 2 and 3 with the lines band and the first decoration.
    void svgOwnBox(TvxFile& f);
    void svgDecorationPath(TvxFile& f);
    void svgSubs(TvxFile& f);
    // The object's shadow or glow shows here (not hidden in its tree or cell).
    bool hasEffect();
    // The filter of a shadow or glow and the group that uses it, around the object's markup.
    void svgEffectBegin(TvxFile& f);
    void svgEffectEnd(TvxFile& f);
    // The fill of the sub-item area as the tree resolved it.
    const TfillStyle* resolvedFill() const;
    // The fill the object lies on: its tree parent's, white in a panel, the page colour when it
    // stands free on a page without a fill of its own; false for none (a table cell paints its
    // own).
    bool fillBehind(TfillStyle& behind);
    // The CSS background of a fill when it differs from the fill behind the object.
    std::string backgroundCssAgainstBehind(const TfillStyle* fill);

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
    // Collapsed placeholder sub-items, at any depth, reach to the right edge r.
    void stretchPlaceholders(double r, int32_t depth);
    // The frame's paddings for a content size are put around the content: the parts and the
    // dependants move right and down by the left and top paddings, the box takes the size.
    void fitFrameToContent(double h, double w);

    // ---- tree operations (vxTreeOps.cpp)
    void enterTree(T2obj* tree, int32_t index) override;
    void leaveTree() override;
    T2obj* focusNeighbour(int32_t direction) override;
    // No panel and no connected object among the object and its descendants.
    bool canCollapse();
    void expandCmd();
    // Collapses when it can, else tells why.
    void collapseCmd();
    // A click on the expand knob.
    void toggleExpanded();
    // Pastes the clipboard objects as sub-items: appended for index -1, else from index on in
    // clipboard order. The answer: the last object pasted (index -1) or the first.
    T2obj* pasteAsSubs(int32_t index);
    T2obj* newSubItem(int32_t index, bool edit);
    T2obj* newSubTable(int32_t index, bool edit);
    T2obj* newSubPanel(int32_t index, bool edit);
    T2obj* newSubKest(uint8_t kind, int32_t index, bool edit);
    T2obj* newSubChart(uint8_t kind, int32_t index, bool edit);
    // The object with its sub-items becomes cell (0, 0) of a new table of n columns that takes
    // its place, its look and its sub-items.
    T2obj* convertToTable(int32_t n);
    // The last sub-item whose vertical middle lies above y, while y lies above the bottom.
    T2obj* subAtHeight(double y);
    // The insertion line below the point (nil: above the first sub-item), mode 340.
    void enterInsertPosition(T2obj* point);
    void onInsertPositionSignal();

    // ---- appearance (vxTreeLook.cpp)
    void resolveStyle();
    // An inherited style becomes the object's own.
    void freezeStyle();
    // An own style that equals what the object would inherit becomes inherited again.
    void normaliseStyle();
    void setStyle(uint8_t mode, const TpenStyle* pen, const TfillStyle* fill);
    void setStylePen(uint8_t mode, Tcolor32 color, double width);
    void setBackgroundColor(Tcolor32 color);
    void setLines(uint8_t kind, double width);
    void setDecoration(uint8_t kind, double width);
    void setDecorColorIndex(int32_t index, int32_t& effect);
    // The sub-ribbon: code 0 removes it; another code is kept with the width (doc units) of its
    // fill, which is made on demand (light grey, 1 mm).
    void setRibbon(uint8_t code, double width);
    TfillStyle& ensureRibbonFill();
    double decorHeight() const;
    double decorExtraWidth() const;
    bool decorEffectValid() const { return static_cast<uint16_t>(decorPenEffect) <= 1; }
    // The decoration pen as it is drawn, with its effect applied.
    void applyDecorEffect();
    // The decoration outline of the background box (closed only for kind 1).
    std::unique_ptr<TcurvePath> decorPath();
    // A decoration of kind 1 goes under the lines and box rather than between them.
    bool decorFirst() const;
    // The side flags of the tree lines: bit 1 left, 2 top, 8 bottom.
    uint8_t linesSideFlags() const;
    TcoRect linesRect(const TcoRect& box, double width);
    TcoRect backgroundRect(bool askCell);
    TcoRect backgroundBox(double penWidth);
    bool backgroundHidden(bool asked);
    // The background of the sub-item area; kinds with a face of their own draw it first.
    virtual void drawBackground(TvxCanvas& canvas);
    // Backgrounds, boxes, lines and decorations of the whole tree (from a free, expanded object).
    // Kinds whose own face lies on the background draw the two halves apart: the backgrounds
    // before their parts, the lines after them.
    void drawTreeLook(TvxCanvas& canvas);
    void drawTreeBackgrounds(TvxCanvas& canvas);
    void drawTreeLines(TvxCanvas& canvas) {
        drawTreeLines(canvas, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
    }
    void drawTreeLines(TvxCanvas& canvas, double nextTop, double bottomLimit);
    // This object's part of the tree lines: the box (when tree lines or the tree frame are on,
    // or the object owns its box), the lines band and a decoration of kind 1. Answers the
    // bottom limit for its sub-items.
    double paintTreeLines(TtreeLinesPainter& painter, double nextTop, double bottomLimit);
    bool showsTreeBox() const;
    void drawDecoration(TvxCanvas& canvas);
    bool showsCollapsed();
    TcoRect knobRect();
    void drawKnob(TvxCanvas& canvas);
    bool hitExpandKnob(TSL& sl);
    // The short lines that join items of a tree with long texts to the tree lines.
    void drawConnectorTicks(TvxCanvas& canvas);
    void paintConnectorTicks(TtreeLinesPainter& painter);
    // The marks of the tree's own modes: the insertion line below the insertion point (mark 11)
    // and the bar at the anchor of the sub-item selection (mark 44).
    void drawInsertLine(TvxCanvas& canvas);
    void drawSelectionBar(TvxCanvas& canvas);
    // The rectangle of the anchor bar (invalid without a selection or anchor).
    TcoRect selectionBarRect() const;
    // The colour of tree lines for an object whose resolved fill is white: they cycle with depth.
    Tcolor32 lineColorFrom(Tcolor32 c) const;

    // ---- selection and dragging of sub-items (vxTreeSelect.cpp)
    bool subSelected(int32_t i) const;
    // The selected sub-items in index order.
    std::vector<T2obj*> selectedSubs() const;
    void selectPair(int32_t a, int32_t b);
    void selectRange(int32_t a, int32_t b, bool fresh);
    void moveAnchor(int32_t i);
    void toggleAtAnchor(bool shiftSpace);
    void enterSelectionMode();
    void dropSelection();
    // Every selected sub-item leaves the tree and enters target in order: at the end with
    // atEnd, else right after point (first without one).
    void moveSelectedSubs(TosTree& target, T2obj* point, bool atEnd);
    // The drops: into a tree (after point, or at the end with atEnd), out of the tree into a new
    // holder item at pos.
    void dropIntoTree(TosTree& target, T2obj* point, bool atEnd);
    void dropLeaveTree(const TcoP& pos);
    void dropIntoPanel(T2obj& panel, const TcoP& pos);
    void dropIntoCell(T2obj& table, int32_t row, int32_t col);
    // The box around the selected sub-items.
    TcoRect selectionRect() const;
    // The press on the selection (536), the drag (537) and the drag over a target (532 to 535).
    void onSubDragSignal();
    void copySelectedSubs();
    // Cut (copy) or delete the selected sub-items; false when one refuses deletion.
    bool removeSelectedSubs(bool copy);

    // ---- commands (vxTreeCommands.cpp)
    void doCommonCmd() override;
    // The paste of the V key by what the clipboard holds: a format onto the object (410), else
    // its objects as sub-items at the end (129).
    static int32_t pasteCommandId();
    // "Add Columns": the object becomes the first cell of a table of the chosen columns + 1.
    void addColumnsCmd();
    void handleIdleSignal() override;
    // The modes of a tree: insertion line, knob click, background colour pick, sub-item
    // selection and drag. The kinds' mode switches hand these modes here.
    void onTreeModeSignal();
    // A press on the background of the sub-item area starts a colour pick (mode 460).
    void enterBackgroundPick();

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
    // The sub-ribbon: 0 none, 1 automatic colour, 2 inside the sub-frame, 3 covering it, 4
    // covering its left side; its fill and its width in doc units. Stored under header bit 74.
    uint8_t ribbonCode = 0;
    std::unique_ptr<TfillStyle> ribbonFill;
    double ribbonWidth = 0;
    // How the sub-objects take their fill: 0 the fill colour, 1 try the transparent mode.
    // Header bit 75.
    uint8_t subFillMode = 0;
    uint8_t resolvedMode = 1;
    std::unique_ptr<TfaceStyle> resolvedFace;
    bool noBackground = false;
    uint8_t subListMode = 0;
    TcoRect insertLineRect;
    T2obj* insertPoint = nullptr;  // the sub-item below which the insertion line lies; not owned
    std::unique_ptr<TselSubsInfo> subSel;
    std::vector<uint8_t> subFlags;  // the selected flag of each sub-item while subSel lives
    // A walk down the sub-items is passing through the object (a damaged doc may hold a cycle).
    bool walking = false;
    // While the sub-items' markers are renumbered: the number of each sub-item that takes part
    // in the list, so that a long list is numbered in one pass.
    std::unordered_map<const T2obj*, int32_t> markerNumbers;

protected:
    // The tree part's fields but the sub-items, and the style of the sub-item area.
    void copyTreeFieldsTo(TosTree& t) const;
    void copyStyleTo(TosTree& t) const;
    void initTreePart();
    void initStyleData();
    void writeTreePart(TvxFile& f);
    void writeStylePart(TvxFile& f);
};

}  // namespace trevix
