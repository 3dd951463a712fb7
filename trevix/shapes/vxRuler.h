// Rulers: a horizontal or vertical band with a scale along it that shows the x or y coordinates,
// or the distance, of its two ends in a chosen frame of reference. Truler holds the band, the
// ends, the face and the scale axes; TLenRuler is the kind that is stored and inserted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/shapes/vxClickShape.h"

namespace trevix {

class TcsAxis;
class TfaceStyle;
class TCSystem;
class TvxPopModel;

// Hit code of the ruler's band.
inline constexpr int32_t hitRulerBand = 513;

class Truler : public TbarShape {
public:
    static constexpr uint8_t horizontal = 1;
    static constexpr uint8_t verticalBit = 2;
    // Frames of reference: the doc's coordinate system, the container's length units, none (the
    // axes keep their own range), the coordinate system of the panel holding the ruler.
    static constexpr uint8_t refDoc = 0;
    static constexpr uint8_t refUnits = 1;
    static constexpr uint8_t refNone = 2;
    static constexpr uint8_t refPanel = 3;
    // A ruler is never dragged shorter than this.
    static constexpr double minLength = 6 * TvxSysBase::stdLen;

    Truler();
    ~Truler() override;

    std::unique_ptr<Tdim> u_createCopy() override { return nullptr; }
    void recalc() override;
    bool hitTest(TSL& signal) override;
    bool canBeConnected() override { return false; }
    bool canSnapTo(T2obj*) override { return false; }
    void initPlacement() override;
    void readPlacement(TvxFile&) override {}
    void writePlacement(TvxFile&) override {}
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void moveParts(double dx, double dy) override;
    void drawBody(TvxCanvas& canvas) override;
    TcoRect handlesBounds() override { return bandBounds(); }
    void makeHandles() override;
    virtual void updateAxes();

    void setHorizontalDefaults();
    void setVerticalDefaults();
    TcsAxis* firstShownAxis() const;
    uint16_t axisFormatId() const;
    void chooseRefMode();
    void setRefMode(uint8_t mode);
    // The band around p1-p2: bandAbove on the left of the direction, bandBelow on its right.
    TcoQuad bandQuad() const;
    TcoQuad bandQuadWith(double above, double below) const;
    TcoRect bandBounds() const;
    bool isHorizontal() const;
    bool isVertical() const;
    double direction() const;
    // p1 and the end in the frame where the ruler runs along +x from p1.
    void normalEnds(TcoP& a, TcoP& b) const;
    TcoRect normalBand() const;

    // Box handles resize along the axis.
    void dragHandleTo(const TcoP& point) override;
    void releaseHandle() override;
    // Selected, the panel shows the label font of the shown axis.
    void select() override;
    void dropColor(Tcolor32 color) override;
    // A font signal dropped on the ruler: the shown axis's label font takes it.
    void dropFont(const TSL& s);
    void buildMenu(TvxPopModel& menu);

    uint8_t orientation = horizontal;
    double bandAbove = 10 * TvxSysBase::stdLen;
    double bandBelow = 10 * TvxSysBase::stdLen;
    uint8_t spare = 0;
    std::unique_ptr<TfaceStyle> face;
    uint8_t refMode = refNone;
    std::vector<std::unique_ptr<TcsAxis>> axes;

protected:
    int32_t bodyHit() const override { return hitRulerBand; }
    // A dropped font goes to the shown axis; the ruler is not deleted by the Delete key.
    bool takeSelectedSignal(TSL& s) override;
    bool deletesByKey() const override { return false; }
    TcoRect dragStartRect() const override { return bandBounds(); }

    // The band's reach as last measured with the labels of the shown axis.
    double reachAbove = 0;
    double reachBelow = 0;
};

class TLenRuler : public Truler {
public:
    TLenRuler();
    ~TLenRuler() override;

    static std::unique_ptr<TLenRuler> createX();
    static std::unique_ptr<TLenRuler> createY();
    static std::unique_ptr<TLenRuler> createDistX();
    static std::unique_ptr<TLenRuler> createDistY();

    int32_t u_classid() override;
    std::string typeCaption() const override { return "Ruler"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void svgExport(TvxFile& f) override;
    void visualPropsCmd() override;

    // An axis of the kind (1 x values, 2 y values, 3 distance) in centimetres over 0 to 1000.
    void addRulerAxis(uint8_t kind, bool labelSideZero);
};

// The four insert operations.
TLenRuler* newRulerX(TCSystem& cs);
TLenRuler* newRulerY(TCSystem& cs);
TLenRuler* newDistRulerX(TCSystem& cs);
TLenRuler* newDistRulerY(TCSystem& cs);

}  // namespace trevix
