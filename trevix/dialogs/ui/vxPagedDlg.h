// The property dialogs whose controls stand on the pages of one page control, above their close
// row.
#pragma once

#include <QString>

#include "trevix/uikit/ui/vxDlg.h"

class QWidget;

namespace trevix {

class TvxPageControl;

class TpagedDlg : public TvxCloseDlg {
public:
    TvxPageControl* pages = nullptr;

protected:
    // The page control fills the dialog's rows; each dialog adds its pages and then its close row.
    TpagedDlg(QWidget* parent, const QString& name, const QString& caption);
};

}  // namespace trevix
