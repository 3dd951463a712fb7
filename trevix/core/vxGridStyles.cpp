#include "trevix/core/vxGridStyles.h"

#include <cmath>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

// ---- TosGridBorderStyle --------------------------------------------------------------------

TosGridBorderStyle::TosGridBorderStyle() : firstWidth(TvxSysBase::stdLen) {}

void TosGridBorderStyle::setNone() {
    *this = TosGridBorderStyle();
    firstWidth = 0;
    secondWidth = 0;
    kind = kindNone;
}

bool TosGridBorderStyle::isDefault() const {
    return kind == kindSingle && std::fabs(firstWidth - TvxSysBase::stdLen) < 1e-7 && firstColor == 0xFFC0C0C0;
}

void TosGridBorderStyle::assignTo(TosGridBorderStyle& other) const {
    other.kind = kind;
    other.firstWidth = firstWidth;
    other.firstColor = firstColor;
    other.secondWidth = secondWidth;
    other.secondColor = secondColor;
}

void TosGridBorderStyle::read(TvxFile& f) {
    if (f.version < kindFormVersion) {
        uint8_t skipped = 0;
        f.readFields(skipped, firstWidth, firstColor, secondWidth, secondColor);
        kind = kindNone;
        if (firstWidth != 0) kind = kindSingle;
        if (secondWidth != 0) kind = kindDouble;
        return;
    }
    f.readByte(kind);
    switch (kind) {
        case kindNone:
            firstWidth = 0;
            secondWidth = 0;
            break;
        case kindSingle:
            f.readFields(firstWidth, firstColor);
            secondWidth = 0;
            break;
        case kindDouble:
            f.readFields(firstWidth, firstColor, secondWidth, secondColor);
            break;
        default: break;
    }
}

void TosGridBorderStyle::write(TvxFile& f) const {
    f.writeByte(kind);
    if (kind == kindSingle || kind == kindDouble) {
        f.writeFields(firstWidth, firstColor);
    }
    if (kind == kindDouble) {
        f.writeDouble(secondWidth);
        f.writeColor(secondColor);
    }
}

// ---- TosGridCellStyle ----------------------------------------------------------------------

TosGridCellStyle::TosGridCellStyle()
    : lineWidth(TvxSysBase::stdLen), padding(TvxSysBase::stdLen2), background(TfillStyle::create()) {}

TosGridCellStyle::~TosGridCellStyle() = default;

void TosGridCellStyle::assignTo(TosGridCellStyle& other) const {
    other.lineKind = lineKind;
    other.lineWidth = lineWidth;
    other.lineColor = lineColor;
    other.padding = padding;
    other.options = options;
    background->assignTo(*other.background);
}

void TosGridCellStyle::read(TvxFile& f) {
    f.readFields(lineKind, lineWidth, lineColor, padding);
    background->read(f);
    f.readByte(options);
}

void TosGridCellStyle::write(TvxFile& f) const {
    f.writeFields(lineKind, lineWidth, lineColor, padding);
    background->write(f);
    f.writeByte(options);
}

}  // namespace trevix
