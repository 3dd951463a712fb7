// The looks a table keeps for itself: the outer border (none, one line or two lines) and the
// look shared by all cells (lines between cells, padding, background). Plain value objects with
// defaults from the standard small length, stored inline in the doc stream.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TfillStyle;
class TvxFile;

class TosGridBorderStyle : public TObject {
public:
    static constexpr uint8_t kindNone = 1;
    static constexpr uint8_t kindSingle = 2;
    static constexpr uint8_t kindDouble = 3;
    // From this doc format version on the border is stored by kind.
    static constexpr int32_t kindFormVersion = 32;

    // The default border: one light grey line of the standard small length.
    TosGridBorderStyle();

    void setNone();
    bool isDefault() const;
    double totalWidth() const { return firstWidth + secondWidth; }
    bool isVisible() const { return totalWidth() != 0; }
    void assignTo(TosGridBorderStyle& other) const;
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    uint8_t kind = kindSingle;
    double firstWidth = 0;
    Tcolor32 firstColor = 0xFFC0C0C0;
    double secondWidth = 0;  // the second line of a double border
    Tcolor32 secondColor = 0xFFFFFFFF;
};

class TosGridCellStyle : public TObject {
public:
    TosGridCellStyle();
    ~TosGridCellStyle() override;
    TosGridCellStyle(const TosGridCellStyle&) = delete;
    TosGridCellStyle& operator=(const TosGridCellStyle&) = delete;

    // The other style keeps its own background object; only its contents change.
    void assignTo(TosGridCellStyle& other) const;
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    uint8_t lineKind = 2;
    double lineWidth = 0;  // the lines between cells
    Tcolor32 lineColor = 0xFFC0C0C0;
    double padding = 0;  // between a cell's lines and its content
    std::unique_ptr<TfillStyle> background;  // owned, solid white when made
    uint8_t options = 8;
};

}  // namespace trevix
