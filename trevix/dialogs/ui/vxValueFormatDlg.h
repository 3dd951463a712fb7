// The display format of a length value: its fraction digits, its unit and whether the unit shows.
// Changes are written into the format at once; the opener keeps a copy and puts it back when the
// dialog does not end with its close button.
#pragma once

#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxCheckBox;
class TvxDropDown;
class TvxValueFormat;

class TvalueFormatDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    // The units offered, in their order.
    static constexpr const char* units[] = {"mm", "cm", "m", "km", "pt", "inch", "foot", "yard", "mile"};

    explicit TvalueFormatDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void openOn(TvxValueFormat& format);

    std::function<void()> onChange;

    TvxDropDown* fracDigitCBox = nullptr;
    TvxDropDown* unitCBox = nullptr;
    TvxCheckBox* unitHideChkBox = nullptr;
    TvxSpacedBtn* cancelBtn = nullptr;

private:
    void applyLength();

    TvxValueFormat* format_ = nullptr;
    bool filling_ = false;
};

// Shows the dialog on format in place of over (nil: on its own); unless it ends with its close
// button the format is put back as it was. True when it was closed with the button.
bool editValueFormat(TvxValueFormat& format, TvxDlg* over, const std::function<void()>& onChange);

}  // namespace trevix
