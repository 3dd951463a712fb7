// Knots: the points where connectors meet. Tknot is a small disc whose connections all sit at
// its centre, each arriving from the side of the sector the pointer was in; it can hand its
// connections to a new port of the item image below it. TLineKnot is a horizontal or vertical
// bar that connector ends attach to anywhere along it, kept at their absolute place when the bar
// is resized.
//
// Both reach their connectors only through the model's TconnectorEnds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxClickShape.h"

namespace trevix {

class TfaceStyle;
class TpenStyle;
class TvxPopModel;
struct TstyleOptions;
class TCSystem;

// Hit codes: the knot's body and the line knot's bar.
inline constexpr int32_t hitKnot = 359;
inline constexpr int32_t hitLineKnot = 466;
// The connection point code of a knot: its centre, or a point on the bar.
inline constexpr uint8_t knotPointCode = 3;
// "Become port of underlying image".
inline constexpr int32_t cmdBecomePort = 375;

class Tknot : public TclickShape {
public:
    Tknot();
    ~Tknot() override;

    int32_t u_classid() override;
    std::string typeCaption() const override { return "Knot"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void toIdle() override;
    void recalc() override;
    void initBox() override;
    bool hitTest(TSL& signal) override;
    void svgExport(TvxFile& f) override;
    void prepareHeader() override;
    void readConnections(TvxFile& f) override;
    void writeConnections(TvxFile& f) override;
    void copyConnections(T2obj& other) override;
    bool snapsToGrid() override { return true; }
    // The grid of the knot and connector level, the same step on both axes.
    TcoP snapPoint(const TcoP& p) override;
    bool canSnapTo(T2obj* other) override;
    // The centre, caught from 1.3 radii (at least the standard length).
    void snapAnchors(TsnapAnchors& anchors) override;
    void visualPropsCmd() override;
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void drawBody(TvxCanvas& canvas) override;
    void drawPorts() override {}
    void erasePorts() override {}
    bool hitConnectionPoint(TSL& sl) override;
    // With its ports shown (a connector looks for a place), the knot is a connection point.
    bool hitMarks(TSL& sl) override;
    TcoRect attachBounds(uint8_t kind) override;

    TcoP centre() const { return {left + width / 2, top - height / 2}; }
    void setCentre(double x, double y);
    double radius() const;
    double boxRadius() const { return radius() + TvxSysBase::stdLen4; }

    // The item whose shown image holds the centre, first below the knot in the layers.
    bool findPortTarget(T2obj*& target, uint8_t& code);
    bool canBecomePort();
    // Command 375: the connections move to a new port of the item's image and the knot goes.
    void becomePort();
    void buildMenu(TvxPopModel& menu);
    // Pressing shows the centre in the status line.
    void press() override;
    void select() override;
    void dropColor(Tcolor32 color) override;

    uint8_t directions;
    double diameter = -1.0;
    std::unique_ptr<TfaceStyle> face;

protected:
    int32_t bodyHit() const override { return hitKnot; }
    int32_t bodyCursor() const override { return 360; }
    // Command 375 besides the common ones.
    void doMenuCommand() override;
};

class TLineKnot : public TbarShape {
public:
    TLineKnot();
    ~TLineKnot() override;

    static std::unique_ptr<TLineKnot> createHorizontal();
    static std::unique_ptr<TLineKnot> createVertical();

    int32_t u_classid() override;
    std::string typeCaption() const override { return "Knot"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void recalc() override;
    bool hitTest(TSL& signal) override;
    void svgExport(TvxFile& f) override;
    bool canSnapTo(T2obj* other) override;
    void visualPropsCmd() override;
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void drawBody(TvxCanvas& canvas) override;
    TcoRect handlesBounds() override;
    void makeHandles() override;
    bool hitConnectionPoint(TSL& sl) override;
    TcoRect attachBounds(uint8_t kind) override;

    TcoRect lineBox() const;
    // What the style dialogs may edit of the bar's pen: the line kinds, without joins and caps.
    bool getStyleOptions(TstyleOptions& options);
    void setFromBox(const TcoRect& r);
    void buildMenu(TvxPopModel& menu);
    // A drag-and-drop look change: the pen takes the colour and the doc is not marked changed.
    void dropColor(Tcolor32 color) override;
    void dragHandleTo(const TcoP& point) override;
    // Wires along the bar keep their absolute place; wires at the ends follow the ends.
    void releaseHandle() override;

    uint8_t vertical = 0;
    std::unique_ptr<TpenStyle> pen;

protected:
    int32_t bodyHit() const override { return hitLineKnot; }
    TcoRect dragStartRect() const override { return lineBox(); }
};

Tknot* newKnot(TCSystem& cs);
TLineKnot* newLineKnot(TCSystem& cs, bool vertical);

}  // namespace trevix
