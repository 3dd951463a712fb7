#include "trevix/plots/ui/vxFuzSrcColDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/plotdata/vxGdmData.h"
#include "trevix/plots/ui/vxChPropDlgs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TfuzSrcColDlg::TfuzSrcColDlg(QWidget* parent) : TvxCloseDlg(parent, "fuzSrcColDlg", "Selected-column: type = range parameter") {
    for (TvxDropDown** box : {&refYNrCBox, &fuzDirCBox, &fmtCBox, &sideCBox}) {
        *box = new TvxDropDown(this);
        rows_->addWidget(*box);
    }
    closeRows(&helpBtn);
}

void TfuzSrcColDlg::load(TgdCol& col) {
    col_ = &col;
    loadRefYNr();
    loadFuzDir();
    loadFmt();
    loadSide();
    helpBtn->setHelp(windowTitle(), 204);
}

void TfuzSrcColDlg::loadRefYNr() {
    const uint32_t v = fuzYIndex(col_->fuzType);
    const Tgdm* m = col_->ownerModel();
    const int32_t last = m ? m->lastYIndex() : -1;
    int32_t n, selected;
    if (v == 0xFFFF) {
        n = std::max(last, 0) + 1;
        selected = n;
    } else {
        n = std::max(last, int32_t(v));
        if (n > 0) ++n;
        selected = int32_t(v);
    }
    beginRefill(refYNrCBox);
    if (n == 0) {
        addItem(refYNrCBox, "Reference points: (col x, col y)");
    } else {
        for (int32_t i = 0; i < n; ++i) addItem(refYNrCBox, QString("Reference points: (col x, col y%1)").arg(i));
        addItem(refYNrCBox, "Reference points: (col x, col yAll)");
    }
    endUpdate(refYNrCBox);
    selectRefilled(refYNrCBox, selected);
}

void TfuzSrcColDlg::loadFuzDir() {
    beginRefill(fuzDirCBox);
    addItem(fuzDirCBox, "xBound via:");
    addItem(fuzDirCBox, "yBound via:");
    addItem(fuzDirCBox, "|dxy|");
    endUpdate(fuzDirCBox);
    selectRefilled(fuzDirCBox, int(col_->kind) - gdkFuzX);
}

void TfuzSrcColDlg::loadFmt() {
    const bool shown = col_->kind == gdkFuzX || col_->kind == gdkFuzY;
    fmtCBox->setVisible(shown);
    const QString d = col_->kind == gdkFuzX ? "dx" : "dy";
    beginRefill(fmtCBox);
    addItem(fmtCBox, "Boundvalue");
    addItem(fmtCBox, "Delta " + d);
    addItem(fmtCBox, "Relative Delta r" + d);
    addItem(fmtCBox, "Vectorlength Change v" + d);
    addItem(fmtCBox, "Relative Vectorlength-Change rv" + d);
    endUpdate(fmtCBox);
    selectRefilled(fmtCBox, int(fuzMode(col_->fuzType)));
}

std::vector<uint32_t> TfuzSrcColDlg::sideItems() const {
    switch (fuzMode(col_->fuzType)) {
        case 0: return {2, 3, 1};
        case 1:
        case 2: return {0, 1, 2, 3};
        case 3:
        case 4: return {1, 2, 3};
        default: return {};
    }
}

void TfuzSrcColDlg::loadSide() {
    sideCBox->setVisible(col_->kind == gdkFuzX || col_->kind == gdkFuzY);
    const uint32_t mode = fuzMode(col_->fuzType);
    auto suffix = [mode](uint32_t side) -> QString {
        if (mode == 0) return side == 2 ? "  (Lower Bound)" : side == 3 ? "  (Upper Bound)" : "  (Side unfixed)";
        if (mode <= 2) {
            static const char* const texts[] = {"  (Two-sided)", "  (Signed Delta)", "  (for Lower Bound)",
                                                "  (for Upper Bound)"};
            return texts[side];
        }
        return side == 1 ? "  (Signed Length-change)" : side == 2 ? "  (Length shrink)" : "  (Length grow)";
    };
    const std::vector<uint32_t> sides = sideItems();
    beginRefill(sideCBox);
    int selected = -1;
    for (size_t i = 0; i < sides.size(); ++i) {
        TsrcValFuzType t = col_->fuzType;
        setFuzSide(t, sides[i]);
        addItem(sideCBox, QString::fromStdU16String(fuzTypeCaption(t, col_->kind)) + suffix(sides[i]));
        if (sides[i] == fuzSide(col_->fuzType)) selected = int(i);
    }
    endUpdate(sideCBox);
    selectRefilled(sideCBox, selected);
}

void TfuzSrcColDlg::setEvents() {
    TvxCloseDlg::setEvents();
    refYNrCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!col_ || i < 0) return;
        setFuzYIndex(col_->fuzType, i > 0 && i == refYNrCBox->count() - 1 ? 0xFFFF : uint32_t(i));
    };
    fuzDirCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!col_ || i < 0 || i > 2) return;
        const uint8_t k = uint8_t(gdkFuzX + i);
        if (k == col_->kind) return;
        // The values and their type stay; the column only counts as another kind.
        col_->kind = k;
        if (Tgdm* m = col_->ownerModel()) m->kindIndexStale();
        setFuzMode(col_->fuzType, 1);
        setFuzSide(col_->fuzType, 0);
        loadFmt();
        loadSide();
    };
    fmtCBox->onIndexChosen = [this](TvxComboBox*, int m) {
        if (!col_ || m < 0 || m > 4 || uint32_t(m) == fuzMode(col_->fuzType)) return;
        setFuzMode(col_->fuzType, uint32_t(m));
        setFuzSide(col_->fuzType, sideItems().front());
        loadSide();
    };
    sideCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        const std::vector<uint32_t> sides = col_ ? sideItems() : std::vector<uint32_t>{};
        if (i < 0 || size_t(i) >= sides.size()) return;
        setFuzSide(col_->fuzType, sides[size_t(i)]);
    };
}

}  // namespace trevix
