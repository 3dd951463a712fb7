// The "Chart elements" dialog: everything of one chart in one place - its plots with their kinds,
// data or formulas, sub-plots, transforms, legends and axes; the chart's legend, axes, margins and
// visible region; and its data lists. Every edit goes into the chart at once and the chart is
// redrawn; the history step the chart opened before showing the dialog takes it all back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxPop.h"

class QGroupBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QSpinBox;
class QWidget;

namespace trevix {

class TvxChart;
class TchAxis;
class TdataSrc;
class TbasicDataPlot;
class TcustomDataPlot;
class TdataPlot;
class TbarsPlot;
class TbasicFuncPlot;
class TdiffPlotCfg;
class TplotsGdm;
class TsubPlotsGdm;
class TaxisScaleOptions;
class TvxGrid;
class TvxDropDown;
class TvxComboBox;
class TvxColorBtn;
class TvxHelpBtn;
class TvxPageControl;
class TvxCloseDlgBtn;
class TvxSpacedBtn;

class TplotSrcDlg;
class TchPropDlg;
class Tgdm;

// The menus of the dialog; each keeps its dialog and runs its commands there.
class TplotSrcPop : public TvxPop {
public:
    explicit TplotSrcPop(TplotSrcDlg& dlg) : dlg(dlg) {}
    TplotSrcDlg& dlg;
    // Runs an item's command as a click on it would (the tests and the menus).
    void runCommand(int32_t command, int32_t data = 0);
};

// The plots list's menu: insert a plot of a kind, the surface colours, delete.
class TplotsGridPop : public TplotSrcPop {
public:
    using TplotSrcPop::TplotSrcPop;
    // The row menu, or without a row (below the last one) only the insert submenu, appending.
    void build(bool onRow, int32_t row);

protected:
    void doCommand(TvxMenuItem* item) override;
};

// The kind-help menu of the "+" button.
class TplotTypesPop : public TplotSrcPop {
public:
    using TplotSrcPop::TplotSrcPop;
    void build();

protected:
    void doCommand(TvxMenuItem* item) override;
};

// Add, rename and delete data lists.
class TdataSrcsPop : public TplotSrcPop {
public:
    using TplotSrcPop::TplotSrcPop;
    void build();

protected:
    void doCommand(TvxMenuItem* item) override;
};

// Columns and rows of the shown data list, CSV import and export.
class TsrcGridPop : public TplotSrcPop {
public:
    using TplotSrcPop::TplotSrcPop;
    void build(bool full);

protected:
    void doCommand(TvxMenuItem* item) override;
};

// The controls of one axis tab ("va" vertical, "ha" horizontal, "ca" the 3D axes).
struct TaxisTab {
    std::string prefix;
    QWidget* page = nullptr;
    TvxDropDown* GrpCBox = nullptr;
    TvxDropDown* EnableCBox = nullptr;
    QLineEdit* TitleEd = nullptr;
    TvxSpacedBtn* TitleFontBtn = nullptr;
    TvxDropDown* TransformCBox = nullptr;
    TvxDropDown* ScaleCBox = nullptr;
    TvxDropDown* MajorGridLenCBox = nullptr;
    TvxDropDown* MajorGridDensCBox = nullptr;
    TvxDropDown* MajorGridMinStepCBox = nullptr;
    TvxDropDown* MajorLblAngleCBox = nullptr;
    TvxSpacedBtn* MajorFontBtn = nullptr;
    TvxSpacedBtn* MajorLblBtn = nullptr;
    TvxColorBtn* MajorClrBtn = nullptr;
    QGroupBox* MinorGrpBox = nullptr;
    TvxDropDown* MinorGridLenCBox = nullptr;
    TvxDropDown* MinorGridDensCBox = nullptr;
    TvxColorBtn* MinorClrBtn = nullptr;
    TvxDropDown* FrontModeCBox = nullptr;
    TvxColorBtn* ColorBtn = nullptr;
    TvxHelpBtn* HelpBtn = nullptr;
    TvxPageControl* cAxesBook = nullptr;
};

// Opens a child dialog of the chart's: given the dialog, the apply handler to install and the
// object; returns whether it knew the object's class. The 3D view dialog comes in through
// viewDialogHook, which the program sets when it has one.
class TplotSrcDlg : public TvxDlg {
public:
    explicit TplotSrcDlg(QWidget* parent = nullptr);
    ~TplotSrcDlg() override;

    void initDlg() override;
    void setEvents() override;
    void setChart(TvxChart& chart);
    // Pushes the dialog's state into the chart and redraws it; with reload, the dependent
    // controls follow.
    void refreshChart(bool reload);
    // The apply handler of the child dialogs: while a child stands in place of this dialog the
    // chart is redrawn but the hidden controls are not reloaded.
    void onChildApply();
    // Drops what the chart no longer uses; runs when the dialog closes in any way.
    void finishEditing();

    // ---- the plots list and the selected plot
    int32_t selectedPlotIndex();
    TbasicDataPlot* selectedPlot();
    TcustomDataPlot* selectedCustomPlot();
    TdataPlot* selectedDataPlot();
    TbarsPlot* selectedBarsPlot();
    TbasicFuncPlot* selectedFuncPlot();
    int32_t selectedPlotKind();
    void selectPlotRow(int32_t row);
    void onPlotSelected();
    void insertPlot(int32_t kind, int32_t index);
    void deleteSelectedPlot();
    void swapSurfaceColors();
    void changePlotKind(int32_t item);
    void showPlotKindHelp(TvxHelpBtn* btn, int32_t kind);
    void ensurePlotTypeIndexes();
    void fillPlotTypeCBox();
    void loadPlotPages(QObject* trigger);
    void loadPlotSource();
    void loadBounds();
    void loadOgraphs();
    void showSubPlotPage();
    void loadTransform();
    void loadPlotLegendAxes();
    // Takes over typed formula lines, ranges and bounds that have not left their edits yet.
    void commitEdits();
    void runSelectedFormulaPlot();
    void updateFindingsBtn();
    void openEditTarget(int32_t code, TObject* target);

    // ---- the chart's legend, axes, margins and zoom
    void loadLegendTab();
    void loadAxisTab(TaxisTab& tab, QObject* trigger);
    void loadAxisGrid(TaxisTab& tab, QObject* skip);
    TchAxis* axisOfTab(TaxisTab& tab);
    void loadMarginsTab();
    void updateZoomFields();
    void resetZoom();
    void applyZoomFields();
    void chooseCanvasScale(int32_t index);
    void open3DView();

    // ---- the data lists
    void loadDataListsTab(TdataSrc* source);
    void showSourceInGrid(int32_t index);
    TdataSrc* selectedSource() const;
    Tgdm* shownModel() const;
    void afterDataListChange(TdataSrc* source);
    void addSourceColumn(uint8_t kind, uint32_t fuzType);
    void updateListAfterColumnChange();
    bool currentColumnDeletable() const;
    void renameSelectedSource();
    void importCsv();
    void exportCsv();

    TvxChart* chart = nullptr;
    std::unique_ptr<TdiffPlotCfg> convertCfg;
    std::unique_ptr<TplotsGdm> plotsModel;
    std::unique_ptr<TplotsGridPop> plotsPop;
    std::unique_ptr<TplotTypesPop> plotTypesPop;
    std::unique_ptr<TsubPlotsGdm> subPlotsModel;
    std::unique_ptr<TdataSrcsPop> dataSrcsPop;
    std::unique_ptr<TsrcGridPop> srcGridPop;
    std::vector<int32_t> plotTypeIndexes;
    std::unique_ptr<TaxisScaleOptions> scaleOptions;
    uint8_t current3dAxis = 2;
    bool chart3D = false;

    // ---- the form
    TvxPageControl* book = nullptr;
    QWidget *plotsTS = nullptr, *LegendTS = nullptr, *vAxisTS = nullptr, *hAxisTS = nullptr, *vorxAxesTS = nullptr,
            *MarginsTS = nullptr, *zoomTS = nullptr, *dataTS = nullptr;
    TvxSpacedBtn* previewBtn = nullptr;
    TvxSpacedBtn* findingsBtn = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

    TvxGrid* plotsGrid = nullptr;
    TvxHelpBtn* selPlotHelpBtn = nullptr;
    QLineEdit* plotNameEd = nullptr;
    TvxDropDown* plotTypeCBox = nullptr;
    TvxHelpBtn* plotTypeHelpBtn = nullptr;
    TvxHelpBtn* plotTypesHelpBtn = nullptr;
    TvxPageControl* selPlotBook = nullptr;
    QWidget *plotSrcTS = nullptr, *ographsTS = nullptr, *plotTransTS = nullptr, *plotLgndTS = nullptr;

    QGroupBox* plotScriptGrpBox = nullptr;
    QPlainTextEdit* plotScriptEd = nullptr;
    QLabel *plotInMin0Lbl = nullptr, *plotInMax0Lbl = nullptr, *plotInMin1Lbl = nullptr, *plotInMax1Lbl = nullptr;
    QLineEdit *plotInMin0Ed = nullptr, *plotInMax0Ed = nullptr, *plotInMin1Ed = nullptr, *plotInMax1Ed = nullptr;
    TvxSpacedBtn* domGapsBtn = nullptr;
    TvxHelpBtn* plotScriptHelpBtn = nullptr;
    QWidget* plotSrcPanel = nullptr;
    TvxDropDown* plotSrcLCBox = nullptr;
    TvxDropDown* plotSrcNCBox = nullptr;
    TvxDropDown* plotSrcColCBox = nullptr;
    TvxHelpBtn* plotSrcHelpBtn = nullptr;
    QGroupBox* plotBJoinGrpBox = nullptr;
    QLineEdit* boundEds[6] = {};  // xa, xb, ya, yb, za, zb
    QLabel* boundLbls[6] = {};
    TvxHelpBtn* plotBJoinHelpBtn = nullptr;

    TvxPageControl* subPlotsColBook = nullptr;
    std::vector<QWidget*> subPlotPages;
    TvxGrid* subPlotsGrid = nullptr;
    TvxDropDown* spStackModeCBox = nullptr;
    TvxDropDown* barGapCBox = nullptr;
    TvxHelpBtn* spHelpBtn = nullptr;
    TvxDropDown* plotRatioCBox = nullptr;
    TvxDropDown* spsFilterCBox = nullptr;
    TvxDropDown* plotFlipXyCBox = nullptr;
    TvxDropDown* plotLgndCBox = nullptr;
    TvxDropDown* plotLgndSigLenCBox = nullptr;
    QGroupBox* plotAxesGrpBox = nullptr;
    TvxDropDown* plotAxisCBox[3] = {};

    TvxDropDown* LegendCBox = nullptr;
    TvxDropDown* legendGrowCBox = nullptr;
    TvxDropDown* LegendLaneCntCBox = nullptr;
    TvxColorBtn* LegendPenColorBtn = nullptr;
    TvxColorBtn* LegendBgColorBtn = nullptr;
    TvxSpacedBtn* legendFontBtn = nullptr;
    TvxHelpBtn* legendHelpBtn = nullptr;

    TaxisTab va, ha, ca;

    QSpinBox *TMEdit = nullptr, *LMEdit = nullptr, *RMEdit = nullptr, *BMEdit = nullptr;

    QGroupBox* zmRectGrpBox = nullptr;
    TvxSpacedBtn* zmResetBtn = nullptr;
    QLineEdit *zmTEd = nullptr, *zmLEd = nullptr, *zmREd = nullptr, *zmBEd = nullptr;
    QLineEdit *zmTMaxEd = nullptr, *zmLMinEd = nullptr, *zmRMaxEd = nullptr, *zmBMinEd = nullptr;
    TvxColorBtn* vidBgColorBtn = nullptr;
    TvxSpacedBtn* vorxViewBtn = nullptr;

    TvxDropDown* srcsCBox = nullptr;
    TvxSpacedBtn* srcsChangeBtn = nullptr;
    TvxHelpBtn* srcsHelpBtn = nullptr;
    TvxGrid* srcGrid = nullptr;

    // Asks for a list's new name (the rename dialog); false when cancelled.
    std::function<bool(std::u16string& name)> askListName;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildPlotsTab();
    void buildChartTabs();
    void buildAxisTab(TaxisTab& tab, QWidget* page);
    void bindAxisTab(TaxisTab& tab);
    void bindPlotPages();
    void bindChartTabs();
    void chooseAxisForPlot(int32_t box, int32_t item);
    void showRowMenu(const QPoint& at);
    void showSrcGridMenu(const QPoint& at);
    void connectPlotsSelection();
    // The plots list after a change of the plot count.
    void reattachPlotsModel();
    // A chart property dialog in place of this one, redrawing the chart through it; then a refresh.
    void showChild(TchPropDlg& dlg);
    // The visible region as fractions of the full range of each direction.
    double zoomLeft_ = 0, zoomRight_ = 1, zoomBottom_ = 0, zoomTop_ = 1;
    // The zoom fields as typed, taken into the fractions.
    void readZoomFields();
    QPointer<QItemSelectionModel> plotsSelection_;
    bool finished_ = false;
    bool loading_ = false;
};

// Installs the dialog as the charts' "Plots" command.
void installPlotSrcDialog();

}  // namespace trevix
