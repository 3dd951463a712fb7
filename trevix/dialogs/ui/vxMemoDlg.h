// A longer text shown (and editable) under the opener's caption, closed by its one button.
#pragma once

#include <string>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxBPanel;
class TvxCloseDlgBtn;
class TvxMemo;

class TvxMemoDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TvxMemoDlg(QWidget* parent = nullptr);

    TvxMemo* Memo = nullptr;
    TvxBPanel* BPanel = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;
};

}  // namespace trevix
