#include "trevix/dialogs/ui/vxGradientDlg.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxGradient.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

// The handles: a 10 x 10 square around a point, 3 pixels beside a line, 12 beside a circle.
constexpr double gradientHandleReach = 5;
constexpr double gradientLineReach = 3;
constexpr double gradientCircleReach = 12;
// A dragged end lines up with the other within this many pixels.
constexpr double gradientAlignReach = 5;

double gradientDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

bool gradientNearPoint(const QPointF& p, const QPointF& handle) {
    return std::fabs(p.x() - handle.x()) <= gradientHandleReach && std::fabs(p.y() - handle.y()) <= gradientHandleReach;
}

QColor gradientQColor(Tcolor32 c) { return QColor::fromRgba(c); }

// c over an opaque background by c's alpha, each channel rounded.
Tcolor32 gradientOver(Tcolor32 c, Tcolor32 back) {
    const uint32_t a = alphaOf(c);
    auto ch = [&](int shift) {
        const uint32_t f = (c >> shift) & 0xFF, b = (back >> shift) & 0xFF;
        return ((f * a + b * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// The blend of two colours, w (0 .. 255) toward the second, on all four channels.
Tcolor32 gradientBlend(Tcolor32 x, Tcolor32 y, int w) {
    auto ch = [&](int shift) {
        const int a = int((x >> shift) & 0xFF), b = int((y >> shift) & 0xFF);
        return uint32_t((a * (255 - w) + b * w + 127) / 255) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

int gradientMulDiv(int a, int b, int c) { return c == 0 ? -1 : int(std::lround(double(a) * b / c)); }

TvxSpinEditFloat* gradientPercentEdit(QWidget* parent, double max) {
    auto* ed = frameFloatEdit(parent, -max, max, 0.5);
    ed->setMaximumWidth(ed->fontMetrics().horizontalAdvance("-1000.00") + 16);
    return ed;
}

}  // namespace

TgradientDlg::TgradientDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("TgradientDlg");
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    resize(472, 361);
    auto* main = new QVBoxLayout(this);

    topPanel = new QWidget(this);
    auto* topL = new QHBoxLayout(topPanel);
    topL->setContentsMargins(0, 0, 0, 0);
    main->addWidget(topPanel, 1);

    gvScrollBox = new QScrollArea(topPanel);
    gvScrollBox->setFrameShape(QFrame::NoFrame);
    gvScrollBox->setWidgetResizable(true);
    gvScrollBox->setFocusPolicy(Qt::StrongFocus);
    gvGrpBox = new TvxGroupBox;
    gvGrpBox->setTitle("Vector");
    gvScrollBox->setWidget(gvGrpBox);
    topL->addWidget(gvScrollBox, 1);
    auto* gvL = new QGridLayout(gvGrpBox);
    gvImg = new TvxImgPanel(gvGrpBox);
    gvImg->setObjectName("gvImg");
    gvImg->setFixedSize(115, 115);
    gvL->addWidget(gvImg, 0, 0, 2, 1, Qt::AlignTop);
    auto* dirBox = new QWidget(gvGrpBox);
    auto* dirL = new QGridLayout(dirBox);
    dirL->setContentsMargins(0, 0, 0, 0);
    dirL->setSpacing(2);
    TvxSpacedBtn** const dirBtns[] = {&LRBtn, &TBBtn, &LTRBBtn, &RTLBBtn};
    for (int i = 0; i < 4; ++i) {
        *dirBtns[i] = new TvxSpacedBtn(dirBox);
        (*dirBtns[i])->setFixedSize(30, 30);
        dirL->addWidget(*dirBtns[i], i / 2, i % 2);
    }
    rgvResetBtn = captionedButton(dirBox, "Reset");
    dirL->addWidget(rgvResetBtn, 2, 0, 1, 2);
    gvL->addWidget(dirBox, 0, 1, Qt::AlignTop);
    auto* valuesBox = new QWidget(gvGrpBox);
    auto* valuesL = new QGridLayout(valuesBox);
    valuesL->setContentsMargins(0, 0, 0, 0);
    const char* linearCaptions[] = {"Start x", "Start y", "Tip x", "Tip y"};
    for (int i = 0; i < 4; ++i) {
        linearEds[i] = gradientPercentEdit(valuesBox, 100000);
        auto* lbl = captionLabel(valuesBox, linearCaptions[i]);
        lbl->setObjectName(QString("linearLbl%1").arg(i));
        valuesL->addWidget(linearEds[i], i, 0);
        valuesL->addWidget(lbl, i, 1);
    }
    cxEd = gradientPercentEdit(valuesBox, 100000);
    cyEd = gradientPercentEdit(valuesBox, 100000);
    rEd = frameFloatEdit(valuesBox, 0, 1000000, 0.5);
    rEd->setMaximumWidth(cxEd->maximumWidth());
    fxEd = gradientPercentEdit(valuesBox, 100000);
    fyEd = gradientPercentEdit(valuesBox, 100000);
    auto* circleLbl = new TvxLabel(valuesBox);
    circleLbl->setObjectName("circleLbl");
    circleLbl->setText("Circle cx, cy, radius");
    auto* focusLbl = new TvxLabel(valuesBox);
    focusLbl->setObjectName("focusLbl");
    focusLbl->setText("Start x, y");
    valuesL->addWidget(circleLbl, 4, 0, 1, 3);
    valuesL->addWidget(cxEd, 5, 0);
    valuesL->addWidget(cyEd, 5, 1);
    valuesL->addWidget(rEd, 5, 2);
    valuesL->addWidget(focusLbl, 6, 0, 1, 3);
    valuesL->addWidget(fxEd, 7, 0);
    valuesL->addWidget(fyEd, 7, 1);
    gvL->addWidget(valuesBox, 1, 1, Qt::AlignTop);
    gvL->setRowStretch(2, 1);

    auto* right = new QVBoxLayout;
    gLcsGrpBox = framedGroup(topPanel, "Additional transform", gLcsFrame);
    right->addWidget(gLcsGrpBox);
    padGrpBox = titledGroupBox(topPanel, "Beyond vector-end");
    padCBox = dropDownList(padGrpBox, {"Color", "Reflect", "Repeat"});
    (new QVBoxLayout(padGrpBox))->addWidget(padCBox);
    right->addWidget(padGrpBox);
    previewBtn = captionedButton(topPanel, "Preview");
    helpBtn = new TvxHelpBtn(topPanel);
    closeDlgBtn = new TvxCloseDlgBtn(topPanel);
    right->addWidget(frameRowOf(topPanel, {previewBtn, helpBtn, closeDlgBtn}));
    right->addStretch();
    topL->addLayout(right);

    stopsGrpBox = titledGroupBox(this, "Vector colors (start...tip)");
    auto* stopsL = new QVBoxLayout(stopsGrpBox);
    alphaChkBox = captionedCheckBox(stopsGrpBox, "Edit opacity");
    stopCountCBox = new TvxDropDown(stopsGrpBox);
    revOrderBtn = captionedButton(stopsGrpBox, "Reverse order");
    stopsL->addWidget(frameRowOf(stopsGrpBox, {alphaChkBox, stopCountCBox, revOrderBtn}));
    stopsScrollBox = new QScrollArea(stopsGrpBox);
    stopsScrollBox->setFrameShape(QFrame::NoFrame);
    stopsScrollBox->setWidgetResizable(false);
    stopsHolder_ = new QWidget;
    stopsHolder_->setObjectName("stopsHolder");
    stopsScrollBox->setWidget(stopsHolder_);
    stopsL->addWidget(stopsScrollBox);
    stopsImg = new TvxImgPanel(stopsGrpBox);
    stopsImg->setObjectName("stopsImg");
    stopsImg->setFixedSize(444, 28);
    for (TvxButton* b : std::initializer_list<TvxButton*>{rgvResetBtn, previewBtn, closeDlgBtn, revOrderBtn})
        b->fitToText();
    stopsL->addWidget(stopsImg);
    main->addWidget(stopsGrpBox);

    // The strip is drawn into a bitmap of its own size, made with the form.
    stripBitmap_ = QImage(stopsImg->size(), QImage::Format_ARGB32);
    stripBitmap_.fill(Qt::white);
}

void TgradientDlg::setEvents() {
    TvxCloseDlg::setEvents();
    TvxSpacedBtn* const dirBtns[] = {LRBtn, TBBtn, LTRBBtn, RTLBBtn};
    for (int i = 0; i < 4; ++i) connect(dirBtns[i], &QAbstractButton::clicked, this, [this, i] { directionClicked(i); });
    connect(rgvResetBtn, &QAbstractButton::clicked, this, [this] { resetRadial(); });
    for (int i = 0; i < 4; ++i) frameOnValue(linearEds[i], [this, i](double v) { linearEdited(i, v); });
    TvxSpinEditFloat* const radialEds[] = {cxEd, cyEd, rEd, fxEd, fyEd};
    for (int i = 0; i < 5; ++i) frameOnValue(radialEds[i], [this, i](double v) { radialEdited(i, v); });
    gvImg->onPaint = [this](TvxCustomControl*, QPainter& p) { paintPreview(p); };
    gvImg->onMouseDownF = [this](TvxCustomControl*, Qt::MouseButton b, Qt::KeyboardModifiers, double x, double y) {
        if (b == Qt::LeftButton) mouseDown(x, y);
    };
    gvImg->onMouseMoveF = [this](TvxCustomControl*, Qt::KeyboardModifiers, double x, double y) { mouseMove(x, y); };
    gvImg->onMouseUpF = [this](TvxCustomControl*, Qt::MouseButton, Qt::KeyboardModifiers, double, double) { mouseUp(); };
    stopsImg->onPaint = [this](TvxCustomControl*, QPainter& p) { paintStrip(p); };
    connect(previewBtn, &QAbstractButton::clicked, this, [this] { previewClicked(); });
    padCBox->onIndexChosen = [this](TvxComboBox*, int i) { spreadChosen(i); };
    alphaChkBox->onCheckedChange = [this](TvxCheckBox*, bool) { rebuildStopRows(); };
    connect(revOrderBtn, &QAbstractButton::clicked, this, [this] { reverseClicked(); });
    stopCountCBox->onIndexChosen = [this](TvxComboBox*, int i) { stopCountChosen(i); };
    // A wheel turn over a closed drop-down scrolls the vector instead of changing the choice.
    padCBox->installEventFilter(this);
    stopCountCBox->installEventFilter(this);
}

TLinearGradient* TgradientDlg::linear() const { return dynamic_cast<TLinearGradient*>(gradient_); }
TradialGradient* TgradientDlg::radial() const { return dynamic_cast<TradialGradient*>(gradient_); }

void TgradientDlg::setup(TbaseGradient* gradient, bool canOpacity) {
    gradient_ = gradient;
    if (!gradient_) return;
    gradient_->inEditor = 1;
    const bool isLinear = linear() != nullptr;
    setWindowTitle(isLinear ? "Linear Gradient" : "Radial Gradient");
    if (gradient_->autoDirection) gvGrpBox->setTitle("Vector (auto direction)");
    const int glyphs[] = {25388, 25389, 25390, 25391};
    TvxSpacedBtn* const dirBtns[] = {LRBtn, TBBtn, LTRBBtn, RTLBBtn};
    for (int i = 0; i < 4; ++i) {
        dirBtns[i]->setVisible(isLinear);
        if (isLinear) {
            dirBtns[i]->setGlyphFromResource(glyphs[i], 1);
            dirBtns[i]->setFixedSize(30, 30);
        }
    }
    rgvResetBtn->setVisible(!isLinear);
    for (TvxSpinEditFloat* ed : linearEds) ed->setVisible(isLinear);
    for (int i = 0; i < 4; ++i)
        if (auto* lbl = gvGrpBox->findChild<QWidget*>(QString("linearLbl%1").arg(i))) lbl->setVisible(isLinear);
    for (TvxSpinEditFloat* ed : {cxEd, cyEd, rEd, fxEd, fyEd}) ed->setVisible(!isLinear);
    for (const char* name : {"circleLbl", "focusLbl"})
        if (auto* lbl = gvGrpBox->findChild<QWidget*>(name)) lbl->setVisible(!isLinear);
    showValues();
    gvImg->update();
    gLcsFrame->setTarget(gradient_);
    gLcsFrame->notifyHost = 1;
    gLcsFrame->onChange = [this] {
        refreshVector();
        applyChange();
    };
    if (!isLinear) padGrpBox->setTitle("Beyond circle");
    padCBox->setCurrentIndex(gradient_->spread <= spreadRepeat ? gradient_->spread : -1);
    filling_ = true;
    stopCountCBox->clear();
    const int count = int(gradient_->stops.size());
    for (int n = 2; n <= std::max(30, count); ++n) stopCountCBox->addItem(QString::number(n) + " colors");
    stopCountCBox->setCurrentIndex(count - 2);
    alphaChkBox->setVisible(canOpacity);
    alphaChkBox->setCheckedSilently(canOpacity && gradient_->hasTranslucentStop());
    filling_ = false;
    rebuildStopRows();
    drawStrip();
    helpBtn->setHelp(windowTitle(), 122);
    // The vector's group shows whole when the dialog opens; the dialog grows to take it in.
    for (QLayout* l : findChildren<QLayout*>()) l->activate();
    gvScrollBox->setMinimumSize(gvGrpBox->sizeHint());
    resize(sizeHint().expandedTo(size()));
}

void TgradientDlg::applyChange() {
    if (onChange)
        onChange(this);
    else
        repaintCurrentView();
}

void TgradientDlg::done(int result) {
    if (!closed_) {
        closed_ = true;
        if (gradient_) gradient_->inEditor = 0;
    }
    TvxDlg::done(result);
}

bool TgradientDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* box = qobject_cast<QComboBox*>(watched);
        if (box && !(box->view() && box->view()->isVisible())) {
            gvScrollBox->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return TvxDlg::eventFilter(watched, event);
}

// ---- units and pixels

QPointF TgradientDlg::toPixel(double ux, double uy) const {
    const double w = gvImg->width() - 2 * margin, h = gvImg->height() - 2 * margin;
    return {std::round(w * ux) + margin, std::round(h * uy) + margin};
}

void TgradientDlg::toUnits(const QPointF& px, double& ux, double& uy, bool clamp) const {
    const double w = gvImg->width() - 2 * margin, h = gvImg->height() - 2 * margin;
    ux = w > 0 ? (px.x() - margin) / w : 0;
    uy = h > 0 ? (px.y() - margin) / h : 0;
    if (clamp) {
        ux = std::clamp(ux, 0.0, 1.0);
        uy = std::clamp(uy, 0.0, 1.0);
    }
}

// ---- values

void TgradientDlg::showValues() {
    if (!gradient_) return;
    filling_ = true;
    if (TLinearGradient* g = linear()) {
        linearEds[0]->setValue(g->x1 * 100);
        linearEds[1]->setValue((1 - g->y1) * 100);
        linearEds[2]->setValue(g->x2 * 100);
        linearEds[3]->setValue((1 - g->y2) * 100);
    } else if (TradialGradient* g = radial()) {
        cxEd->setValue(g->cx * 100);
        cyEd->setValue((1 - g->cy) * 100);
        rEd->setValue(g->r * 100);
        fxEd->setValue(g->fx * 100);
        fyEd->setValue((1 - g->fy) * 100);
    }
    filling_ = false;
}

void TgradientDlg::refreshVector() {
    gvImg->update();
    showValues();
}

void TgradientDlg::linearEdited(int field, double value) {
    TLinearGradient* g = linear();
    if (filling_ || !g) return;
    const double u = value / 100;
    switch (field) {
        case 0: g->x1 = u; break;
        case 1: g->y1 = 1 - u; break;
        case 2: g->x2 = u; break;
        case 3: g->y2 = 1 - u; break;
        default: return;
    }
    gvImg->update();
    applyChange();
}

void TgradientDlg::radialEdited(int field, double value) {
    TradialGradient* g = radial();
    if (filling_ || !g) return;
    const double u = value / 100;
    switch (field) {
        case 0: g->setCentreKeepOffset({u, g->cy}); break;
        case 1: g->setCentreKeepOffset({g->cx, 1 - u}); break;
        case 2: g->setRadius(u); break;
        case 3: g->setFocus({u, g->fy}); break;
        case 4: g->setFocus({g->fx, 1 - u}); break;
        default: return;
    }
    // The focus stays inside the circle, which may have moved it.
    showValues();
    gvImg->update();
    applyChange();
}

void TgradientDlg::directionClicked(int direction) {
    TLinearGradient* g = linear();
    if (!g) return;
    static constexpr double vectors[4][4] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    const double* v = vectors[std::clamp(direction, 0, 3)];
    g->setStart({v[0], v[1]});
    g->setEnd({v[2], v[3]});
    refreshVector();
    applyChange();
}

void TgradientDlg::resetRadial() {
    TradialGradient* g = radial();
    if (!g) return;
    g->setDefaultGeometry();
    refreshVector();
    applyChange();
}

void TgradientDlg::reverseClicked() {
    if (!gradient_) return;
    gradient_->reverseStops();
    rebuildStopRows();
    gvImg->update();
    drawStrip();
    applyChange();
}

void TgradientDlg::spreadChosen(int index) {
    if (!gradient_ || index < 0) return;
    gradient_->spread = uint8_t(index);
    applyChange();
}

void TgradientDlg::previewClicked() {
    if (!gradient_) return;
    // While the editing flag is off, an automatic direction follows the object again.
    gradient_->inEditor = 0;
    try {
        applyChange();
    } catch (...) {
        gradient_->inEditor = 1;
        throw;
    }
    gradient_->inEditor = 1;
    if (gradient_->autoDirection) refreshVector();
}

// ---- the preview

void TgradientDlg::paintVector(QPainter& p, const QPointF& from, const QPointF& to) {
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = len > 0 ? d / len : QPointF(1, 0);
    const QPointF n(-u.y(), u.x());
    const Tcolor32 first = gradient_->stops.empty() ? 0xFF000000 : gradient_->stops.front().color;
    const Tcolor32 last = gradient_->stops.empty() ? 0xFF000000 : gradient_->stops.back().color;
    // A stroke across each end in its stop's colour.
    p.setPen(QPen(gradientQColor(opaque(first)), 2));
    p.drawLine(from - 5 * n, from + 5 * n);
    p.setPen(QPen(gradientQColor(opaque(last)), 2));
    p.drawLine(to - 5 * n, to + 5 * n);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(from, to);
    // The arrowhead at the tip: 4 long, 8 wide.
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - 4 * u + 4 * n);
    head.lineTo(to - 4 * u - 4 * n);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
}

void TgradientDlg::paintPreview(QPainter& p) {
    const int w = gvImg->width(), h = gvImg->height();
    p.fillRect(QRect(0, 0, w, h), Qt::white);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    p.drawPolygon(QPolygon({QPoint(margin, margin), QPoint(w - margin, margin), QPoint(w - margin, h - margin),
                            QPoint(margin, h - margin)}));
    if (!gradient_) return;
    p.setRenderHint(QPainter::Antialiasing);
    if (TLinearGradient* g = linear()) {
        paintVector(p, toPixel(g->x1, g->y1), toPixel(g->x2, g->y2));
    } else if (TradialGradient* g = radial()) {
        const QPointF c = toPixel(g->cx, g->cy);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, g->r * (w - 2 * margin), g->r * (h - 2 * margin));
        const TcoP handle = g->focusHandle();
        paintVector(p, toPixel(g->fx, g->fy), toPixel(handle.x, handle.y));
    }
}

// ---- dragging

double TgradientDlg::snapTo(double target, double value, uint8_t& counter, uint8_t counterAtEventStart, bool& snapped) {
    // A snapped coordinate holds for seven more moves (counter 14 down to 7), is then free for six
    // (6 down to 1) so that the pointer can pull away, and may snap again at 0. The counter counts
    // once per mouse event, however many edges the event tries.
    if (target != value && counter != 0 && counter == counterAtEventStart) --counter;
    snapped = std::fabs(target - value) <= 3 && (counter == 0 || counter >= 7);
    if (!snapped) return 0;
    if (counter == 0) counter = 14;
    return target - value;
}

void TgradientDlg::mouseDown(double x, double y) {
    if (!gradient_) return;
    const QPointF p(x, y);
    dragAnchor_ = p;
    if (TLinearGradient* g = linear()) {
        const QPointF s = toPixel(g->x1, g->y1), t = toPixel(g->x2, g->y2);
        if (gradientNearPoint(p, s))
            dragMode_ = dragStart;
        else if (gradientNearPoint(p, t))
            dragMode_ = dragTip;
        else if (gradientDistanceToSegment(p, s, t) <= gradientLineReach)
            dragMode_ = dragMove;
        else
            dragMode_ = dragNone;
    } else if (TradialGradient* g = radial()) {
        snapCounterX_ = snapCounterY_ = 0;
        const TcoP hu = g->focusHandle();
        const QPointF f = toPixel(g->fx, g->fy), handle = toPixel(hu.x, hu.y), c = toPixel(g->cx, g->cy);
        const double rx = std::max(g->r * (gvImg->width() - 2 * margin), 1.0);
        const double ry = std::max(g->r * (gvImg->height() - 2 * margin), 1.0);
        // The distance from the circle's outline, measured along the ray from the centre.
        const double dx = (x - c.x()) / rx, dy = (y - c.y()) / ry;
        const double rho = std::hypot(dx, dy);
        const double fromCircle = std::fabs(rho - 1) * std::min(rx, ry);
        if (gradientNearPoint(p, f))
            dragMode_ = dragFocus;
        else if (gradientNearPoint(p, handle))
            dragMode_ = dragRadius;
        else if (gradientDistanceToSegment(p, f, handle) <= gradientLineReach)
            dragMode_ = dragCentreByLine;
        else if (fromCircle <= gradientCircleReach)
            dragMode_ = dragCentreByCircle;
        else
            dragMode_ = dragRadialNone;
    }
}

void TgradientDlg::mouseMove(double x, double y) {
    if (!gradient_ || dragMode_ == dragNone || dragMode_ == dragRadialNone) return;
    const QPointF mouse(x, y);
    const uint8_t startX = snapCounterX_, startY = snapCounterY_;
    bool snapped = false;
    const QPointF topLeft = toPixel(0, 0), bottomRight = toPixel(1, 1);
    if (TLinearGradient* g = linear()) {
        if (dragMode_ == dragStart || dragMode_ == dragTip) {
            const QPointF other = dragMode_ == dragStart ? toPixel(g->x2, g->y2) : toPixel(g->x1, g->y1);
            QPointF p = mouse;
            // Within 5 pixels of the other end's x (y) the vector turns exactly vertical (horizontal).
            if (std::fabs(p.x() - other.x()) <= gradientAlignReach) p.setX(other.x());
            if (std::fabs(p.y() - other.y()) <= gradientAlignReach) p.setY(other.y());
            double cx = snapTo(topLeft.x(), p.x(), snapCounterX_, startX, snapped);
            if (!snapped) cx = snapTo(bottomRight.x(), p.x(), snapCounterX_, startX, snapped);
            double cy = snapTo(topLeft.y(), p.y(), snapCounterY_, startY, snapped);
            if (!snapped) cy = snapTo(bottomRight.y(), p.y(), snapCounterY_, startY, snapped);
            p += QPointF(cx, cy);
            double ux = 0, uy = 0;
            toUnits(p, ux, uy);
            if (dragMode_ == dragStart)
                g->setStart({ux, uy});
            else
                g->setEnd({ux, uy});
        } else if (dragMode_ == dragMove) {
            const QPointF d = mouse - dragAnchor_;
            const double w = gvImg->width() - 2 * margin, h = gvImg->height() - 2 * margin;
            QPointF s(g->x1 * w + margin + d.x(), g->y1 * h + margin + d.y());
            QPointF t(g->x2 * w + margin + d.x(), g->y2 * h + margin + d.y());
            // The first end that comes near an edge snaps; both ends take its correction.
            double cx = 0, cy = 0;
            for (const auto& [target, value] : {std::pair{topLeft.x(), s.x()}, std::pair{topLeft.x(), t.x()},
                                                std::pair{bottomRight.x(), s.x()}, std::pair{bottomRight.x(), t.x()}}) {
                cx = snapTo(target, value, snapCounterX_, startX, snapped);
                if (snapped) break;
            }
            for (const auto& [target, value] : {std::pair{topLeft.y(), s.y()}, std::pair{topLeft.y(), t.y()},
                                                std::pair{bottomRight.y(), s.y()}, std::pair{bottomRight.y(), t.y()}}) {
                cy = snapTo(target, value, snapCounterY_, startY, snapped);
                if (snapped) break;
            }
            s += QPointF(cx, cy);
            t += QPointF(cx, cy);
            double ux = 0, uy = 0;
            toUnits(s, ux, uy);
            g->setStart({ux, uy});
            toUnits(t, ux, uy);
            g->setEnd({ux, uy});
            dragAnchor_ = mouse;
        }
    } else if (TradialGradient* g = radial()) {
        if (dragMode_ == dragFocus) {
            const QPointF c = toPixel(g->cx, g->cy);
            QPointF p = mouse;
            if (std::fabs(p.x() - c.x()) <= gradientAlignReach) p.setX(c.x());
            if (std::fabs(p.y() - c.y()) <= gradientAlignReach) p.setY(c.y());
            double ux = 0, uy = 0;
            toUnits(p, ux, uy);
            g->setFocus({ux, uy});
        } else if (dragMode_ == dragRadius) {
            double ux = 0, uy = 0;
            toUnits(mouse, ux, uy);
            g->setRadiusTo({ux, uy});
        } else {
            const QPointF d = mouse - dragAnchor_;
            const double w = gvImg->width() - 2 * margin, h = gvImg->height() - 2 * margin;
            QPointF c(g->cx * w + margin + d.x(), g->cy * h + margin + d.y());
            static constexpr double targets[5][2] = {{0.5, 0.5}, {0, 0}, {0, 1}, {1, 0}, {1, 1}};
            for (const auto& t : targets) {
                const QPointF tp = toPixel(t[0], t[1]);
                bool sx = false, sy = false;
                const double cx = snapTo(tp.x(), c.x(), snapCounterX_, startX, sx);
                const double cy = snapTo(tp.y(), c.y(), snapCounterY_, startY, sy);
                if (sx && sy) {
                    c += QPointF(cx, cy);
                    break;
                }
            }
            double ux = 0, uy = 0;
            toUnits(c, ux, uy);
            g->setCentreKeepOffset({ux, uy});
            dragAnchor_ = mouse;
        }
    }
    refreshVector();
}

void TgradientDlg::mouseUp() {
    const bool dragging = dragMode_ != dragNone && dragMode_ != dragRadialNone;
    dragMode_ = linear() ? dragNone : dragRadialNone;
    if (dragging) applyChange();
}

// ---- stops

void TgradientDlg::rebuildStopRows() {
    if (!gradient_) return;
    const size_t n = gradient_->stops.size();
    const double u = stopCountCBox->sizeHint().height() * 1.3, b = u * 1.5;
    while (stopRows_.size() > n) {
        TstopControls& r = stopRows_.back();
        delete r.colorBtn;
        delete r.alphaEd;
        delete r.offsetEd;
        stopRows_.pop_back();
    }
    while (stopRows_.size() < n) {
        const int index = int(stopRows_.size());
        const int left = int(std::lround(20 + index * b * 1.4));
        TstopControls r;
        r.colorBtn = new TvxColorBtn(stopsHolder_);
        r.colorBtn->setGeometry(left, 3, int(std::lround(b)), int(std::lround(b * 0.7)));
        r.alphaEd = new TvxCAlphaEd(stopsHolder_);
        r.alphaEd->rules.MinValue = 0;
        r.alphaEd->rules.MaxValue = 255;
        r.alphaEd->rules.Increment = 1;
        r.alphaEd->setGeometry(left, r.colorBtn->geometry().bottom() + 1 + 4, int(std::lround(b)),
                               r.alphaEd->sizeHint().height());
        r.offsetEd = frameFloatEdit(stopsHolder_, 0, 100, 0.5);
        for (QWidget* w : {static_cast<QWidget*>(r.colorBtn), static_cast<QWidget*>(r.alphaEd),
                           static_cast<QWidget*>(r.offsetEd)})
            w->setProperty("stop", index);
        if (auto* cb = r.colorBtn->user1()) cb->onColorChange = [this, index](bool changed) { stopColorChosen(index, changed); };
        QObject::connect(r.alphaEd, &QLineEdit::textEdited, this, [this, index](const QString&) {
            stopAlphaEdited(index, stopRows_[size_t(index)].alphaEd->Value(), true);
        });
        r.alphaEd->onAccept = [this, index](TvxSpinEdit&) {
            stopAlphaEdited(index, stopRows_[size_t(index)].alphaEd->Value(), false);
        };
        r.alphaEd->onValue = [this, index](TvxSpinEditInteger&, int64_t v) { stopAlphaEdited(index, int(v), false); };
        QObject::connect(r.offsetEd, &QLineEdit::textEdited, this, [this, index](const QString&) {
            stopOffsetEdited(index, double(stopRows_[size_t(index)].offsetEd->Value()), true);
        });
        frameOnValue(r.offsetEd, [this, index](double v) { stopOffsetEdited(index, v, false); });
        stopRows_.push_back(r);
    }
    const bool withAlpha = alphaChkBox->isChecked() && !alphaChkBox->isHidden();
    filling_ = true;
    int right = 0, bottom = 0;
    for (size_t i = 0; i < n; ++i) {
        TstopControls& r = stopRows_[i];
        r.colorBtn->show();
        r.alphaEd->setVisible(withAlpha);
        const QRect above = withAlpha ? r.alphaEd->geometry() : r.colorBtn->geometry();
        r.offsetEd->setGeometry(r.colorBtn->x(), above.bottom() + 1 + 4, r.colorBtn->width(), r.offsetEd->sizeHint().height());
        r.offsetEd->show();
        r.offsetEd->setEnabled(i > 0 && i + 1 < n);
        frameShowColor(r.colorBtn, gradient_->stops[i].color, false);
        r.alphaEd->setValue(alphaOf(gradient_->stops[i].color));
        r.offsetEd->setValue(gradient_->stops[i].offset * 100);
        right = std::max(right, r.colorBtn->geometry().right() + 1);
        bottom = std::max(bottom, r.offsetEd->geometry().bottom() + 1);
    }
    filling_ = false;
    stopsHolder_->resize(right + 10, bottom + 3);
    stopsScrollBox->setMinimumHeight(bottom + 3 + stopsScrollBox->horizontalScrollBar()->sizeHint().height());
}

void TgradientDlg::refreshStopEdits(int from, int to) {
    filling_ = true;
    for (int i = std::max(from, 0); i <= to && size_t(i) < stopRows_.size(); ++i)
        stopRows_[size_t(i)].offsetEd->setValue(gradient_->stops[size_t(i)].offset * 100);
    filling_ = false;
}

void TgradientDlg::stopColorChosen(int index, bool changed) {
    if (!gradient_ || !changed || size_t(index) >= stopRows_.size()) return;
    gradient_->setStopRgb(index, frameColorOf(stopRows_[size_t(index)].colorBtn));
    gvImg->update();
    drawStrip();
    applyChange();
}

void TgradientDlg::stopAlphaEdited(int index, int value, bool byText) {
    if (!gradient_ || filling_) return;
    gradient_->setStopAlpha(index, uint8_t(std::clamp(value, 0, 255)));
    drawStrip();
    if (!byText) applyChange();
}

void TgradientDlg::stopOffsetEdited(int index, double percent, bool byText) {
    if (!gradient_ || filling_ || size_t(index) >= gradient_->stops.size()) return;
    if (byText) {
        // Clamped between the neighbours while typing.
        gradient_->moveStop(index, percent / 100, false);
    } else {
        // Taken: the following stops that lie before it move up to it.
        std::vector<double> before;
        for (const TgradientStop& s : gradient_->stops) before.push_back(s.offset);
        gradient_->moveStop(index, percent / 100, true);
        int last = index;
        while (size_t(last + 1) < gradient_->stops.size() && gradient_->stops[size_t(last + 1)].offset != before[size_t(last + 1)])
            ++last;
        refreshStopEdits(index, last);
        applyChange();
    }
    drawStrip();
}

void TgradientDlg::stopCountChosen(int index) {
    if (!gradient_ || index < 0 || filling_) return;
    if (int(gradient_->stops.size()) != index + 2) gradient_->setStopCount(index + 2);
    rebuildStopRows();
    gvImg->update();
    drawStrip();
    applyChange();
}

// ---- the strip of the stops

void TgradientDlg::drawStrip() {
    const int w = stripBitmap_.width(), h = stripBitmap_.height();
    stripBitmap_.fill(Qt::white);
    if (gradient_ && w > 0) {
        auto column = [&](int x, Tcolor32 c) {
            if (x < 0 || x >= w) return;
            for (int y = 0; y < h; ++y) {
                // Rows 3 and 4 are black behind the colours, so that transparency shows.
                const Tcolor32 back = y == 3 || y == 4 ? 0xFF000000u : 0xFFFFFFFFu;
                stripBitmap_.setPixel(x, y, gradientOver(c, back));
            }
        };
        const TgradientStops& stops = gradient_->stops;
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            const int x0 = int(std::lround((w - 1) * stops[i].offset));
            const int x1 = int(std::lround((w - 1) * stops[i + 1].offset));
            if (x1 - x0 < 1) {
                column(x0, stops[i + 1].color);
                continue;
            }
            for (int x = x0; x <= x1; ++x)
                column(x, gradientBlend(stops[i].color, stops[i + 1].color, gradientMulDiv(255, x - x0, x1 - x0)));
        }
    }
    stopsImg->update();
}

void TgradientDlg::paintStrip(QPainter& p) {
    p.fillRect(stopsImg->rect(), palette().color(QPalette::Window));
    p.drawImage(0, 0, stripBitmap_);
}

}  // namespace trevix
