// "Maximal Number": an optional limit, a check box that switches it on and the number it sets.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QCheckBox;

namespace trevix {

class TvxSpinEditInteger;
class TvxOkDlgBtn;
class TvxCancelDlgBtn;

class TmaxIntDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TmaxIntDlg(QWidget* parent = nullptr);

    QCheckBox* hasLimitChkBox = nullptr;
    TvxSpinEditInteger* maxIntEd = nullptr;
    TvxOkDlgBtn* okBtn = nullptr;
    TvxCancelDlgBtn* cancelBtn = nullptr;
};

// Asks for a limit between lo and hi, -1 meaning none: the caption gets captionTail appended, the
// box starts ticked with the limit when there is one, else cleared with hi in the disabled field.
// False on Cancel; limit is then left as it was.
bool askMaxInt(const std::string& captionTail, int32_t lo, int32_t hi, int32_t& limit, QWidget* parent = nullptr);

}  // namespace trevix
