// The shape dialogs' base: the pen and fill of a curve shape on the page "Common", written into
// the shape at once; the rectangle and the star add a page of their own.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class T2obj;
class TgeCurve;
class TfillStyleFrame;
class TpenStyleFrame;
class TvxCloseDlgBtn;
class TvxPageControl;

class TgeCurvePropsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TgeCurvePropsDlg(QWidget* parent = nullptr);
    ~TgeCurvePropsDlg() override;

    void setEvents() override;
    virtual void bind(TgeCurve& shape);
    TgeCurve* shape() const { return shape_; }

    TvxPageControl* pages = nullptr;
    QWidget* commonTS = nullptr;
    TpenStyleFrame* penFrame = nullptr;
    TfillStyleFrame* fillFrame = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    // After every change: the shape is rebuilt, marked changed and repainted.
    void shapeChanged();
    // Refreshes the pen and fill frames from the shape.
    void refreshCurveFrame();

    TgeCurve* shape_ = nullptr;
};

// Shows dialog D modally, bound to obj when obj is an S. The dialogs wire their controls
// (initDlg) only once fully built.
template <class D, class S>
void runShapePropsDlg(T2obj& obj) {
    auto* shape = dynamic_cast<S*>(&obj);
    if (!shape) return;
    D dlg;
    dlg.initDlg();
    dlg.bind(*shape);
    dlg.showModal();
}

}  // namespace trevix
