// The range column dialog: which y column an error-value column refers to, its kind (x, y or both)
// and, for x and y, its mode and side. Each choice is written into the column at once.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TgdCol;
class TvxDropDown;
class TvxHelpBtn;

class TfuzSrcColDlg : public TvxCloseDlg {
public:
    explicit TfuzSrcColDlg(QWidget* parent = nullptr);
    void load(TgdCol& col);

    TvxDropDown* refYNrCBox = nullptr;
    TvxDropDown* fuzDirCBox = nullptr;
    TvxDropDown* fmtCBox = nullptr;
    TvxDropDown* sideCBox = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    void setEvents() override;

private:
    void loadRefYNr();
    void loadFuzDir();
    void loadFmt();
    void loadSide();
    // The sides the side list stands for, in its order.
    std::vector<uint32_t> sideItems() const;
    TgdCol* col_ = nullptr;
};

}  // namespace trevix
