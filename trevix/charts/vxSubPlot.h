// The style record of one series of a plot (a sub-plot) with its optional overrides, and the
// plot's list of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxSpProps.h"

namespace trevix {

class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TchDrawer;
class TsubPlots;
class TvxFile;
class TplotFitlets;
class TplotPntSym;
class TpntLblCfg;
class TplotFuzSym;

class TsubPlot : public TObject {
public:
    explicit TsubPlot(TsubPlots* list = nullptr);
    ~TsubPlot() override;
    TsubPlot(const TsubPlot&) = delete;
    TsubPlot& operator=(const TsubPlot&) = delete;

    // Every stored field; the name as a copy, the parts by their assign.
    void assign(const TsubPlot& src);
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f) const;
    // The drawer takes the face's fill and pen when the series is shown.
    void applyStyle(TchDrawer& drawer) const;
    int32_t index() const;
    TfillStyle* fill() const;
    TpenStyle* pen() const;

    bool fillColorsVary() const;
    void setFillColorsVary(bool on);
    bool penColorsVary() const;
    Tcolor32 backFillColor() const;
    void setBackFillColor(Tcolor32 c);
    Tcolor32 backPenColor() const;
    void setBackPenColor(Tcolor32 c);
    // The colour kept under an override id, 0 for none; colour 0 removes the override.
    Tcolor32 colorOverride(int32_t id) const;
    void setColorOverride(int32_t id, Tcolor32 c);
    // The grid delta kept under an override id; a delta near zero removes the override.
    TgridDelta gridDelta(int32_t id) const;
    void setGridDelta(int32_t id, uint8_t mode, float delta);
    TgridDelta gridDelta0() const;
    void setGridDelta0(uint8_t mode, float delta);
    TgridDelta gridDelta1() const;
    void setGridDelta1(uint8_t mode, float delta);
    uint8_t faceOffset(int32_t point) const;
    void setFaceOffset(int32_t point, uint8_t value);
    void trimFaceOffsets(int32_t maxPoint);

    TsubPlots* owner = nullptr;
    uint8_t byteA = 0;
    std::unique_ptr<TplotFitlets> fitlets;
    uint8_t byteB = 0;
    TUnicodeCharArray name;
    bool shown = true;
    std::unique_ptr<TfaceStyle> face;
    uint8_t byteC = 0;
    std::unique_ptr<TplotPntSym> pointSymbol;
    std::unique_ptr<TpntLblCfg> labels;
    std::unique_ptr<TplotFuzSym> rangeSymbol;
    std::unique_ptr<TspOverrides> overrides;
    int32_t pieValue = 0;
};

class TsubPlots : public TObject {
public:
    TsubPlots();
    ~TsubPlots() override;

    void assignFrom(const TsubPlots& src);
    // int32 count, then each sub-plot's record.
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f) const;
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TsubPlot* item(int32_t i) const { return items_[size_t(i)].get(); }
    TsubPlot* itemOrNil(int32_t i) const { return i >= 0 && i < count() ? item(i) : nullptr; }
    bool shown(int32_t i) const { return itemOrNil(i) && item(i)->shown; }
    TsubPlot* add(std::unique_ptr<TsubPlot> sp);
    TsubPlot* addNew() { return add(std::make_unique<TsubPlot>(this)); }
    void deleteAt(int32_t i);
    int32_t indexOf(const TsubPlot* sp) const;
    // Nobody broadcasts through it; its listeners forget when the list goes away.
    TvxBroadcaster* broadcaster() const { return broadcaster_.get(); }

private:
    std::unique_ptr<TvxBroadcaster> broadcaster_;
    std::vector<std::unique_ptr<TsubPlot>> items_;
};

}  // namespace trevix
