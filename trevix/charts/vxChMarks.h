// Marks: the labels a chart draws next to ticks, along axes and beside data points, with their
// font, face, rotation, distance, content and leader; the axis mark sets with the source of their
// tick values; axis titles; point-label settings; and the stripes an axis paints between its
// grid lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxLblFormat.h"
#include "trevix/charts/vxTickSteps.h"

namespace trevix {

class TchFont;
class TfaceStyle;
class TdataSrc;
class TintervalAxisSrc;
class TvxListener;

class TchBasicMarks : public TchTextElement {
public:
    explicit TchBasicMarks(TvxChart* owner = nullptr);
    ~TchBasicMarks() override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    const TpenStyle* linkPen() const override { return leaderPen.get(); }
    void drawLink(TchDrawer& drawer, const TcoP& anchor, const TcoP& linkEnd) override;
    double angle() const override { return labelAngle + angleOffset; }
    const TpenStyle* framePen() const override;
    const TfillStyle* labelFill() const override;
    const TvxFont* labelFont() const override;
    virtual bool isShown() const { return visible && content.kind != 0; }

    bool hasLabelAngle(double a) const { return std::abs(labelAngle - a) < 0.0001; }
    TcoP labelOffset(TchDrawer& drawer, const TUnicodeCharArray& text);
    void setContentKind(uint8_t kind);

    uint8_t autoMargins = 1;
    float distance = 0.0f;
    TchLblFormat content = makeLblFormat(1);
    bool autoCaption = false;
    std::unique_ptr<TchFont> font;
    float labelAngle = 0.0f;
    float angleOffset = 0.0f;
    std::unique_ptr<TfaceStyle> face;
    std::unique_ptr<TpenStyle> leaderPen;
    std::unique_ptr<TchArrow> leaderArrow;
};

// Tick labels of an axis and the source of their values.
class TchaxBasicMarks : public TchBasicMarks {
public:
    explicit TchaxBasicMarks(TvxChart* owner = nullptr);
    ~TchaxBasicMarks() override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    TdataSrc* valueSource() const;
    TintervalAxisSrc& ownSource() const { return *ownSource_; }
    void setValueSource(TdataSrc* src);
    bool labelsHidden() const;
    void setLabelsHidden(bool hide);
    // The largest label height (vertical) or width over the ticks, plus distance and extra; 0
    // for hidden marks or labels.
    double measureLabels(TchDrawer& drawer, bool vertical, const TchValueTextArray& ticks, double extra);

private:
    TdataSrc* valueSourceRef_ = nullptr;
    std::unique_ptr<TvxListener> refListener_;
    std::unique_ptr<TintervalAxisSrc> ownSource_;
    std::unique_ptr<TvxListener> ownListener_;
};

class TchaxMarks : public TchaxBasicMarks {
public:
    explicit TchaxMarks(TvxChart* owner = nullptr);
    ~TchaxMarks() override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    bool limitStepByData = false;
    std::unique_ptr<TchRange> valueRange;
};

class TchaxMinorMarks : public TchaxBasicMarks {
public:
    explicit TchaxMinorMarks(TvxChart* owner = nullptr);
};

class TchaxTitle : public TchBasicMarks {
public:
    explicit TchaxTitle(TvxChart* owner = nullptr);
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;
    void setCaption(const TUnicodeCharArray& text);

    uint8_t captionShown = 0;
    TUnicodeCharArray caption;
};

class TpntLblCfg : public TchBasicMarks {
public:
    explicit TpntLblCfg(TvxChart* owner = nullptr);
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;
    bool isShown() const override { return TchBasicMarks::isShown() && position != 0; }

    // 0 none, 1 outside, 2 inside, 3 above, 4 below, 6 centre.
    uint8_t position = 0;
    // Placement state of the plot's labelling pass; neither stored nor copied.
    TObject* plot = nullptr;
    int32_t subPlotIndex = 0;
    int32_t cachedRow = 0;
    uint8_t effectivePosition = 0;
    bool labelInside = false;
    bool labelFits = false;
    uint8_t alignCode = 0;
};

class TchStripe : public TObject {
public:
    explicit TchStripe(TObject* owner = nullptr);
    ~TchStripe() override;
    void applyTo(TchDrawer& drawer) const;

    TObject* owner;
    std::unique_ptr<TfillStyle> fill;
    std::unique_ptr<TpenStyle> pen;
    int32_t weight = 1;
};

class TchStripes {
public:
    // An int16 0 is written; reading consumes an int16 and keeps the list.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void copyFrom(const TchStripes& other);
    int32_t count() const { return int32_t(items_.size()); }
    TchStripe* item(int32_t i) const { return items_[size_t(i)].get(); }
    TchStripe* add(std::unique_ptr<TchStripe> s);
    // The weighted cyclic pick; nullptr when the list is empty or the weights sum to 0.
    TchStripe* stripeFor(int64_t index) const;
    void applyStripe(TchDrawer& drawer, int64_t index) const;

private:
    std::vector<std::unique_ptr<TchStripe>> items_;
};

}  // namespace trevix
