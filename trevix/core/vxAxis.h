// Coordinate axes: a range of values (lengths, date-times, numbers with a unit) mapped onto a line
// segment of a page and drawn along it as a scale: an optional band behind it, the axis line,
// major and minor ticks, number or date labels and grid lines across the page. Axes belong to a
// page's Cartesian coordinate system (vxCartCs.h) and to length rulers.
//
// The value format decides how an axis is drawn: Length gives a linear scale along a segment at
// any angle, Date Time a calendar scale along a vertical segment (vxCalendarScale.cpp), any other
// type no ticks. Axes draw onto a canvas or write SVG elements into a text stream.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TfaceStyle;
class TpenStyle;
class TsvgShapes;
class TvxCanvas;
class TvxFile;
class TvxFont;
class TvxValueFormat;
class TaxisOut;

// The title label of an axis. The text layer's label class implements it and installs its
// factory; while none is installed axes have no title, and reading one raises "Unknown Class-ID".
class TaxisTitle : public TObject {
public:
    virtual void read(TvxFile& f) = 0;
    virtual void write(TvxFile& f) = 0;
    virtual std::unique_ptr<TaxisTitle> clone() const = 0;

    using Factory = std::function<std::unique_ptr<TaxisTitle>()>;
    static void setFactory(Factory factory);
    static std::unique_ptr<TaxisTitle> make();
};

// The seconds of a label-spacing span code of a time axis (-0.02 for 15 minutes to -0.34 for ten
// years of 365.25 days), matched within 1e-7; any other value gives one day.
long double spanOfCode(double code);

// The calendar level of a time axis for a minimum label distance in seconds: the unit of its
// ticks, the step between major ticks and between minor ticks in that unit, and the value that
// chose the step (days and weeks have no step table; their value decides their tick pattern).
struct TcalendarLevel {
    enum Tunit : uint8_t { seconds, minutes, hours, days, weeks, months, years };
    Tunit unit = seconds;
    int32_t step = 1;
    int32_t minorStep = 1;
    int64_t value = 0;
};
TcalendarLevel calendarLevel(long double minGap);

// The tick spacing of a linear scale: values between major and minor ticks, and the fraction
// digits of the labels (negative: the labels carry an exponent).
struct TtickStep {
    long double step = 0;
    long double minorStep = 0;
    int32_t digits = 0;
};

class TcsAxis : public TObject {
public:
    // flags
    static constexpr uint16_t flagLine = 0x01;
    static constexpr uint16_t flagTicks = 0x02;  // ticks and labels
    static constexpr uint16_t flagLabelFlag = 0x04;  // labelFlag is stored
    static constexpr uint16_t flagTitle = 0x08;
    static constexpr uint16_t flagGrid = 0x10;
    static constexpr uint16_t flagBand = 0x20;
    static constexpr uint16_t flagScale = 0x100;  // scale holds a number
    // From this stream version on, ranges are stored as extended values behind a marker.
    static constexpr int32_t extendedRangeVersion = 57;
    // The range a Date Time axis may hold: 0001-01-01 to 10000-01-01, in seconds.
    static constexpr long double firstDateTime = -5.99264352e10L;
    static constexpr long double lastDateTime = 2.55611376e11L;
    // Length units: a major tick of 3 mm when tickLength is unset; labels 2/3 mm off the ticks.
    static constexpr double defaultTickLength = 450;
    static constexpr double labelGap = 100;
    static constexpr double bandRadius = 150;

    TcsAxis();
    ~TcsAxis() override;
    TcsAxis(const TcsAxis&) = delete;
    TcsAxis& operator=(const TcsAxis&) = delete;

    // An axis of a kind byte (1 left-to-right, 2 bottom-to-top, 3 distance); nullptr for others.
    static std::unique_ptr<TcsAxis> makeOfKind(uint8_t kind);

    // ---- virtual operations, in slot order
    virtual uint8_t kind() const = 0;
    // The kind byte is read by the owner; write writes it.
    virtual void read(TvxFile& f);
    virtual void write(TvxFile& f);
    virtual std::unique_ptr<TcsAxis> clone() const;
    virtual void assignTo(TcsAxis& dest) const;
    virtual void getRange(long double& start, long double& end) const;
    virtual void setRange(long double start, long double end);
    // Date-times are held within firstDateTime .. lastDateTime.
    virtual void setRangeChecked(long double start, long double end);
    virtual void resetRange();
    virtual void getVisibleRange(long double& start, long double& end) const;
    virtual void setVisibleRange(long double start, long double end);
    virtual bool isRangeValid() const;
    // How far the drawing along p1 -> p2 reaches on the positive side (left of the direction) and
    // on the negative side, in world units; both -1 when not measured.
    virtual void extents(const TcoP& p1, const TcoP& p2, double& nearSide, double& farSide, bool withGrid,
                         bool withTicks);
    virtual void fitToLength(double newLength, double oldLength);

    // ---- set-up
    void initTicks();
    void initTicksWithBand();
    void fitBand(const TcoP& p1, const TcoP& p2) { extents(p1, p2, bandNear, bandFar, false, true); }
    uint16_t formatId() const;

    // ---- range and scale
    void clearRange();
    // isRangeValid, else resetRange.
    void validRange();
    long double span() const;
    void setScale(long double s);
    void setScaleFromLength(double length) { setScale(span() / length); }
    // rangeEnd moved to rangeStart + (rangeEnd - rangeStart) * factor, rounded to `decimals`
    // fraction digits below 30.
    void scaleRange(int32_t decimals, double factor);

    // ---- drawing
    // On the canvas along the segment p1 -> p2 (world points).
    void draw(TvxCanvas& canvas, const TcoP& p1, const TcoP& p2);
    // On the current canvas; nothing while none is current.
    void draw(const TcoP& p1, const TcoP& p2);
    // One SVG group through the system object's SVG writer; nothing without one.
    void writeSvg(TvxFile& f, const TcoP& p1, const TcoP& p2);

    // ---- scale geometry (world units)
    double tickLen() const { return tickLength < -0.001 ? defaultTickLength : tickLength; }
    // The part of a major (full) or minor tick on the positive and on the negative side.
    double tickOut(bool full) const;
    double tickIn(bool full) const;
    // The spacing of major and minor ticks for labels of labelSize along axisLen. A range that
    // runs downward or is not finite gets no spacing (one tick in the middle, no labels).
    TtickStep chooseStep(long double start, long double end, double labelSize, double axisLen) const;
    // The text of a tick value with the digits of chooseStep.
    std::u16string labelText(long double x, int32_t digits) const;
    // The characters a label of the range is estimated to need.
    int32_t labelCharCount(long double start, long double end) const;

    // ---- stored fields
    uint16_t flags = 0;
    std::unique_ptr<TvxValueFormat> format;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    long double rangeStart = 0;  // base units: metres, seconds since 1899-12-30 00:00
    long double rangeEnd = 0;
    long double scale;  // values per world unit; not a number while unset
    bool visible = true;
    uint8_t bandKind = 0;
    double bandNear = 0;  // the band's reach on the positive and the negative side
    double bandFar = 0;
    std::unique_ptr<TfaceStyle> bandFace;
    std::unique_ptr<TpenStyle> linePen;
    uint8_t lineOpt1 = 0;
    uint8_t lineOpt2 = 0;
    // Time axes: -1 or below, that many label heights between labels; above -1, a span code.
    double labelSpacing = 0;
    // Linear axes: -1 steps 1, 2, 5, else 1, 2.5, 5. Time axes: 0 no minor ticks.
    int16_t minorTicks = 0;
    uint8_t minorOpt = 0;
    double tickLength = 0;  // below -0.001: 3 mm
    uint8_t tickPlace = 0;  // 0 on the positive side, 1 on the negative side, 2 centred
    std::unique_ptr<TpenStyle> tickPen;
    uint8_t labelSide = 0;  // 0 positive side, 1 negative side
    uint8_t labelOpt = 0;
    std::unique_ptr<TvxFont> labelFont;
    uint8_t labelFlag = 0;  // 0: the label that would run past the end closes the scale
    std::unique_ptr<TaxisTitle> title;
    uint8_t gridOpts = 0;  // bit 0: no grid lines unless gridForce
    double gridLength = 0;
    Tcolor32 gridColor = 0;
    std::unique_ptr<TpenStyle> gridPen;
    bool gridForce = false;  // not stored: the owner asks for grid lines

protected:
    // The value as read from an older stream: days of a Date Time, else the value.
    long double legacyValue(double x) const;

private:
    bool gridShown() const;
    void drawBand(TvxCanvas& canvas, const TcoP& p1, const TcoP& p2) const;
    bool bandRect(const TcoP& p1, const TcoP& p2, TcoRect& rect) const;
    // The linear scale along +x from the frame's origin, length L.
    void linearScale(TaxisOut& out, const TcoP& origin, double length);
    // The calendar scale of a vertical segment (vxCalendarScale.cpp); mode 0 canvas, 1 SVG,
    // 2 extents (nearSide and farSide receive the reach).
    void calendarScale(TaxisOut* out, int32_t mode, const TcoP& p1, const TcoP& p2, double& nearSide, double& farSide,
                       bool withGrid, bool withTicks);
};

// Left-to-right axis of a coordinate system.
class TLRAxis : public TcsAxis {
public:
    uint8_t kind() const override { return 1; }
};

// Bottom-to-top axis of a coordinate system. A timeline runs downward: its default range starts a
// day after now and ends now, and fitting it to a new length moves the start.
class TBTAxis : public TcsAxis {
public:
    uint8_t kind() const override { return 2; }
    void resetRange() override;
    void fitToLength(double newLength, double oldLength) override;
};

// Distance axis of a length ruler.
class TdistAxis : public TcsAxis {
public:
    uint8_t kind() const override { return 3; }
};

}  // namespace trevix
