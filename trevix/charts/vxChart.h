// The chart: a panel whose inner rectangle shows a plot area fed by named data sources. It owns
// the sources and the plots, announces every change of its parts, and maps data to the world
// after each layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/tables/vxOsPanel.h"

namespace trevix {

class TdataSrc;
class TdataSrcs;
class TListDataSrc;
class TdataPlots;
class TbasicDataPlot;
class TvxChart;
class TchAxes;
class TchAxis;
class TchLegend;
class TchMargins;
class Tch2Extent;
class Tch3Extent;
class TfaceStyle;
class TchDrawer;
class TwinDib;
struct TchLegendLayout;

// A picture the drawing module paints into: B, G, R, A bytes, top row first.
struct TvorxPictureRef {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// The view callback record handed to the 3D view dialog: the aspect, then the three callbacks,
// each bound to the chart.
struct TchViewCallbacks {
    double aspect = 1;
    std::function<int32_t(uintptr_t window, int32_t width, int32_t height)> viewResized;
    std::function<std::unique_ptr<TwinDib>(uintptr_t window, int32_t width, double aspect)> viewExportPicture;
    std::function<void(uintptr_t window, TvorxPictureRef device, int32_t width, int32_t height, double aspect)> viewPaint;
};
void viewCallbacks(TvxChart& chart, TchViewCallbacks& out);

// The plots dialog, installed by the dialogs that edit charts: shows the dialog for the chart
// modally.
struct TchartUi {
    std::function<void(TvxChart& chart)> plotsDialog;
    // The source name a data plot refers to, or nullptr for a plot without one.
    std::function<const TUnicodeCharArray*(const TbasicDataPlot& plot)> plotSourceName;
    // The screen position and font height of the view that shows the chart; false when no view
    // shows it. The cancel window of a formula paint is placed there.
    std::function<bool(TvxChart& chart, int32_t& left, int32_t& top, int32_t& fontHeight)> cancelWindowPlacement;
};
TchartUi& chartUi();

class TvxChart : public TosPanel {
public:
    static constexpr int32_t classIdValue = 0x7FFFFFE8;
    static constexpr int32_t cmdPlots = 780;

    TvxChart();
    ~TvxChart() override;

    // ---- operations of the bases
    int32_t u_classid() override { return classIdValue; }
    std::string typeCaption() const override { return "Chart"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void doCommonCmd() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void drawBody(TvxCanvas& canvas) override;
    void svgExport(TvxFile& f) override;

    // ---- the chart record, after the panel's content record
    void readChart(TvxFile& f);
    void writeChart(TvxFile& f);
    void copyChart(const TvxChart& src);

    // ---- layout and drawing
    // Lays the chart out into rect and draws it through the drawer.
    void drawChart(TchDrawer& drawer, const TcoRect& rect);
    void prepareRanges();
    void computeRanges();
    void computeRange2D();
    Tch2Range dataRange2D();
    void computeRange3D();
    Tch3Range dataRange3D();
    void equalize3D();
    void layoutAxes(TchDrawer& drawer);
    void layoutAxes2D(TchDrawer& drawer);
    void layoutAxes3D(TchDrawer& drawer);
    void ensureAxes3D();
    void cleanupAxes();
    // The items of every shown plot whose legend is shown (of every plot when all).
    void legendItems(bool all, TchLegendLayout& info);
    void layoutLegend(TchDrawer& drawer, TchLegendLayout& info);
    void placeLegendByAxes();
    TcoRect plotsLabelRect(TchDrawer& drawer);
    TcoRect framedPlotRect(double key) const;
    void computeTransform(const TcoRect& inset);
    void drawFrame(TchDrawer& drawer);
    void drawPlots(TchDrawer& drawer);
    void draw2DPlots(TchDrawer& drawer);
    void setUserRange(const Tch2Range& range);
    bool isUnitRange() const;
    void setPlotsFlag(bool value, int32_t dim);
    bool hasEqualScalePlot() const { return hasEqualScalePlot(dimension()); }
    bool hasEqualScalePlot(int32_t d) const;

    TchAxis* axisAt(uint8_t position, int32_t n) const;
    TchAxis* leftAxis() const { return axisAt(0, 0); }
    TchAxis* topAxis() const { return axisAt(1, 0); }
    TchAxis* rightAxis() const { return axisAt(2, 0); }
    TchAxis* bottomAxis() const { return axisAt(3, 0); }
    TchAxis* axis3DAt(uint8_t kind, int32_t n) const;
    TchAxis* axisCrossingAt(int32_t direction, int32_t n, double x) const;
    // No plot of the chart uses the axis in any role.
    bool axisUnused(const TchAxis* axis) const;
    // The candidate is another visible axis of the current axis's direction that no plot uses.
    bool axisFree(const TchAxis* current, const TchAxis* candidate) const;

    // ---- own operations
    // The history step "Chart/Plots" and the plots dialog; nothing for a read-only chart but the
    // note state, nothing at all for a chart without plots.
    void editPlots();
    TdataSrc* findSource(const TUnicodeCharArray& name) const;
    bool hasSource(const TUnicodeCharArray& name) const { return findSource(name) != nullptr; }
    TdataSrc* sourceByName(const TUnicodeCharArray& name);
    TListDataSrc* addListSource();
    // "List n" for the first n that no source has and no plot refers to.
    TUnicodeCharArray uniqueListName() const;
    void deleteSource(int32_t index);
    void dropSourceIfUnused(TdataSrc* source);
    void purgeSources();
    bool sourceInUse(const TdataSrc* source) const;
    bool nameInUse(const TUnicodeCharArray& name) const;
    void deletePlot(TbasicDataPlot* plot);

    int32_t dimension() const;
    bool is3D() const { return dimension() == 3; }
    bool hasPlotOfDim(int32_t d, uint8_t minShown) const;
    // 0 without a 3D plot; else bit 1, plus bit 0 when no 2D plot exists.
    uint32_t computeDimFlags() const;

    // Announces a change of a part: drops the cached 3D picture and marks the doc for repainting.
    // extentSender: the sender is a 2D extent (the user range then gives way to the data).
    void changed(TObject* sender, bool extentSender = false);
    void unsetNotify();

    // The data-to-world transform of the last layout.
    double xToWorld(double x) const { return x * scale.x + offset.x; }
    double yToWorld(double y) const { return y * scale.y + offset.y; }
    double xFromWorld(double x) const { return (x - offset.x) / scale.x; }
    double yFromWorld(double y) const { return (y - offset.y) / scale.y; }
    double dxFromWorld(double d) const { return xFromWorld(d) - xFromWorld(0); }
    double dyFromWorld(double d) const { return yFromWorld(d) - yFromWorld(0); }
    TcoP pointToWorld(const TcoP& p) const { return {xToWorld(p.x), yToWorld(p.y)}; }
    TcoRect rectToWorld(const Tch2Range& r) const;
    bool pointInRange(const TcoP& p) const;
    double clampX(double x) const;
    double clampY(double y) const;

    std::unique_ptr<TdataSrcs> dataSrcs;
    std::unique_ptr<TdataPlots> plots;
    std::unique_ptr<TchAxes> axes;
    std::unique_ptr<TchLegend> legend;
    std::unique_ptr<TfaceStyle> plotFace;
    std::unique_ptr<TchMargins> margins;
    std::unique_ptr<TchMargins> rangeMargins;
    std::unique_ptr<Tch2Extent> zoomLimits2D;
    std::unique_ptr<Tch2Extent> fixedRange2D;
    std::unique_ptr<Tch3Extent> fixedRange3D;
    TchViewCfg viewCfg;
    TcoRect plotRect;
    bool showAxes = true;
    uint32_t dimFlags = 0;
    int32_t levelTag = 1;
    Tch2Range range2D = emptyRange2D();
    Tch2Range userRange2D = emptyRange2D();
    bool userRangeSet = false;
    Tch3Range box3D = emptyRange3D();
    Tch3Range range3D = emptyRange3D();
    Tch3Range prevRange3D = emptyRange3D();
    bool equalScale3D = false;
    bool scale3DChanged = false;
    double aspect = -1.0;
    int32_t noNotify = 0;
    TcoP offset{0, 0};
    TcoP scale{1, 1};
    // Dropped by every change; made again by the next drawing.
    bool has3DPicture() const { return hasPicture_ && pic3D.picture != nullptr; }

    // ---- the 3D picture and the 3D view
    void draw3D(TchDrawer& drawer);
    void feedScene(TchDrawer& drawer) { feedSceneWith(drawer, viewCfg); }
    void feedSceneWith(TchDrawer& drawer, const TchViewCfg& view);
    // 1 when some surface plot took the factor of the width, -1 when none changed.
    int32_t adjustSurfaceFactor(int32_t pixelWidth);
    void renderViewScene(uintptr_t window, bool fromWindow);
    int32_t viewResized(uintptr_t window, int32_t width, int32_t height);
    std::unique_ptr<TwinDib> viewExportPicture(uintptr_t window, int32_t width, double viewAspect);
    void viewPaint(uintptr_t window, TvorxPictureRef device, int32_t width, int32_t height, double viewAspect);
    void layoutBoxLabels(const std::vector<uint8_t>& exportBox, TchDrawer& drawer, TcoRect& r, const TcoRect& pic);
    void drawBoxLabels(const std::vector<uint8_t>& exportBox, TchDrawer& drawer, const TcoRect& pic);
    void boxLabelPass(const std::vector<uint8_t>& exportBox, TchDrawer& drawer, const TcoRect& pic, bool measuring,
                      TcoRect& r);
    // The colour sets of the scene's box: pen, none, grid pen colours of the x, y and z axes.
    void boxColorSets(Tcolor32 sets[3][3]) const;
    void freeViewPictures();

    TchPicRec pic3D;
    // The 3D view's working pictures, made by its first paint.
    std::unique_ptr<TwinDib> viewDib;
    std::unique_ptr<TwinDib> overlayDib;
    std::unique_ptr<TchDrawer> overlayDrawer;
    // The drawer of the layout under way, while the plots ask for their margins: point labels
    // are measured with it.
    TchDrawer* layoutDrawer = nullptr;

protected:
    bool hasPicture_ = false;
};

// Whether a surface that builds its geometry again first drops the report of its last run: the
// chart's 3D box moved at its last layout, so what reached the old box no longer tells what
// reaches the new one. The first layout (after reading, say) has nothing to compare with.
bool clearsReportOnRebuild(const TvxChart& chart);

}  // namespace trevix
