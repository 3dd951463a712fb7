// The fit curve dialog: the x domain a trend curve is fitted over, its function template, the
// extent it is drawn over, and its solved parameters in a small grid, which can be copied as text.
#pragma once

#include <memory>

#include "trevix/dialogs/vxGdm.h"
#include "trevix/plots/ui/vxChPropDlgs.h"

namespace trevix {

class TfitPlot;
class TvxDropDown;
class TvxGrid;
class TvxLabel;
class TvxSpacedBtn;
class TvxSpinEditFloat;

// The parameters of sub-plot 0: names in the fixed column, values beside them ("?" unsolved).
class TparamsGdm : public TbaseGdm {
public:
    int32_t dataColCount() const override { return 1; }
    int32_t fixedRowCount() const override { return 0; }
    int32_t dataRowCount() const override;
    int32_t cellKind(int32_t, int32_t col) const override { return col == 1 ? gdmFloat : gdmText; }
    bool autoSizeCols() const override { return true; }
    bool cellWidthFactor(int32_t row, int32_t col, float& factor) const override;
    void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const override;
    double getNumber(int32_t row, int32_t col) const override;

    TfitPlot* plot = nullptr;
};

class TfitCurveDlg : public TchPropDlg {
public:
    explicit TfitCurveDlg(QWidget* parent = nullptr);
    ~TfitCurveDlg() override;
    void initDlg() override;
    void load(TfitPlot& plot);
    // Redraws through the apply handler and shows the new parameters.
    void apply();
    void refreshDomain(QObject* sender);
    // The domain, the equation and the parameters as lines of text on the clipboard.
    void copySolution();
    QString solutionText();

    TvxDropDown* domMinCBox = nullptr;
    TvxDropDown* domMaxCBox = nullptr;
    TvxSpinEditFloat* domMinEd = nullptr;
    TvxSpinEditFloat* domMaxEd = nullptr;
    TvxDropDown* eqCBox = nullptr;
    TvxLabel* eqLbl = nullptr;
    TvxGrid* paramsGrid = nullptr;
    TvxDropDown* drawDomCBox = nullptr;
    TvxSpacedBtn* previewBtn = nullptr;
    TvxSpacedBtn* copyBtn = nullptr;
    TparamsGdm* model() const { return model_.get(); }

protected:
    void setEvents() override;

private:
    void chooseBound(int32_t bound, int index);
    TfitPlot* plot_ = nullptr;
    std::unique_ptr<TparamsGdm> model_;
};

}  // namespace trevix
