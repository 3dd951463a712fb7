// The insert-object dialog: a category tree and the entries of the chosen category; a click on an
// entry creates it at the host's pointer and closes the dialog (result 1), Cancel or Escape
// closes it with nothing created (result 2).
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace trevix {

class Tdim;

class TinsertObjDlg : public TvxDlg {
public:
    explicit TinsertObjDlg(QWidget* parent = nullptr);

    void setHost(Tdim* host) { host_ = host; }
    QTreeWidget* selTree() const { return selTree_; }
    QTreeWidget* selLV() const { return selLV_; }
    QPushButton* cancelBtn() const { return cancelBtn_; }

    // Builds the tree, selects "Items" and shows its entries (each time the dialog shows).
    void onShowDlg();
    void fillEntries(int32_t nodeId);
    // An entry chosen: explanations do nothing; anything else is created and the dialog closes.
    void chooseEntry(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    Tdim* host_ = nullptr;
    QTreeWidget* selTree_;
    QSplitter* split_ = nullptr;
    QTreeWidget* selLV_;
    QPushButton* cancelBtn_;
};

// Lets the doc views open the dialog for a placeholder or panel host; the host returns to idle
// afterwards whatever the result.
void installInsertObjDlg();

}  // namespace trevix
