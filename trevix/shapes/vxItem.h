// Tbitem: the item, the most common object of a doc. A box with a text part (a quantity in plain
// or rich-text mode), optionally an image part, and the decorations of every canvas object; as a
// structured object it can hold sub-objects and show them indented below its own content, so
// that items form outlines. An item may draw a frame shape around itself.
//
// The item arranges its text and image by its layout (0 to 11): the preferred layout that the
// user picks, adjusted to the item's situation into the effective layout (vxItemLayout.cpp).
//
// Stream additions to the structured object: class id 0x7FFFFFF8; header bits 14 (frame shape),
// 17 (tree spacings), 22 (box to be laid out), 80 (image part), 82 (long shape); the layout byte
// after the box; the text face after the quantity; the long-shape byte, the face and (layout 0)
// the placeholder style as the kind's own data; the image part at the very end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/core/vxActions.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"

namespace trevix {

class TfaceStyle;
class TimagePart;
class TbitImg;
class Tslide;
class Tslides;
class TvxFont;

namespace hdr {
inline constexpr int boxRelayout = 22;
inline constexpr int imagePart = 80;
inline constexpr int longShape = 82;
}  // namespace hdr

// The interaction modes and highlight marks that the item's command and image files both use.
namespace itemIds {
inline constexpr int16_t modeImageSelected = 112;
inline constexpr int16_t modeDialog = 174;
inline constexpr uint8_t markSizeHandle = 10;
inline constexpr uint8_t markImageOutline = 34;
}  // namespace itemIds

// The horizontal part of a cell's alignment code: 2 left, 3 centre, 4 right; other codes unchanged.
int32_t cellAlignCode(int32_t code);

// The style of the placeholder frame that an item of layout 0 draws: a flags byte, a face, and a
// byte that is copied but not stored.
class TbitPHStyle : public TObject {
public:
    // Flags 0, the face filled with 0xFFECF0F4 and without pen.
    TbitPHStyle();
    ~TbitPHStyle() override;
    void read(TvxFile& f);
    void write(TvxFile& f);
    void copyTo(TbitPHStyle& other) const;

    uint8_t flags = 0;
    std::unique_ptr<TfaceStyle> face;
    uint8_t hidden = 0;
};

// The action list and the event record of an item.
class TbitActions : public Tactions {
public:
    using Tactions::Tactions;
};

class TbitemEvent : public Tevent {};

class Tbitem : public TosTree {
public:
    static constexpr uint8_t defaultLayout = 2;

    // An empty text part in its default mode, layout 2, a new face and placeholder style.
    Tbitem();
    ~Tbitem() override;

    // ---- the constructors of the kind (each builds on the plain one)
    // The given quantity becomes the text part (nil leaves the item without one).
    static std::unique_ptr<Tbitem> createWithQ(std::unique_ptr<TtextPart> q);
    static std::unique_ptr<Tbitem> createRichText();
    // An item whose rich text holds one new, empty formula.
    static std::unique_ptr<Tbitem> createEquation();
    // Rich text set from the text in the font; with addRuns the text is added to the text.
    static std::unique_ptr<Tbitem> createWithWideText(const std::u16string& text, const TvxFont* font, bool addRuns);
    // Rich text in the system's default font.
    static std::unique_ptr<Tbitem> createWithText(const std::string& text);
    // The same with the layout set directly (without setLayout).
    static std::unique_ptr<Tbitem> createWithTextAndLayout(const std::string& text, uint8_t layout);

    // ---- operations of the bases that the item overrides
    int32_t u_classid() override;
    std::string typeCaption() const override;
    std::unique_ptr<Tdim> u_createCopy() override;
    TObject* u_get_event() override { return event.get(); }
    void initMode() override;
    void doneMode() override;
    std::string u_get_vxoActionName() override { return "onItemEvent"; }
    // The layout driver: runs while the box is marked for re-layout.
    void recalc() override;
    // A new sub-item takes its tree's background as its face fill (vxItemTree.cpp).
    void takeFaceFill(const TfillStyle& fill) override;
    void initBox() override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    // Repairs what older streams left and marks the box for re-layout where needed.
    void afterRead() override;
    void prepareHeader() override;
    bool canBeCellContent() const override { return true; }
    bool canBeTreeItem() const override { return true; }
    bool canStick() override { return true; }
    double subsTop() override;
    void createActions() override;
    bool canHaveDKest() override { return true; }
    bool canTransform() override;
    // Q opens the quantity dialog of an item.
    bool qKeyEnabled() override { return true; }
    TcoP boundsTo() override;
    void applyTransformOps() override;
    bool snapsToGrid() override;
    bool canSnapTo(T2obj* other) override;
    TcaretInfo caretInfo() override;
    void placeSymbolAndTick(bool grow) override;
    const TfillStyle* frameAutoFill() override;
    bool partsFollowTransform() override;
    // Items show their holder's list markers unless made place-independent.
    bool defaultMarkerFlag() const override { return false; }
    bool canHaveMarker() const override { return true; }
    // The visible fill of the text, else of the face; 0 none.
    Tcolor32 markerAutoColor() override;
    void readQ(TvxFile& f) override;
    void writeQ(TvxFile& f) override;
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void moveParts(double dx, double dy) override;
    // The image part takes its size again, then the text, marker, symbol and tick are measured.
    void relayoutParts() override;
    bool acceptsSubs() const override { return layout != 6; }
    double subIndent() override;
    void readTreePart(TvxFile& f) override;
    double ownContentBottom() override;
    bool isPlaceholder() override;
    bool isPlainPlaceholder() override;
    void initKindData() override;
    void doneKindData() override;
    void readKindData(TvxFile& f) override;
    void writeKindData(TvxFile& f) override;
    void copyKindData(TosTree& other) override;
    // The base's files, then those of the image's slides (vxItemImage.cpp).
    void collectUsedFiles(TusedFiles& set) override;
    // The image's slide show runs while the doc allows animations, and stops when it does not.
    void takeAnimationSetting() override;

    // ---- export (vxItemExport.cpp)
    void htmlExport(TvxFile& f, bool inCell) override;
    void htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame) override;
    // The CSS of the item's face against what lies behind it; empty when the face is not drawn.
    std::string htmlStyleText() override;
    void svgExport(TvxFile& f) override;
    void svgParts(TvxFile& f) override;
    void svgBackground(TvxFile& f) override;
    void writeSelfCDoc(TcDoc& cdoc, int32_t level) override;
    void outlineToCDoc(TcDoc& cdoc, int32_t level) override;
    // The item's text and image as HTML.
    void htmlBody(TvxFile& f);
    // The face rectangle, or the placeholder rectangle, in export pass 0 (from svgExport) or 1
    // (from the tree's backgrounds).
    void svgFaceRect(TvxFile& f, int32_t pass);
    void svgPlaceholderRect(TvxFile& f, int32_t pass);

    // ---- queries and setters
    TtextPart* text() const { return quantity.get(); }
    bool textShown() const { return quantity && quantity->shown; }
    bool imageShown() const;
    // No text in the text part and no image part.
    bool isBlank() const;
    bool isFreeImage();
    bool imageRefusesDrop();
    bool hasNoSubs() const { return !hasSubs(); }
    // Neither text nor image shown.
    bool isEmptyItem() const;
    static bool textShownFor(uint8_t layout) { return layout != 0 && layout != 5 && layout != 6; }
    static bool imageShownFor(uint8_t layout) { return layout != 0; }
    // Stores a new preferred layout, switches the parts' shown flags and lays the item out.
    void setLayout(uint8_t value);
    // The layout the item uses in its situation (placeholder, cell alignment, hidden text, tree).
    uint8_t effectiveLayout();
    void setFaceFill(Tcolor32 color);
    // A background colour given to the selected sub-items of a tree fills the item's face.
    void applyBackgroundColor(Tcolor32 color) override { setFaceFill(color); }
    void setPlaceholderFrameFlags(uint8_t flags);
    // A new image part of the image kind's maker, shown by the layout; false without a maker.
    bool newImagePart();
    // The turn of the text part: 90° in layout 7, 270° in layout 8.
    double partsAngle() override;

    // ---- layout measures (each from the item's current state, for an effective layout)
    double facePadding(uint8_t e);
    double topPadding(uint8_t e) { return facePadding(e); }
    double rightPadding(uint8_t e);
    double bottomPadding(uint8_t e);
    double imageInset(uint8_t e);
    double textIndent();
    double textRightGap() { return std::max(100.0, textIndent()); }
    double markerRoom();
    double knobRoom();
    double treeRoom() const { return inTree() || isExpanded() ? 100.0 : 0.0; }
    double handleRoom() { return 0; }
    bool faceDrawn(uint8_t e);
    bool faceDrawnWithEdge(uint8_t e);
    // A placeholder that shows only a thin line: expanded, plain style, in a cell or framed.
    bool isThinPlaceholder();
    double placeholderHeight() { return isThinPlaceholder() ? 50.0 : 300.0; }

    // ---- the image part (vxItemImage.cpp)
    // The image part as the image kind of the program; nullptr for none or another kind.
    TbitImg* bitImg() const;
    // Each replaces the image part (its files released first) and takes the natural size.
    bool imageFromFile(const std::string& path);
    bool imageWithNewDoc();
    void imageFromSlides(std::unique_ptr<Tslides> slides);
    // Runs the image dialog (or, with byte 1 set, opens the image's doc) for the four-byte code.
    void editImage(const uint8_t code[4]);
    // "Properties" of the image (the image dialog) or, with openDoc, the image's doc opened for
    // editing; then the image is selected, or the note state shown when the image went away.
    void runImageEditor(bool openDoc);
    bool isImageOnlyDoc();
    bool showsLinkedDoc() const;
    bool showsLinkTo(const std::string& docId) const;
    bool canGoToImageDoc() const;
    bool freeImageShowsDoc();
    // The image's size changed: laid out again.
    void imageResized();
    // "Size = Image Doc Size" (docCommand) and "Size Locked".
    void imageSizeCommand(bool docCommand);
    // "+" grows and "-" shrinks the image by one device pixel.
    void resizeImageByKey(char16_t c);
    double imageHandleHalfSide();
    void placeImageHandle();
    void pressImageHandle();
    void dragImageHandle(const TcoP& p);
    void releaseImageHandle();
    // The in-place edit test's code: 0 possible.
    int32_t inPlaceTest() const;
    void inPlaceEditCmd();
    void leaveInPlaceEdit();
    void goToImageDoc();
    // 0 when the item can be ungrouped into its doc, else the failing condition.
    int32_t ungroupTest();
    void ungroupImageCmd();
    void stepSlide(bool back);
    // The information texts of the failed in-place edit and ungroup tests.
    static std::string inPlaceEditMessage(int32_t code);
    static std::string ungroupMessage(int32_t code);

    // ---- drawing, hit tests and connection points (vxItemDraw.cpp)
    void drawBody(TvxCanvas& canvas) override;
    void prefetchForDraw(int stage) const override;
    // The face or placeholder of the second pass, then the tree's background.
    void drawBackground(TvxCanvas& canvas) override;
    TcoRect faceRect();
    TcoRect headRect();
    TcoRect textFaceRect();
    TcoRect selectedRect();
    // Pass 0 comes from the item's own drawing, pass 1 (an expanded item whose face has no edge)
    // from the tree's backgrounds, so that the face lies on the sub-item area's background.
    void drawFace(TvxCanvas& canvas, int pass);
    void drawPlaceholderFrame(TvxCanvas& canvas, int pass);
    // True when nothing the item draws can meet the canvas's clip (the body is then left out).
    bool outsideClip(TvxCanvas& canvas);
    void drawQ(TvxCanvas& canvas) override;
    // The item's own marks (9 resize feedback, 10 size handle, 34 image outline, 35 placeholder
    // selection) and its tree's (11 insertion line, 44 anchor bar of the sub-item selection)
    // beside the common ones.
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    bool acceptsHit() override;
    bool hitTest(TSL& signal) override;
    bool hitMarks(TSL& signal) override;
    // The parts under the point (in the item's coordinates): true with the hit code set.
    bool hitParts(TSL& signal, const TcoP& p);
    bool hitOutlinePoint(TSL& sl) override;
    std::unique_ptr<TwConnInfo> connectionPointToward(const TcoP& point) override;
    TcoRect attachBounds(uint8_t kind) override;
    // The fractions of the old box (fx, fy) and the new box (gx, gy) that keep a connected point
    // in place while the item is laid out again; -1 where nothing is kept (y from the bottom).
    void anchorFractions(double& fx, double& fy, double& gx, double& gy);

    // ---- commands, keys and popups (vxItemCommands.cpp)
    void u_actOnSignal(TSL& signal) override;
    void showNoteState() override;
    void hideNoteClearMarks() override;
    void onHover() override;
    void onIdleSignal() override { onHover(); }
    // The popup command of the signal (mode 89).
    void itemCommand(int32_t id);
    // "Remove Placeholder-Item": a placeholder in a table cell gives the cell to its one
    // sub-object.
    void removePlaceholderCmd();
    void imageSelectedSignal();
    void colorSignal(Tcolor32 color);
    // A texture from the style controls: the table cell that holds the item takes it.
    void textureSignal(const std::string& name);
    void toggleLayoutKey();
    void openItemPopup(int32_t hotArea);
    // The item's popup: for the item's body, and over its selected text.
    void showMenu() override;
    void qContextMenu() override;
    // A free image asks whether it may become a solid image to take sub-objects.
    bool canAddSubs() const override;
    void visualPropsCmd() override;
    int32_t lastHotArea = 0;  // the hot area of the last popup
    T2obj* hitSub = nullptr;  // the sub-object of the last sub-object row hit; not owned

    // ---- fields, in their order
    uint8_t layout = defaultLayout;
    std::unique_ptr<TbitemEvent> event;
    uint8_t longShape = 0;
    std::unique_ptr<TfaceStyle> face;
    std::unique_ptr<TbitPHStyle> placeholderStyle;
    std::unique_ptr<TfaceStyle> textFace;
    std::unique_ptr<TimagePart> image;
    TcoRect imageHandleRect;
    TcoRect imageDragRect;
    TcoRect imageDragShown;
    TcoRect selectionBarShown;  // the anchor bar of the sub-item selection as last drawn

private:
    void initTextPart();
    // Replaces the image part (its files released first); the new one takes its natural size.
    void takeImagePart(std::unique_ptr<TbitImg> img);
    // After a change of the preferred layout: the image and text measured again, changed.
    void relayoutAfterLayoutChange();
    // The layout routines of the effective layouts.
    void layoutPlaceholder();
    void layoutImageTopMiddle(uint8_t e);
    void layoutImageTopLeft(uint8_t e);
    void layoutImageTopLeftInTree(uint8_t e);
    void layoutTextAround(uint8_t e);
    void layoutImageTopRight(uint8_t e);
    void layoutImageOnly(uint8_t e);
    void layoutUpright(uint8_t e);
    void layoutTextOverImage(uint8_t e);
    void layoutSideBySide(uint8_t e);
    void commonStart(uint8_t e, double rightInset);
    void finishSubsAndFrame();
    void placeMarkerAtBaseline();
    void placeSymbolAndTickFrom(double x, double baseline);
    // The x where the image or text of a sub-item starts after the list markers of its tree.
    double treeMarkerX(double c);

    int32_t readVersion_ = 0;  // the version of the stream the item was read from
};

}  // namespace trevix
