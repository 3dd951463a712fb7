// The shape dialogs' base: the pen and fill of a curve shape on the page "Common", the heads at
// its two ends on "Arrows" (for kinds that carry them) and its own coordinate frame on
// "Transform", each written into the shape at once; the rectangle and the star add a page of their
// own.
#pragma once

#include <functional>

#include "trevix/foundation/vxTypes.h"
#include "trevix/dialogs/ui/vxPagedDlg.h"

namespace trevix {

class T2obj;
class TLcsFrame;
class TarrowFrame;
class TgeCurve;
class TfillStyleFrame;
class TgeCurveFrame;
class TpenStyleFrame;
class TvxHelpBtn;

class TgeCurvePropsDlg : public TpagedDlg {
    Q_OBJECT

public:
    explicit TgeCurvePropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    virtual void bind(TgeCurve& shape);
    TgeCurve* shape() const { return shape_; }
    // Closing drops the heads left without a kind and places the others again.
    void done(int result) override;

    QWidget* commonTS = nullptr;
    TgeCurveFrame* curveFrame = nullptr;
    // The curve frame's pen and fill frames.
    TpenStyleFrame* penFrame = nullptr;
    TfillStyleFrame* fillFrame = nullptr;
    QWidget* arrowsTS = nullptr;
    TarrowFrame* startArrowFrame = nullptr;
    TarrowFrame* endArrowFrame = nullptr;
    QWidget* lcsTS = nullptr;
    TLcsFrame* lcsFrame = nullptr;
    TvxHelpBtn* lcsHelpBtn = nullptr;

protected:
    // After every change: the shape is rebuilt, marked changed and repainted.
    void shapeChanged();
    // Binds the curve frame to the shape again (after the shape's kind changed its options).
    void refreshCurveFrame();
    // Binds the arrow frames to the shape's heads, made when missing.
    void fillArrows();

    // The arrow groups' captions; a free curve puts where each end lies before them.
    QString startArrowCaption = "Start-Arrow";
    QString endArrowCaption = "End-Arrow";
    TgeCurve* shape_ = nullptr;

private:
    void penChanged();
    void arrowChanged(uint8_t end);
    bool closed_ = false;
};

// The prefixes of a free curve's arrow captions that tell where its start and its end lie:
// "(Bottom) " and "(Top) " for ends one above the other (y grows upward), else "(Left) " and
// "(Right) ".
void curveEndPrefixes(const TcoP& start, const TcoP& end, QString& startPrefix, QString& endPrefix);

// Shows dialog D modally, bound to obj when obj is an S. The dialogs wire their controls
// (initDlg) only once fully built.
template <class D, class S>
void runShapePropsDlg(T2obj& obj) {
    if (auto* shape = dynamic_cast<S*>(&obj)) showBoundDlg<D>(*shape);
}

// Puts dialog D for shapes S into the slot of the shape dialogs; true, for the static that does
// it as the program starts.
template <class D, class S>
bool installShapePropsDlg(std::function<void(T2obj&)>& slot) {
    slot = [](T2obj& obj) { runShapePropsDlg<D, S>(obj); };
    return true;
}

}  // namespace trevix
