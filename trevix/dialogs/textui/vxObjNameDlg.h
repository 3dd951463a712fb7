// "Identifiers": an object's name (its watermark) and the data-label mode of its text. Changes
// take effect at once; the dialog opens no history step of its own.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace trevix {

class T2obj;

class TobjNameDlg : public TvxDlg {
public:
    explicit TobjNameDlg(QWidget* parent = nullptr);
    void setObject(T2obj* obj);
    // However it closes (its button, Escape, the window's close), a typed name is kept.
    void done(int result) override;

    QGroupBox* labelGroup = nullptr;
    QComboBox* QLmCBox = nullptr;
    TvxHelpBtn* helpBtnLm = nullptr;
    QGroupBox* nameGroup = nullptr;
    QLineEdit* nameEd = nullptr;
    TvxHelpBtn* helpBtnWm = nullptr;
    QPushButton* closeDlgBtn = nullptr;

private:
    void storeName();
    T2obj* obj_ = nullptr;
};

// Installs the dialog as the objects' "IDs" dialog.
void installObjNameDialog();

}  // namespace trevix
