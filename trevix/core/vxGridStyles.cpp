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
        f.readByte(skipped);
        f.readDouble(firstWidth);
        f.readColor(firstColor);
        f.readDouble(secondWidth);
        f.readColor(secondColor);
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
            f.readDouble(firstWidth);
            f.readColor(firstColor);
            secondWidth = 0;
            break;
        case kindDouble:
            f.readDouble(firstWidth);
            f.readColor(firstColor);
            f.readDouble(secondWidth);
            f.readColor(secondColor);
            break;
        default: break;
    }
}

void TosGridBorderStyle::write(TvxFile& f) const {
    f.writeByte(kind);
    if (kind == kindSingle || kind == kindDouble) {
        f.writeDouble(firstWidth);
        f.writeColor(firstColor);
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
    f.readByte(lineKind);
    f.readDouble(lineWidth);
    f.readColor(lineColor);
    f.readDouble(padding);
    background->read(f);
    f.readByte(options);
}

void TosGridCellStyle::write(TvxFile& f) const {
    f.writeByte(lineKind);
    f.writeDouble(lineWidth);
    f.writeColor(lineColor);
    f.writeDouble(padding);
    background->write(f);
    f.writeByte(options);
}

}  // namespace trevix
