// TosPanel: a framed area of a doc with a caption header that holds other objects of the same
// doc, its members. The members stay objects of the doc; the panel keeps their Lids and each
// member the panel's Lid. The members lie in the inner rectangle, which grows to enclose them
// and never shrinks to them. Above it sits the header (caption, symbol, tick, list marker);
// two faces frame the panel: the outer one around header and body, the inner one around the
// inner rectangle. A panel may carry lighting, rounded corners, a separator line under the
// header and a Cartesian coordinate system whose vertical axis runs beside the inner rectangle.
//
// Stream additions to the tree object's record: the title box after the box part (format
// version 9 on), the member list after the placement part, the caption face after the quantity,
// the member marker kind, the outer face as the tree's kind data, and the inner part (inner
// face, inner rectangle, coordinate system) after the own data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/model/vxHolders.h"
#include "trevix/tables/vxCaptionedTree.h"

namespace trevix {

class TcartCs;
class TcsAxis;
class TcurvePath;
class TfaceLighting;

// The stream versions of the panel's parts.
inline constexpr int32_t versionPanelTitleBox = 9;

// The header word bit that says a coordinate system follows the inner part.
namespace hdr {
inline constexpr int panelCs = 80;
}

// Rounded corners of a frame: kind, sub-kind and two radii.
struct TpanelCorners {
    uint8_t kind = 0;
    uint8_t subKind = 0;
    float radius1 = 0;
    float radius2 = 0;

    bool operator==(const TpanelCorners&) const = default;
};

class TosPanel;

// What the UI layer gives a panel: its popup (TosPanelPop) for a hit kind at the signal's
// pointer, and the properties dialog (TpanelPropsDlg) run on the panel.
struct TpanelUi {
    std::function<std::unique_ptr<TobjPopup>(TosPanel& panel, int32_t hitKind)> panelPopup;
    std::function<void(TosPanel& panel)> propertiesDialog;
};

TpanelUi& panelUi();

class TosPanel : public TcaptionedTree, public TpanelHolder {
public:
    static constexpr double defaultRadius = 262.5;  // 1.75 mm
    static constexpr Tcolor32 defaultFaceFill = 0xFFF5F5F5;
    static constexpr Tcolor32 defaultFacePen = 0xFFC0C0C0;
    static constexpr int32_t maxOuterPreset = 5;
    static constexpr int32_t maxInnerPreset = 6;
    // The id of the value format of the panel's vertical axis.
    static constexpr uint16_t axisVertical = 9;
    static constexpr uint16_t axisSecond = 10;

    enum TitleMode : uint8_t { titleCentred = 0, titleTab = 1, titleLeft = 2, titleAuto = 3, titleNone = 4 };

    // Every part at its defaults: title mode 3, no lighting, square inner and rounded outer
    // corners, no separator, light grey faces, an empty inner rectangle, no members.
    TosPanel();
    ~TosPanel() override;

    static std::unique_ptr<TosPanel> createCaptioned(const std::u16string& text);
    // Width and height in centimetres.
    static std::unique_ptr<TosPanel> createSized(const std::u16string& text, double width, double height);
    // 3 cm by 2 cm.
    static std::unique_ptr<TosPanel> createDefault(const std::u16string& text);

    // ---- operations of the bases
    int32_t u_classid() override;
    std::string typeCaption() const override { return "Panel"; }
    std::string u_get_vxoActionName() override { return "onPanelEvent"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void u_pstConns1_getNewLids(TCList& sourceLids) override;
    void u_incos_setContConns() override;
    TObject* u_get_event() override { return event; }
    void recalc() override;
    void initBox() override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    void prepareHeader() override;
    bool canBeTreeItem() const override { return true; }
    bool canBeCellContent() const override { return true; }
    bool canBeConnected() override { return true; }
    bool canStick() override { return true; }
    bool canSnapTo(T2obj* other) override;
    bool canJoinPanel(T2obj* panel) override;
    void enterTree(T2obj* tree, int32_t index) override;
    void leaveTree() override;
    void markDependants(int32_t mode) override;
    void initPlacement() override;
    void donePlacement() override;
    void readPlacement(TvxFile& f) override;
    void writePlacement(TvxFile& f) override;
    void copyPlacement(T2obj& other) override;
    void unlinkAll() override;
    void moveWithSubsBy(double dx, double dy) override;
    bool canHaveMarker() const override { return true; }
    Tcolor32 markerAutoColor() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void moveParts(double dx, double dy) override;
    void initKindData() override;
    void readKindData(TvxFile& f) override;
    void writeKindData(TvxFile& f) override;
    void copyKindData(TosTree& other) override;
    double ownContentBottom() override;
    void collectUsedFiles(TusedFiles& set) override;

    // ---- drawing and export (vxPanelExport.cpp)
    void drawBody(TvxCanvas& canvas) override;
    void drawQ(TvxCanvas& canvas) override;
    void svgExport(TvxFile& f) override;
    void htmlExport(TvxFile& f, bool inCell) override;
    void htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame) override;
    // Into the converters' intermediate doc: a paragraph with the caption and the symbol, then
    // the members one level deeper.
    void writeSelfCDoc(TcDoc& cdoc, int32_t level) override;
    // The inner rectangle's fill.
    void drawInnerFrame(TvxCanvas& canvas);
    void svgInnerFrame(TvxFile& f);
    // The frame around the caption, rounded by 1.2 mm.
    TcoRect captionBox();
    // The inner frame's pen outline: open under a tab or a separator, else closed.
    void innerOutline(TcurvePath& path);
    // The outline the lighting follows.
    void lightingOutline(TcurvePath& path);
    // The panel rendered into a picture file of the export's companion folder, and the image
    // element that shows it; the panel and its members count as exported. Empty when there is
    // no HTML writer, no doc or the picture could not be saved.
    std::string htmlPicture();

    // ---- interaction (vxPanelInteract.cpp)
    // Hit kinds: the caption, the inner rectangle (the body) and the title area around it.
    static constexpr int32_t hitPanelCaption = 95;
    static constexpr int32_t hitPanelBody = 98;
    static constexpr int32_t hitTabOutline = 110;
    static constexpr int32_t hitPanelTitle = 124;
    static constexpr int32_t hitPanelSymbol = 122;
    static constexpr int32_t hitPanelTick = 236;
    static constexpr int16_t modePanelProperties = 174;
    static constexpr int16_t modePanelResizing = 175;
    static constexpr int16_t modeBodyPressed = 224;
    static constexpr int16_t modeBodySelected = 225;
    static constexpr int16_t modeSelectedBodyPressed = 226;
    static constexpr int16_t modeTitlePressed = 310;
    static constexpr int16_t modeTitleSelected = 311;
    static constexpr int16_t modeStripPressed = 515;
    static constexpr int16_t modeStripSelected = 516;
    static constexpr int16_t modeGripDragging = 518;
    // Sub-kind of a body hit on the axis strip; the grip on the inner rectangle's bottom edge.
    static constexpr int32_t hitSubAxisStrip = 517;
    static constexpr int32_t hitAxisGrip = 519;
    static constexpr int32_t cmdInsertTextItem = 91;
    static constexpr int32_t cmdInsertObject = 371;
    static constexpr int32_t cmdPasteIntoPanel = 641;
    static constexpr int32_t cmdPanelVisualProps = 136;

    // The inner rectangle's handles while the body is selected (signal kind 206), the caption,
    // the body and the title area.
    bool hitTest(TSL& signal) override;
    void u_actOnSignal(TSL& signal) override;
    void onIdleSignal() override;
    void onHover() override;
    void showMenu() override;
    void visualPropsCmd() override;
    // Mark 22 the inner rectangle's handles, 21 the resize preview, 35 (12, 23) the title band
    // while the caption is hidden.
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    bool hitMarks(TSL& signal) override;
    TcoRect titleBand();
    void selectBody();
    void selectTitle();
    // Mark 39 on the strip, the grip (mark 40) while the axis is not linked, the axis font in the
    // window's font controls.
    void selectAxis();
    void onStripSelectedSignal();
    // The grip drags the inner rectangle's bottom edge as handle 3 does.
    void gripStep();
    void finishGripResize();
    // Back from a refused command or to idle: the title selection for a tree item with a header,
    // else the body selection.
    void showNoteState() override;
    // On the selected body: colour and texture drops fill the inner rectangle, Delete deletes
    // the panel with its members.
    void onBodySelectedSignal();
    void bodyDragStep();
    void dropInnerColour(Tcolor32 colour);
    void dropInnerTexture(const std::string& name);
    void afterInnerDrop();
    // The resize rectangle follows the grabbed handle; it never gets smaller than the members
    // or lower than 150 units.
    void resizeInnerStep();
    void finishInnerResize();
    // The inner rectangle takes the resize rectangle; an unlinked axis keeps its scale.
    void applyResize();
    // The grip's hit (kind 519, handle 3) while mark 40 is shown.
    bool hitGrip(TSL& signal);
    void openPopup(int32_t hitKind);
    void doMenuCmd();
    // Command 91: a new item in the panel at the pointer with its text being edited, in one
    // history step. The item, or nil when none was made.
    T2obj* insertItemCmd();
    void insertObjectCmd();
    // Command 641: what the object clipboard pastes joins the panel where it lands.
    void pasteIntoPanelCmd();

    // ---- members
    void registerMember(T2obj& member) override;
    void unregisterMember(T2obj& member) override;
    void relayoutMembers() override;
    bool offersOption(uint8_t) const override { return false; }
    TcartCs* coordinateSystem() const override { return cs.get(); }
    void addMember(T2obj& obj) { registerMember(obj); }
    void removeMember(T2obj& obj) { unregisterMember(obj); }
    int32_t memberCount() const { return members ? members->count() : 0; }
    T2obj* member(int32_t i) const;
    // The union of the members' bounds, connectors left out; invalid without members.
    TcoRect memberBounds();

    // ---- title and header
    uint8_t titleMode() const { return titleModeByte; }
    void setTitleMode(uint8_t mode);
    uint8_t effectiveTitleMode();
    bool hasHeader() { return effectiveTitleMode() != titleNone; }
    bool headerSpansWidth();
    bool showsOuterFace();
    bool showsSeparator();
    // Frees the separator pen when the separator cannot be shown.
    void dropHiddenSeparator();
    // Title-box defaults: mode 3, no lighting, the default corners, no separator.
    void initTitle();

    // ---- geometry
    const TcoRect& innerRect() const { return inner; }
    void setInnerRect(const TcoRect& rect);
    // Lays out the caption and the body under it now, so that whoever places a new panel by its
    // box moves it whole.
    void layOutNow();
    double outerPenWidth() const;
    double innerPenWidth() const;
    double separatorWidth();
    // The gap between the caption and the tab's sides.
    double headerGap() const;
    double partsWidth();
    double tabLeft();
    // The tab outline of a panel with a tab title (vxPanelTab.cpp): the y of the shoulder, each
    // of the six segments by its side code (2 the shoulder, 3 the tab's left side, 4 the tab's
    // top, 5 the right side, 6 the bottom, 7 the left side below the shoulder), a connector's
    // place on them, and the attachments moved onto them or off them as the title mode changes.
    double shoulderY() const;
    void tabSegment(uint8_t side, TcoP& from, TcoP& to);
    bool hitOutlinePoint(TSL& sl) override;
    std::unique_ptr<TwConnInfo> connectionPointToward(const TcoP& point) override;
    void convertTabAttachments(bool intoTab);
    // While ports are shown: the segments highlighted, with grey dots along them.
    void drawPortsFrame() override;
    void erasePortsFrame() override;
    void adjustConnectionsToResize(double oldWidth, double oldHeight, double newWidth, double newHeight) override;

    // ---- corners and lighting
    double outerRadius() const;
    void innerRadii(double& r1, double& r2) const;
    static TpanelCorners outerPreset(int32_t n);
    static TpanelCorners innerPreset(int32_t n);
    int32_t outerCornerPreset() const;
    void setOuterCornerPreset(int32_t n);
    int32_t innerCornerPreset() const;
    void setInnerCornerPreset(int32_t n);
    TfaceLighting* getLighting() const { return lighting.get(); }
    void setLighting(std::unique_ptr<TfaceLighting> l);

    // ---- coordinate system
    TcsAxis* ensureAxis(uint16_t id);
    bool hasAxis(uint16_t id) const { return axis(id) != nullptr; }
    TcsAxis* axis(uint16_t id) const;
    void removeAxes();
    void updateAxes();
    // The timeline: the time axis of the panel's coordinate system (format id 9), made on demand
    // with its default range and dropped with the system when no other axis is left.
    bool hasTimeline() const { return hasAxis(axisVertical); }
    TcsAxis* ensureTimeline();
    void removeTimeline();
    // The rectangle the system maps: the inner rectangle less 100 at top and bottom.
    TcoRect axisRect() const;
    // The vertical axis runs from p1 (top) to p2 (bottom) at inner left + 100 + its offset (the
    // band's reach to its left); false without axis 9.
    bool axisEnds(TcoP& p1, TcoP& p2) const;
    // The axis strip: from inner left + 100, as wide as the axis's offset and width, between the
    // axis's ends; invalid without axis 9.
    TcoRect axisStrip() const;
    // The axis draws itself on the strip only while the strip ends inside the inner rectangle.
    bool axisStripFits() const;
    bool axisLinked() const;
    // Keeps an unlinked vertical axis's scale when the inner rectangle goes from `before` to the
    // present one: each end value moves with its edge.
    void keepAxisScale(const TcoRect& before);

    // ---- fields
    std::unique_ptr<TLids> members;
    TcoRect memberBoundsCache;
    TObject* event = nullptr;
    uint8_t titleModeByte = titleAuto;
    uint8_t boxFlags = 0;
    std::unique_ptr<TfaceLighting> lighting;
    TpanelCorners outerCorners;
    TpanelCorners innerCorners;
    std::unique_ptr<TpenStyle> separatorPen;
    std::unique_ptr<TfaceStyle> outerFace;
    std::unique_ptr<TfaceStyle> innerFace;
    TcoRect inner;
    std::unique_ptr<TcartCs> cs;
    bool topPending = false;
    bool inRecalc = false;
    TcoRect resizeRect;
    uint8_t grabbedHandle = 0;
    TcoRect handlesDrawn;  // where marks 22 and 21 were drawn last
    TcoRect previewDrawn;
    std::unique_ptr<TobjPopup> popup;  // the menu while it is open
    TcoRect axisPreview;  // where mark 41 was drawn last

protected:
    std::vector<T2obj*> heldObjects() override;
    // The effective mode before a change; the ports and attachments follow a change to or from
    // the tab.
    void titleModeChanged(uint8_t before);

private:
    void initInner();
    void readInner(TvxFile& f);
    void writeInner(TvxFile& f);
    void copyInner(TosPanel& other);
    void makeCs();
    void layoutMembers();
    static void readCorners(TvxFile& f, TpanelCorners& c, bool inner);
    static void writeCorners(TvxFile& f, const TpanelCorners& c);
};

}  // namespace trevix
