// The full editor of one linear or radial gradient: its geometry in units of the filled box (the
// vector's start and tip, or the circle's centre, radius and focus) by numbers or by dragging
// handles on a preview, what lies beyond the vector's end, an additional transform, and the colour
// stops (count, colour, opacity, offset, reversed order). Every change goes into the live
// gradient and is reported at once, so the doc shows it while the dialog is open.
#pragma once

#include <QImage>
#include <QPoint>
#include <functional>
#include <vector>

#include "trevix/uikit/ui/vxDlg.h"

class QScrollArea;

namespace trevix {

class TLcsFrame;
class TbaseGradient;
class TLinearGradient;
class TradialGradient;
class TvxCAlphaEd;
class TvxCheckBox;
class TvxColorBtn;
class TvxCustomControl;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxImgPanel;
class TvxSpacedBtn;
class TvxSpinEditFloat;

// The controls of one stop, made at run time; each control's tag (property "stop") is the index.
struct TstopControls {
    TvxColorBtn* colorBtn = nullptr;
    TvxCAlphaEd* alphaEd = nullptr;
    TvxSpinEditFloat* offsetEd = nullptr;
};

class TgradientDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    // Drag modes: linear and radial.
    enum TdragMode { dragNone, dragStart, dragTip, dragMove, dragRadialNone = 10, dragFocus, dragRadius, dragCentreByLine,
                     dragCentreByCircle };
    // The preview's margin around the unit box, in pixels.
    static constexpr int margin = 6;

    explicit TgradientDlg(QWidget* parent = nullptr);

    void setEvents() override;
    // Fills the dialog for gradient (not owned); canOpacity offers the stops' opacity. The
    // gradient's editing flag is set until the dialog closes.
    void setup(TbaseGradient* gradient, bool canOpacity);
    TbaseGradient* gradient() const { return gradient_; }
    // onChange when set, else the view repaints; after every change of the gradient.
    void applyChange();
    std::function<void(TgradientDlg*)> onChange;

    // ---- units of the box and pixels of the preview (no clamping unless asked)
    QPointF toPixel(double ux, double uy) const;
    void toUnits(const QPointF& px, double& ux, double& uy, bool clamp = false) const;

    // ---- what the controls do
    void showValues();
    void refreshVector();
    void directionClicked(int direction);
    void resetRadial();
    void linearEdited(int field, double value);
    void radialEdited(int field, double value);
    void reverseClicked();
    void spreadChosen(int index);
    void stopCountChosen(int index);
    void rebuildStopRows();
    void stopColorChosen(int index, bool changed);
    // byText: every keystroke; otherwise the field's value change (Enter, stepping).
    void stopAlphaEdited(int index, int value, bool byText);
    void stopOffsetEdited(int index, double percent, bool byText);
    void previewClicked();
    void mouseDown(double x, double y);
    void mouseMove(double x, double y);
    void mouseUp();
    // The correction that snaps value onto target (pixels) while the counter allows it; see the
    // implementation for the counter's rules. snapped tells whether it held.
    static double snapTo(double target, double value, uint8_t& counter, uint8_t counterAtEventStart, bool& snapped);

    int dragMode() const { return dragMode_; }
    const std::vector<TstopControls>& stopRows() const { return stopRows_; }
    const QImage& stripBitmap() const { return stripBitmap_; }

    QWidget* topPanel = nullptr;
    QScrollArea* gvScrollBox = nullptr;
    TvxGroupBox* gvGrpBox = nullptr;
    TvxImgPanel* gvImg = nullptr;
    TvxSpacedBtn* LRBtn = nullptr;
    TvxSpacedBtn* TBBtn = nullptr;
    TvxSpacedBtn* LTRBBtn = nullptr;
    TvxSpacedBtn* RTLBBtn = nullptr;
    TvxSpacedBtn* rgvResetBtn = nullptr;
    // Start x, start y, tip x, tip y.
    TvxSpinEditFloat* linearEds[4] = {};
    TvxSpinEditFloat* cxEd = nullptr;
    TvxSpinEditFloat* cyEd = nullptr;
    TvxSpinEditFloat* rEd = nullptr;
    TvxSpinEditFloat* fxEd = nullptr;
    TvxSpinEditFloat* fyEd = nullptr;
    TvxGroupBox* gLcsGrpBox = nullptr;
    TLcsFrame* gLcsFrame = nullptr;
    TvxGroupBox* padGrpBox = nullptr;
    TvxDropDown* padCBox = nullptr;
    TvxSpacedBtn* previewBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxGroupBox* stopsGrpBox = nullptr;
    TvxCheckBox* alphaChkBox = nullptr;
    TvxDropDown* stopCountCBox = nullptr;
    TvxSpacedBtn* revOrderBtn = nullptr;
    QScrollArea* stopsScrollBox = nullptr;
    TvxImgPanel* stopsImg = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLinearGradient* linear() const;
    TradialGradient* radial() const;
    void paintPreview(QPainter& p);
    void paintVector(QPainter& p, const QPointF& from, const QPointF& to);
    void paintStrip(QPainter& p);
    void drawStrip();
    void refreshStopEdits(int from, int to);

    TbaseGradient* gradient_ = nullptr;
    std::vector<TstopControls> stopRows_;
    QWidget* stopsHolder_ = nullptr;
    int dragMode_ = dragNone;
    QPointF dragAnchor_;
    uint8_t snapCounterX_ = 0;
    uint8_t snapCounterY_ = 0;
    QImage stripBitmap_;
    bool filling_ = false;
    bool closed_ = false;
};

}  // namespace trevix
