// The sticky-side dialog: the distance at which an object's sticky neighbours stand on its left
// side, or none. A choice is written into the object's list at once; Escape takes it back.
#pragma once

#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class T2obj;
class TvxDropDown;
class TvxHelpBtn;

class TadConnDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TadConnDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void setObject(T2obj& object);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TvxDropDown* CBox = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    T2obj* obj_ = nullptr;
    int16_t oldDistance_ = -1;
};

}  // namespace trevix
