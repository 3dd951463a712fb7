#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxHelpDlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QApplication>
#include <QWheelEvent>
#include <QCursor>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSplitter.h"
#include "trevix/uikit/vxBitmapHelpers.h"

namespace trevix {

TdlgNotifyHook dlgNotifyHook = nullptr;
TdlgHiddenHook dlgHiddenHook = nullptr;

namespace {

// An edit of a list, tree or grid: the key is the in-place editor's.
bool isInPlaceEditor(const QWidget* w) {
    if (!w) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return true;
    return false;
}

bool comboDropped(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->view() && combo->view()->isVisible();
    return false;
}

}  // namespace

bool TvxDlg::focusControlUnderCursor(const std::vector<QWidget*>& controls, QWheelEvent* event) {
    for (QWidget* w : controls)
        if (w && w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos()))) {
            w->setFocus();
            QApplication::sendEvent(w, event);
            return true;
        }
    return false;
}

TvxDlg::TvxDlg(QWidget* parent) : QDialog(parent) {
    // The size of a dialog placed by hand. One laid out by a layout takes its layout's size on
    // its first showing instead, unless it sets a size of its own (see setVisible).
    resize(613, 398);
    setAttribute(Qt::WA_Resized, false);
    loaded();
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] { creating_ = false; });
}

TvxDlg::~TvxDlg() {
    releaseControlDcs();
    qApp->removeEventFilter(this);
}

void TvxDlg::cacheControlDc(const QWidget* control, void* dc) {
    if (!hasDcReleaseHook()) return;
    for (auto it = controlDcs_.rbegin(); it != controlDcs_.rend(); ++it) {
        if (it->first != control) continue;
        if (it->second != dc) {
            notifyDcReleased(it->second);
            it->second = dc;
        }
        return;
    }
    controlDcs_.emplace_back(control, dc);
}

void TvxDlg::releaseControlDcs() {
    if (!hasDcReleaseHook()) return;
    for (const auto& pair : controlDcs_) notifyDcReleased(pair.second);
    controlDcs_.clear();
}

void TvxDlg::switchOnAutoScroll() {
    const bool sizeable = minimumSize() != maximumSize() && !(windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!sizeable || !screen || autoScroll_) return;
    const QSize room = screen->size();
    if (room.width() > width() && room.height() > height()) return;
    autoScroll_ = true;
    // A dialog laid out by a layout shrinks with it; one placed by hand keeps its contents'
    // size inside a scroll area.
    if (layout()) return;
    auto* contents = new QWidget;
    contents->resize(size());
    const QObjectList kids = children();  // a copy: moving a child changes the list
    for (QObject* o : kids) {
        auto* w = o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
        if (!w || w->isWindow()) continue;
        const bool hidden = w->isHidden();
        w->setParent(contents);
        w->setHidden(hidden);
    }
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(contents);
    area->setGeometry(rect());
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    resize(std::min(width(), room.width()), std::min(height(), room.height()));
}

void TvxDlg::loaded() {
    QFont f = QApplication::font();
    if (f.pointSizeF() > 0 && f.pointSizeF() < 1) f.setPointSize(9);
    setFont(f);
    // closeOnEscape and closeOnEnter start false with the dialog; a dialog sets them before or
    // after its own loading, so loading leaves them as they are.
    if (!showHelpButtons) toggleHelpButtons(*this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(colorToArgb(uiDialogColor) | 0xFF000000));
    setPalette(pal);
    replacedDlg_ = nullptr;
    clampOnRestore = false;
}

void TvxDlg::repaintCurrentView() {
    if (vx && vx->repaintCurrentViewHook) vx->repaintCurrentViewHook();
}

void TvxDlg::notifyApp(int32_t a, int32_t b) {
    if (dlgNotifyHook) dlgNotifyHook(a, b);
}

int32_t TvxDlg::countButtonRows(const QWidget& panel) const { return trevix::countButtonRows(*this, panel); }

namespace {

// Whether a mouse button was held as the key went down. On X the key event carries the pointer's
// buttons (Button1Mask to Button5Mask of its state); the toolkit's own record can still hold a
// button whose release went to a window that closed on the press.
bool mouseButtonHeld(const QKeyEvent& key) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return (key.nativeModifiers() & 0x1F00u) != 0;
    return QApplication::mouseButtons() != Qt::NoButton;
}

// A key pressed with no shift-state member set: no Shift, Ctrl or Alt, no mouse button down.
bool plainKey(const QKeyEvent& key) {
    return (key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier) && !mouseButtonHeld(key);
}

}  // namespace

bool TvxDlg::closeByKey(const QKeyEvent& key) {
    if (!plainKey(key)) return false;
    const bool escape = key.key() == Qt::Key_Escape && closeOnEscape;
    const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && closeOnEnter;
    if (!escape && !enter) return false;
    if (QApplication::activePopupWidget()) return false;
    const QWidget* active = focusWidget();
    if (comboDropped(active)) return false;
    if (qobject_cast<const QLineEdit*>(active) && isInPlaceEditor(active)) return false;
    if (modal_) {
        done(enter ? 1 : 2);
        return true;
    }
    return QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TvxDlg::eventFilter(QObject* watched, QEvent* event) {
    // The dialog sees the keys before its controls.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (closeByKey(*static_cast<QKeyEvent*>(event))) return true;
    } else if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            toggleHelpButtons(*this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QAbstractButton* TvxDlg::escapeButton() const {
    // A button that ends the dialog with Cancel's result comes before a "Cancel" of its own
    // wiring, and both before a close button.
    QAbstractButton* found = nullptr;
    int foundRank = 5;
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->window() != this || !b->isVisibleTo(this)) continue;
        const auto* tvx = qobject_cast<const TvxButton*>(b);
        const QString caption = QString(b->text()).remove(QLatin1Char('&')).trimmed();
        const int rank = tvx && tvx->modalResult() == 2                ? 0
                         : caption == QLatin1String("Cancel")           ? 1
                         : qobject_cast<const TvxCloseDlgBtn*>(b)      ? 2
                         : caption == QLatin1String("Close")            ? 3
                                                                       : 5;
        if (rank < foundRank) found = b, foundRank = rank;
    }
    return found;
}

void TvxDlg::keyPressEvent(QKeyEvent* event) {
    // An Escape that none of the dialog's controls took cancels the dialog as its Cancel (or
    // Close) button does, wherever the focus is; without such a button it ends the dialog as the
    // Escape rule above does. Enter closes only by that rule.
    if (event->key() != Qt::Key_Escape || !plainKey(*event) || QApplication::activePopupWidget() ||
        comboDropped(focusWidget()) || (qobject_cast<const QLineEdit*>(focusWidget()) && isInPlaceEditor(focusWidget()))) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (QAbstractButton* cancel = escapeButton()) {
        // A disabled one says that the dialog cannot be left now. A program button ends the
        // dialog with its result first, as its click does.
        if (!cancel->isEnabled()) return;
        const auto* tvx = qobject_cast<const TvxButton*>(cancel);
        if (tvx && tvx->modalResult() != 0) done(tvx->modalResult());
        cancel->click();
    } else if (modal_) {
        done(2);
    } else {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

int TvxDlg::showModal() {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) return showModalOver(*this, active);
    return execModal();
}

int TvxDlg::execModal() {
    const bool wasModal = modal_;
    modal_ = true;
    const int r = exec();
    modal_ = wasModal;
    return r;
}

int TvxDlg::showModalAt(const QPoint& topLeft) {
    move(topLeft);
    return showModal();
}

int TvxDlg::showModalReplacing(TvxDlg* parent) {
    replacedDlg_ = parent;
    const int r = showModal();
    if (replacedDlg_) {
        // Shown again, a window is placed anew by the window manager: it goes back where it stood,
        // so that a click aimed at it still finds what was there.
        if (replacedAt_) replacedDlg_->move(*replacedAt_);
        replacedAt_.reset();
        replacedDlg_->show();
        replacedDlg_->raise();
        replacedDlg_->activateWindow();
        replacedDlg_ = nullptr;
    }
    return r;
}

bool TvxDlg::event(QEvent* event) {
    if (event->type() != QEvent::Show) return QDialog::event(event);
    // The show handlers of this dialog and of every dialog built on it run inside the flag.
    inShowEvent_ = true;
    try {
        const bool r = QDialog::event(event);
        inShowEvent_ = false;
        return r;
    } catch (...) {
        inShowEvent_ = false;
        throw;
    }
}

void TvxDlg::setVisible(bool visible) {
    // Without a layout the toolkit's first-show fitting would shrink the dialog around its
    // children; it keeps the size set above.
    if (visible && !shownBefore_ && !testAttribute(Qt::WA_Resized)) {
        if (layout())
            sizedByLayout_ = true;
        else
            setAttribute(Qt::WA_Resized);
    }
    QDialog::setVisible(visible);
}

int TvxDlg::captionWidth() const {
    QString caption = windowTitle();
    if (const QString app = QGuiApplication::applicationDisplayName(); !app.isEmpty() && !caption.endsWith(app))
        caption += QStringLiteral(" - ") + app;
    QFont bold = font();
    bold.setBold(true);
    // The title bar's icon and its three buttons, with the frame's margins.
    constexpr int titleBarButtons = 110;
    return QFontMetrics(bold).horizontalAdvance(caption) + titleBarButtons;
}

void TvxDlg::showEvent(QShowEvent* event) {
    creating_ = false;
    if (!shownBefore_) {
        shownBefore_ = true;
        // A dialog sized by its layout is at least as wide as its caption, so the title bar shows
        // it whole; a size set by the dialog or its caller stays as set.
        if (sizedByLayout_ && !windowTitle().isEmpty()) {
            const int room = std::min(captionWidth(), maximumWidth());
            if (width() < room) resize(room, height());
        }
        switchOnAutoScroll();
    }
    QDialog::showEvent(event);
    // Hidden as a widget: a dialog running its own modal loop keeps it.
    if (replacedDlg_ && replacedDlg_->isVisible()) {
        replacedAt_ = replacedDlg_->pos();
        replacedDlg_->QWidget::setVisible(false);
    }
    lastWindowState_ = windowState();
    afterShowing();
}

void TvxDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (dlgHiddenHook) dlgHiddenHook(this);
}

void TvxDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || inShowEvent_) return;
    const Qt::WindowStates now = windowState();
    if (clampOnRestore && (lastWindowState_ & Qt::WindowMaximized) &&
        !(now & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) && moveIntoWorkArea(*this) == 0)
        clampOnRestore = false;
    lastWindowState_ = now;
}

namespace {

void setPopupParent(QWidget& form, QWidget* parent) {
    form.winId();
    if (parent && form.windowHandle() && parent->window()->windowHandle())
        form.windowHandle()->setTransientParent(parent->window()->windowHandle());
}

}  // namespace

int showModalOver(QDialog& form, QWidget* parent) {
    setPopupParent(form, parent);
    if (auto* dlg = qobject_cast<TvxDlg*>(&form)) return dlg->execModal();
    return form.exec();
}

void showOver(QWidget& form, QWidget* parent) {
    setPopupParent(form, parent);
    form.show();
}

void initViewDlgParams(TviewDlgParams& params) { params = TviewDlgParams{}; }

bool isShown(const QWidget* form) { return form && form->isVisible(); }

void moveForm(QWidget& form, int x, int y) { form.move(x, y); }

bool trySetFocus(QWidget* control) {
    if (!control || !control->isEnabled() || !control->isVisible()) return false;
    control->setFocus();
    return true;
}

void toggleHelpButtons(QWidget& form) {
    for (TvxHelpBtn* b : form.findChildren<TvxHelpBtn*>()) b->setVisible(b->isHidden());
}

bool tryMinimize(QWidget& form) {
    if (form.isModal() || form.testAttribute(Qt::WA_ShowModal)) return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal() && w->windowHandle() && form.windowHandle() &&
            w->windowHandle()->transientParent() == form.windowHandle())
            return false;
    form.setWindowState((form.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) | Qt::WindowMinimized);
    return true;
}

void restoreIfMinimized(QWidget* form) {
    if (form && (form->windowState() & Qt::WindowMinimized)) form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
}

int moveIntoWorkArea(QWidget& form) {
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen) return 0;
    const QRect work = screen->availableGeometry();
    QPoint p = form.pos();
    int moved = 0;
    if (p.x() < work.left()) p.setX(work.left()), ++moved;
    if (p.y() < work.top()) p.setY(work.top()), ++moved;
    if (moved) form.move(p);
    return moved;
}

namespace {

int fontUnit(const QWidget& form) { return std::max(11, QFontInfo(form.font()).pixelSize()); }

}  // namespace

float getHeightInFontUnits(const QWidget& form) { return float(form.height()) / float(fontUnit(form)); }

void setSizeInFontUnits(QWidget& form, float widthUnits, float heightUnits) {
    const int u = fontUnit(form);
    setFormSize(form, int(std::lround(widthUnits * u)), int(std::lround(heightUnits * u)));
}

void setFormSize(QWidget& form, int width, int height) {
    if (width >= 1 && height >= 1)
        form.resize(width, height);
    else if (width >= 1)
        form.resize(width, form.height());
    else if (height >= 1)
        form.resize(form.width(), height);
}

int32_t buttonRowWidth(const QWidget& dlg) { return dlg.contentsRect().width() - 10; }

int32_t buttonPanelMargin(const QWidget&) { return 3; }

namespace {

std::vector<QWidget*> visibleChildren(const QWidget& panel) {
    std::vector<QWidget*> out;
    for (QObject* o : panel.children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isHidden()) out.push_back(static_cast<QWidget*>(o));
    return out;
}

}  // namespace

int32_t countButtonRows(const QWidget& dlg, const QWidget& panel) {
    std::vector<int32_t> widths;
    for (QWidget* w : visibleChildren(panel)) widths.push_back(w->width());
    return countButtonRows(widths, buttonRowWidth(dlg));
}

void fitButtonPanelHeight(const QWidget& dlg, QWidget& panel, bool oneRow) {
    const auto* tvx = qobject_cast<const TvxDlg*>(&dlg);
    const int rows = oneRow ? 1 : (tvx ? tvx->countButtonRows(panel) : countButtonRows(dlg, panel));
    int rowHeight = 0;
    for (QWidget* w : visibleChildren(panel))
        if (qobject_cast<TvxButton*>(w)) {
            rowHeight = w->height() + 1;
            break;
        }
    const int m = buttonPanelMargin(dlg);
    panel.resize(panel.width(), m + rows * rowHeight + m - 1);
}

void equalizeHeights(const QWidget&, QWidget& panel) {
    int tallest = 0;
    for (QWidget* w : visibleChildren(panel)) tallest = std::max(tallest, w->height());
    for (QWidget* w : visibleChildren(panel)) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) continue;
        w->resize(w->width(), tallest);
        if (auto* b = qobject_cast<TvxButton*>(w)) b->fitMinWidth();
    }
}

TvxCloseDlg::TvxCloseDlg(QWidget* parent, const QString& name, const QString& caption)
    : TvxDlg(parent), rows_(startColumnDialog(this, name, caption)) {}

void TvxCloseDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeDlgBtn, &QAbstractButton::clicked, this, [this] { done(closeResult_); });
}

void TvxCloseDlg::addCloseRow(QBoxLayout* main, TvxHelpBtn** help) { main->addLayout(closeButtonRow(this, closeDlgBtn, help)); }

void TvxCloseDlg::closeRows(TvxHelpBtn** help) {
    addCloseRow(rows_, help);
    loaded();
    initDlg();
}

void TvxAlignedDlg::resizeEvent(QResizeEvent* event) {
    TvxDlg::resizeEvent(event);
    realignChildren(*this);
}

void TvxAlignedDlg::wheelEvent(QWheelEvent* event) {
    if (!focusControlUnderCursor(wheelControls_, event)) TvxDlg::wheelEvent(event);
}

}  // namespace trevix
