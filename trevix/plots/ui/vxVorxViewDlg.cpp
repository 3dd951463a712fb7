#include "trevix/plots/ui/vxVorxViewDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <exception>

#include "trevix/charts/vxChart3D.h"
#include "trevix/plots/ui/vxVorxExportDlg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/vorxcall/vxVorxCall.h"

namespace trevix {

namespace {

// The shift state as the drawing module takes it: shift 1, alt 2, ctrl 4, then the left, right
// and middle buttons 8, 16, 32.
int32_t shiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    int32_t s = 0;
    if (keys & Qt::ShiftModifier) s |= 1;
    if (keys & Qt::AltModifier) s |= 2;
    if (keys & Qt::ControlModifier) s |= 4;
    if (buttons & Qt::LeftButton) s |= 8;
    if (buttons & Qt::RightButton) s |= 16;
    if (buttons & Qt::MiddleButton) s |= 32;
    return s;
}

// The module's buttons: left 0, middle 1, right 2; anything else it ignores.
uint8_t moduleButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::MiddleButton: return 1;
    case Qt::RightButton: return 2;
    default: return 0xFF;
    }
}

// The module's key codes: the virtual-key codes of Shift, Ctrl and Alt, letters and digits as
// their upper-case characters.
uint16_t moduleKeyOf(int key) {
    switch (key) {
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return uint16_t(key);
    return 0;
}

}  // namespace

// ---- the picture area ----------------------------------------------------------------------------

TvorxPanel::TvorxPanel(TvorxViewDlg& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("drPanel"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TvorxPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    owner_.paintPanel(painter);
}

void TvorxPanel::resizeEvent(QResizeEvent*) { owner_.layoutView(false); }
void TvorxPanel::enterEvent(QEnterEvent*) { owner_.mouseInside = true; }
void TvorxPanel::leaveEvent(QEvent*) { owner_.mouseInside = false; }
void TvorxPanel::mousePressEvent(QMouseEvent* event) { owner_.panelMouse(TvorxMouse::down, event); }
void TvorxPanel::mouseReleaseEvent(QMouseEvent* event) { owner_.panelMouse(TvorxMouse::up, event); }
void TvorxPanel::mouseMoveEvent(QMouseEvent* event) { owner_.panelMouse(TvorxMouse::move, event); }
void TvorxPanel::wheelEvent(QWheelEvent* event) { owner_.panelWheel(event); }
void TvorxPanel::keyPressEvent(QKeyEvent* event) { owner_.panelKey(true, event); }
void TvorxPanel::keyReleaseEvent(QKeyEvent* event) { owner_.panelKey(false, event); }

// ---- the dialog ------------------------------------------------------------------------------------

TvorxViewDlg::TvorxViewDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("vorxViewDlg"));
    setWindowTitle(QStringLiteral("3d Model"));
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    resize(558, 423);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    drPanel = new TvorxPanel(*this, this);
    rows->addWidget(drPanel, 1);
    toolsPanel = named<QWidget>(this, "toolsPanel");
    toolsPanel->setFixedHeight(160);
    rows->addWidget(toolsPanel);
    auto* tools = new QHBoxLayout(toolsPanel);

    auto group = [&](TvxGroupBox*& box, const char* name, const char* caption) {
        box = new TvxGroupBox(toolsPanel);
        box->setObjectName(QString::fromLatin1(name));
        box->setTitle(QString::fromLatin1(caption));
        new QGridLayout(box);
        tools->addWidget(box);
    };
    group(rotateGrpBox, "rotateGrpBox", "Rotate");
    auto rotate = [this](double angle) {
        return [this, angle] { vorxGuarded([&] { offWnd_rotateAroundUpVector(wnd, angle); }); };
    };
    auto eye = [this](uint8_t axis, double angle) {
        return [this, axis, angle] { vorxGuarded([&] { offWnd_rotateAroundEyeAxis(wnd, axis, angle); }); };
    };
    auto world = [this](uint8_t axis, double angle) {
        return [this, axis, angle] { vorxGuarded([&] { offWnd_rotateAroundWorldAxis(wnd, axis, angle); }); };
    };
    const double a = rotateStep;
    rotLeftBtn = addToolButton(rotateGrpBox, "rotLeftBtn", "Left", rotate(-a));
    rotUpBtn = addToolButton(rotateGrpBox, "rotUpBtn", "Up", eye(0, -a));
    rotRightBtn = addToolButton(rotateGrpBox, "rotRightBtn", "Right", rotate(a));
    rotDownBtn = addToolButton(rotateGrpBox, "rotDownBtn", "Down", eye(0, a));
    rotCcwBtn = addToolButton(rotateGrpBox, "rotCcwBtn", "Ccw", eye(2, a));
    rotCwBtn = addToolButton(rotateGrpBox, "rotCwBtn", "Cw", eye(2, -a));
    zRotMinusBtn = addToolButton(rotateGrpBox, "zRotMinusBtn", "z-", world(2, -a));
    zRotPlusBtn = addToolButton(rotateGrpBox, "zRotPlusBtn", "z+", world(2, a));
    yRotMinusBtn = addToolButton(rotateGrpBox, "yRotMinusBtn", "y-", world(1, -a));
    yRotPlusBtn = addToolButton(rotateGrpBox, "yRotPlusBtn", "y+", world(1, a));
    xRotMinusBtn = addToolButton(rotateGrpBox, "xRotMinusBtn", "x-", world(0, -a));
    xRotPlusBtn = addToolButton(rotateGrpBox, "xRotPlusBtn", "x+", world(0, a));

    group(zoomGrpBox, "zoomGrpBox", "Zoom");
    auto zoom = [this](double amount) {
        return [this, amount] { vorxGuarded([&] { offWnd_camera_zoom(wnd, amount); }); };
    };
    auto fov = [this](double factor) {
        return [this, factor] { vorxGuarded([&] { offWnd_camera_fovScale(wnd, factor); }); };
    };
    distMinusBtn = addToolButton(zoomGrpBox, "distMinusBtn", "dist-", zoom(0.1));
    distPlusBtn = addToolButton(zoomGrpBox, "distPlusBtn", "dist+", zoom(-0.1));
    fovMinusBtn = addToolButton(zoomGrpBox, "fovMinusBtn", "fov-", fov(0.9));
    fovPlusBtn = addToolButton(zoomGrpBox, "fovPlusBtn", "fov+", fov(1.1));

    group(moveGrpBox, "moveGrpBox", "Move");
    auto move = [this](uint8_t axis, double amount) {
        return [this, axis, amount] { vorxGuarded([&] { offWnd_camera_move(wnd, axis, amount); }); };
    };
    moveLeftBtn = addToolButton(moveGrpBox, "moveLeftBtn", "Left", move(0, -1.0 / 30));
    moveRightBtn = addToolButton(moveGrpBox, "moveRightBtn", "Right", move(0, 1.0 / 30));
    moveUpBtn = addToolButton(moveGrpBox, "moveUpBtn", "Up", move(1, 1.0 / 30));
    moveDownBtn = addToolButton(moveGrpBox, "moveDownBtn", "Down", move(1, -1.0 / 30));

    auto* right = new QVBoxLayout;
    tools->addLayout(right);
    imgRatioGrpBox = named<TvxGroupBox>(toolsPanel, "imgRatioGrpBox");
    imgRatioGrpBox->setTitle(QStringLiteral("Side ratio"));
    new QGridLayout(imgRatioGrpBox);
    right->addWidget(imgRatioGrpBox);
    imgRatioMinusBtn = addToolButton(imgRatioGrpBox, "imgRatioMinusBtn", "w-", [this] { setup.aspect /= 1.02; });
    imgRatioPlusBtn = addToolButton(imgRatioGrpBox, "imgRatioPlusBtn", "w+", [this] { setup.aspect *= 1.02; });
    auto* commands = new QGridLayout;
    right->addLayout(commands);
    resetBtn = namedButton(toolsPanel, "resetBtn", "Reset");
    exportBtn = namedButton(toolsPanel, "exportBtn", "Export");
    OkDlgBtn = named<TvxOkDlgBtn>(toolsPanel, "OkDlgBtn");
    CancelDlgBtn = named<TvxCancelDlgBtn>(toolsPanel, "CancelDlgBtn");
    commands->addWidget(resetBtn, 0, 0);
    commands->addWidget(exportBtn, 0, 1);
    commands->addWidget(OkDlgBtn, 1, 0);
    commands->addWidget(CancelDlgBtn, 1, 1);
    right->addStretch();

    multiClicker = named<QTimer>(this, "multiClicker");
    loaded();
    initDlg();
}

TvorxViewDlg::~TvorxViewDlg() {
    if (wnd) vorxGuarded([this] { offWnd_destroy(wnd); });
}

TvxSpacedBtn* TvorxViewDlg::addToolButton(QWidget* box, const char* name, const char* caption,
                                          std::function<void()> action) {
    auto* b = new TvxSpacedBtn(box);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(caption));
    auto* grid = static_cast<QGridLayout*>(box->layout());
    const int n = grid->count(), columns = box == rotateGrpBox ? 4 : 2;
    grid->addWidget(b, n / columns, n % columns);
    actions_[b] = std::move(action);
    return b;
}

void TvorxViewDlg::initDlg() {
    TvxDlg::initDlg();
    heldButton = nullptr;
    multiClicker->setInterval(repeatInterval);
    multiClicker->stop();
    setupGlesFolders();
    wnd = vorxDlgOffWndCreate(0);
    setup = TchViewCallbacks{};
    setup.aspect = 0;
}

void TvorxViewDlg::setEvents() {
    TvxDlg::setEvents();
    connect(multiClicker, &QTimer::timeout, this, [this] { repeatTick(); });
    for (auto& [button, action] : actions_) {
        (void)action;
        TvxSpacedBtn* b = button;
        connect(b, &QAbstractButton::clicked, this, [this, b] { toolClicked(b); });
        b->installEventFilter(this);
    }
    connect(resetBtn, &QAbstractButton::clicked, this, [this] {
        vorxGuarded([this] { offWnd_camera_reset(wnd); });
        drPanel->update();
    });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { exportView(); });
}

void TvorxViewDlg::layoutView(bool withPrepare) {
    const int w = drPanel->width(), h = drPanel->height();
    const double r = setup.aspect;
    if (w <= 0 || h <= 0 || !(r > 0) || !std::isfinite(r)) {
        exportWidth = exportHeight = 0;
    } else if (r > double(w) / h) {
        exportWidth = w;
        exportHeight = int32_t(std::lround(w / r));
    } else {
        exportHeight = h;
        exportWidth = int32_t(std::lround(h * r));
    }
    if (withPrepare && setup.viewResized) setup.viewResized(reinterpret_cast<uintptr_t>(wnd), exportWidth, exportHeight);
    // A panel without area has no picture to open the window for; the next size opens it.
    if (wnd && exportWidth > 0 && exportHeight > 0) {
        const int32_t opened = vorxGuarded([this] { return offWnd_openForExport(wnd, exportWidth, exportHeight); });
        if (opened != 0) {
            vorxGuarded([this] { offWnd_destroy(wnd); });
            wnd = nullptr;
        }
    }
    drPanel->update();
}

QRect TvorxViewDlg::pictureRect() const {
    return {(drPanel->width() - exportWidth) / 2, (drPanel->height() - exportHeight) / 2, exportWidth, exportHeight};
}

void TvorxViewDlg::paintPanel(QPainter& painter) {
    const int w = drPanel->width(), h = drPanel->height();
    if (!wnd || !setup.viewPaint || w < 1 || h < 1) {
        painter.fillRect(drPanel->rect(), drPanel->palette().color(drPanel->backgroundRole()));
        return;
    }
    if (picture_.width() != w || picture_.height() != h) picture_ = QImage(w, h, QImage::Format_ARGB32);
    try {
        // The chart places the picture in the whole area, with its frame and the box labels.
        setup.viewPaint(reinterpret_cast<uintptr_t>(wnd), TvorxPictureRef{picture_.bits(), w, h, int32_t(picture_.bytesPerLine())},
                        w, h, setup.aspect);
    } catch (const std::exception&) {
        picture_.fill(drPanel->palette().color(drPanel->backgroundRole()));
    }
    painter.drawImage(0, 0, picture_);
}

void TvorxViewDlg::mouseToModule(TvorxMouse kind, uint8_t button, int32_t shift, int32_t x, int32_t y, int32_t delta) {
    if (!wnd) return;
    vorxGuarded([&] {
        switch (kind) {
        case TvorxMouse::down: dlgOffWnd_onMouseDown(wnd, button, shift, x, y); break;
        case TvorxMouse::up: dlgOffWnd_onMouseUp(wnd, button, shift, x, y); break;
        case TvorxMouse::move: dlgOffWnd_onMouseMove(wnd, shift, x, y); break;
        case TvorxMouse::wheel: dlgOffWnd_onMouseWheel(wnd, shift, delta, x, y); break;
        }
    });
}

void TvorxViewDlg::panelMouse(TvorxMouse kind, QMouseEvent* event) {
    const QPoint p = event->position().toPoint() - pictureRect().topLeft();
    const int32_t shift = shiftStateOf(event->modifiers(), event->buttons());
    if (kind == TvorxMouse::down && !mouseInside) drPanel->setFocus(Qt::MouseFocusReason);
    mouseToModule(kind, moduleButtonOf(event->button()), shift, p.x(), p.y(), 0);
    if (kind == TvorxMouse::up || shift != 0) drPanel->update();
}

void TvorxViewDlg::panelWheel(QWheelEvent* event) {
    const QPoint p = event->position().toPoint() - pictureRect().topLeft();
    mouseToModule(TvorxMouse::wheel, 0, shiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y(),
                  event->angleDelta().y());
    drPanel->update();
}

void TvorxViewDlg::panelKey(bool down, QKeyEvent* event) {
    if (!wnd) return;
    const uint16_t key = moduleKeyOf(event->key());
    const int32_t shift = shiftStateOf(event->modifiers(), Qt::NoButton);
    vorxGuarded([&] {
        if (down)
            dlgOffWnd_onKeyDown(wnd, &key, shift);
        else
            dlgOffWnd_onKeyUp(wnd, &key, shift);
    });
}

bool TvorxViewDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<TvxSpacedBtn*>(watched);
    if (b && actions_.count(b) && b->isEnabled()) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            !heldButton) {
            heldButton = b;
            repeatCount = 0;
            repeatFired = false;
            multiClicker->start();
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            stopRepeating();
            // Released off the button, no click follows to end the hold.
            if (!b->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) repeatCount = 0;
        }
    }
    return TvxDlg::eventFilter(watched, event);
}

void TvorxViewDlg::stopRepeating() {
    heldButton = nullptr;
    multiClicker->stop();
}

void TvorxViewDlg::repeatTick() {
    if (!heldButton) return;
    auto* b = static_cast<TvxSpacedBtn*>(heldButton);
    ++repeatCount;
    repeatFired = true;
    try {
        toolClicked(b);
    } catch (const std::exception&) {
        stopRepeating();
    }
    repeatFired = false;
}

void TvorxViewDlg::toolClicked(TvxSpacedBtn* button) {
    if (repeatCount != 0 && !repeatFired) {
        // The click of the release that ends a hold; a later plain click acts again.
        repeatCount = 0;
        return;
    }
    const auto it = actions_.find(button);
    if (it == actions_.end()) return;
    it->second();
    if (button == imgRatioMinusBtn || button == imgRatioPlusBtn)
        layoutView(false);
    else
        drPanel->update();
}

void TvorxViewDlg::exportView() {
    const vorxHandle lent = wnd;
    wnd = nullptr;
    drPanel->update();
    {
        TvorxExportDlg dlg(this);
        dlg.init(lent, setup);
        dlg.showModalReplacing(this);
    }
    wnd = lent;
    layoutView(true);
}

bool showVorxView(TvxChart& chart, TvxDlg* replacing) {
    TvorxViewDlg dlg(replacing);
    if (!dlg.wnd) {
        showInformation("Canvas folder required.");
        return false;
    }
    chart.renderViewScene(reinterpret_cast<uintptr_t>(dlg.wnd), false);
    viewCallbacks(chart, dlg.setup);
    dlg.layoutView(false);
    const int result = replacing ? dlg.showModalReplacing(replacing) : dlg.showModal();
    bool taken = false;
    if (result == 1) {
        chart.aspect = dlg.setup.aspect;
        // A window lost on the way has no camera: the chart keeps its own.
        if (dlg.wnd) {
            TViewCfgRec rec;
            vorxGuarded([&] { offWnd_getViewCfg(&rec, dlg.wnd); });
            std::memcpy(static_cast<void*>(&chart.viewCfg), &rec, sizeof chart.viewCfg);
        }
        chart.changed(&chart);
        taken = true;
    }
    chart.freeViewPictures();
    return taken;
}

}  // namespace trevix
