// The standard-symbols picker: a library, one of its groups, and a symbol of that group shown as
// a picture; OK gives the chosen symbol's id.
#pragma once

#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QListWidget;

namespace trevix {

class TvxSpacedBtn;

class TstdSymsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TstdSymsDlg(QWidget* parent = nullptr);
    // Starts at the symbol id (the first symbol of the first group for an id in none).
    void setSymbolId(int32_t id);
    void setEvents() override;
    // The chosen symbol; -1 when none is chosen.
    int32_t symbolId() const;

    QComboBox* libraryCBox = nullptr;
    QListWidget* groupLB = nullptr;
    QListWidget* symbolsLV = nullptr;
    TvxSpacedBtn* selBtn = nullptr;
    TvxSpacedBtn* cancelBtn = nullptr;

private:
    void fillGroups(int32_t library);
    void fillSymbols(int32_t library, int32_t group);
};

}  // namespace trevix
