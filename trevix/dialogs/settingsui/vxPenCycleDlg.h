// "Colors for default intensity": the four base colours of the tree sub-frame cycle. Closing the
// dialog takes the buttons' colours and darkens them again by the present intensity.
#pragma once

#include <array>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxColorBtn;
class TvxDropDown;

class TpenCycleDlg : public TvxCloseDlg {
public:
    explicit TpenCycleDlg(QWidget* parent = nullptr);
    std::array<TvxColorBtn*, 4> colorBtns{};
    TvxDropDown* sampleCBox = nullptr;
    // The colour a button shows.
    Tcolor32 buttonColor(int i) const;
    void setButtonColor(int i, Tcolor32 color);

protected:
    void setEvents() override;
    void done(int result) override;
};

}  // namespace trevix
