// Exports one slide's content as a new library doc under a title the user types; the caption
// counts the exports done while the dialog is open.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class Tslide;
class TvxEdit;
class TvxSpacedBtn;
class TvxCloseDlgBtn;

class TSlideToLibFocDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TSlideToLibFocDlg(QWidget* parent = nullptr);
    void setSlide(Tslide* s);
    void setEvents() override;
    // Stores the slide as a library doc with the typed title; false when nothing was stored.
    bool exportSlide();

    TvxEdit* QEdit = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    Tslide* slide = nullptr;
    int32_t exportCount = 0;

private:
    void setCaption();
};

}  // namespace trevix
