// The Cartesian coordinate system of a page: a list of axes of which one horizontal and one
// vertical axis of the same quantity type are in use at a time. The pair maps the owner's page
// rectangle onto a rectangle of values, so that page positions read as real lengths or as times
// (a timeline running down the page); positions snap to the resolution the axes show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2AT;
class TcsAxis;
class TvxFile;
class TvxValueFormat;

// Gives the owner's page rectangle (world units).
using TpageRectSource = std::function<TcoRect()>;

// The abstract coordinate system.
class Tcs : public TObject {
public:
    explicit Tcs(TpageRectSource pageRectSource) : pageRectSource(std::move(pageRectSource)) {}

    // ---- virtual operations, in slot order
    virtual uint8_t kind() const = 0;
    virtual void read(TvxFile& f) { (void)f; }
    // Writes the kind byte.
    virtual void write(TvxFile& f);
    virtual std::unique_ptr<Tcs> clone() const = 0;
    virtual void assignTo(Tcs& dest) const = 0;

    // A coordinate system as its owner stores it: the kind byte, then the system. An unknown kind
    // raises "Unknown Class-ID".
    static std::unique_ptr<Tcs> readCs(TvxFile& f, TpageRectSource pageRectSource);

    TpageRectSource pageRectSource;
};

// Page and value positions of the pair in use.
struct TcsSnap {
    TcoP origin;  // page position of the values (0, 0)
    double stepX = 0;  // page distance of one unit of the last shown digit
    double stepY = 0;
};

class TcartCs : public Tcs {
public:
    static constexpr uint16_t typeDateTime = 9;
    static constexpr uint16_t typeLength = 10;

    explicit TcartCs(TpageRectSource pageRectSource);
    ~TcartCs() override;
    TcartCs(const TcartCs&) = delete;
    TcartCs& operator=(const TcartCs&) = delete;

    uint8_t kind() const override { return 1; }
    // The axes are read after the flags; an unknown axis kind raises "Unknown Class-ID" and keeps
    // the axes read so far. The pair is cleared afterwards.
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    std::unique_ptr<Tcs> clone() const override;
    // Appends copies of the axes to a TcartCs.
    void assignTo(Tcs& dest) const override;

    // ---- axes and the pair
    int32_t axisCount() const { return static_cast<int32_t>(axes_.size()); }
    TcsAxis* axis(int32_t i) const { return axes_[static_cast<size_t>(i)].get(); }
    TcsAxis* addAxis(std::unique_ptr<TcsAxis> axis);
    // Takes the axis out (the pair is deselected when it uses it) and frees it; false when the
    // system does not hold it.
    bool removeAxis(TcsAxis* axis);
    // The first left-to-right / bottom-to-top axis of a format id.
    TcsAxis* xAxisOf(uint16_t type) const;
    TcsAxis* yAxisOf(uint16_t type) const;
    bool hasPair(uint16_t type) const { return xAxisOf(type) && yAxisOf(type); }
    // The pair exists and neither axis has a valid range of zero length.
    bool pairUsable(uint16_t type) const;
    void removePair(uint16_t type);
    // Removes the Length and then the Date Time pair when it exists but cannot be used.
    void cleanUp();
    // Adds the pair of a type when missing (Length in "cm" with 2 fraction digits, Date Time in
    // the computer's time zone), selects it and gives it the default scale.
    bool ensurePair(uint16_t type);
    bool select(uint16_t typeX, uint16_t typeY);
    void deselect();
    // The pair's format id when both axes agree, else 1.
    uint16_t commonType() const;
    TcsAxis* xAxis() const { return xAxis_; }
    TcsAxis* yAxis() const { return yAxis_; }
    bool isSelected() const { return xAxis_ && yAxis_ && mapIsSet(); }

    // ---- formats and units
    void setLengthUnit(uint16_t type, const std::string& unitName, int16_t fractionLength);
    void formats(TvxValueFormat*& x, TvxValueFormat*& y) const;
    void copyFormats(std::unique_ptr<TvxValueFormat>& x, std::unique_ptr<TvxValueFormat>& y) const;
    void unitTexts(std::u16string& x, std::u16string& y) const;
    void unitWords(std::u16string& x, std::u16string& y) const;

    // ---- scale
    // One centimetre per centimetre of page for lengths; one hour per centimetre from a day ago,
    // growing downward, for times.
    void defaultScale();
    // Values at the page's top-left corner (ox, oy) and values per world unit (sx, sy).
    void setScale(long double ox, long double oy, long double sx, long double sy);
    void setScalesFromPage();
    // Maps the pair's value rectangle onto the page rectangle; only with both ranges valid.
    void rebuild();

    // ---- conversions (values in base units, or visible units when asked)
    bool valueAt(const TcoP& page, bool visible, long double& vx, long double& vy) const;
    bool pageAt(long double vx, long double vy, bool fromVisible, TcoP& page) const;
    long double valueDistance(const TcoP& p1, const TcoP& p2, bool visible) const;
    double pageDistance(long double ax, long double ay, long double bx, long double by, bool fromVisible) const;
    // The visible values at a page position, each with its axis' digits and spaced unit.
    bool positionTexts(const TcoP& page, std::u16string& x, std::u16string& y) const;
    bool distanceText(const TcoP& p1, const TcoP& p2, std::u16string& text) const;
    long double lengthInValues(double length, bool visible) const;
    // The point of a window (centre, size) that lies on the roundest value the axes show.
    bool snap(const TcoP& centre, const TcoP& size, TcoP& out) const;

    uint16_t flags = 0;
    TcsSnap snapping;

private:
    bool mapIsSet() const;
    void unsetMap();
    TcoRect pageRect() const;

    std::vector<std::unique_ptr<TcsAxis>> axes_;
    TcsAxis* xAxis_ = nullptr;
    TcsAxis* yAxis_ = nullptr;
    std::unique_ptr<T2AT> map_;
    TM33 lengthMatrix_;
    TcsSnap lengthSnap_;
    TM33 timeMatrix_;
    TcsSnap timeSnap_;
};

}  // namespace trevix
