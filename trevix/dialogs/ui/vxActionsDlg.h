// The actions dialog: the actions of an object (its DKest among them) or of a doc, one row each;
// the selected one is edited or deleted. The caller opens the history step around it.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

class QListWidget;

namespace trevix {

class Tactions;
class TvxSpacedBtn;

class TactionsDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TactionsDlg(QWidget* parent = nullptr);
    void setActions(Tactions& actions);
    void setEvents() override;

    // A row's text: the action's own description, else its kind.
    static QString rowText(const Tactions& actions, int32_t index);

    QListWidget* actionsLB = nullptr;
    TvxSpacedBtn* editBtn = nullptr;
    TvxSpacedBtn* deleteBtn = nullptr;

private:
    void fill(int32_t selected);
    void editSelected();
    void deleteSelected();

    Tactions* actions_ = nullptr;
};

}  // namespace trevix
