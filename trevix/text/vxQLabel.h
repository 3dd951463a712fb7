// Quantity labels: a quantity drawn on a filled and framed background. Its owner holds it and
// calls its operations (an axis its title, a connector its length label). TQLabelAtL sits on a
// line: its anchor says where along its owner's path it stands.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/core/vxAxis.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxQ;
class TfaceStyle;
class TvxCanvas;
class TvxFile;
class TSL;
struct TcoRect;

// Where a label stands along a path: kind 16 means no position.
struct TlabelAnchor {
    uint8_t kind = 16;
    int32_t index = 0;  // kinds 12 to 15
    double at = 0;  // kinds 3, 7, 11 and 15
    uint8_t side = 0;
    uint8_t flag = 0;
    double offset = 0;  // when flag is set

    bool operator==(const TlabelAnchor&) const = default;
};
void writeAnchor(TvxFile& f, const TlabelAnchor& a);
void readAnchor(TvxFile& f, TlabelAnchor& a);

class TQLabel : public TaxisTitle {
public:
    explicit TQLabel(TObject* owner);
    ~TQLabel() override;

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    std::unique_ptr<TaxisTitle> clone() const override { return cloneFor(owner); }
    // A label of the same kind for the new owner.
    virtual std::unique_ptr<TQLabel> cloneFor(TObject* newOwner) const;
    virtual void copyTo(TQLabel& target) const;

    // ---- geometry, the quantity's
    void moveTo(double x, double y);
    void moveBy(double dx, double dy);
    double width() const;
    double height() const;
    TcoRect boundsRect() const;
    void recalc();
    double firstAscent() const;

    // The face fills the quantity's bounds, then the quantity draws itself.
    void draw(TvxCanvas& canvas);
    // The quantity's hit test; a hit sets the signal's event code 502.
    bool hitTest(TSL& signal);
    // Scales the text's runs to the size; nothing when the text has no size or has this one.
    void setFontSize(double size);

    TObject* owner = nullptr;
    uint8_t optionA = 0;
    std::unique_ptr<TvxQ> quantity;
    std::unique_ptr<TfaceStyle> face;
    uint8_t optionB = 0;
};

class TQLabelAtL : public TQLabel {
public:
    explicit TQLabelAtL(TObject* owner) : TQLabel(owner) {}
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    std::unique_ptr<TQLabel> cloneFor(TObject* newOwner) const override;
    void copyTo(TQLabel& target) const override;

    TlabelAnchor anchor;
};

}  // namespace trevix
