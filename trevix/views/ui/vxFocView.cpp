#include "trevix/views/ui/vxFocView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <typeinfo>

#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

QEvent::Type viewEventType(int message) {
    // Registered once per message, so that posted events of the program never collide with
    // other users of the toolkit's user range.
    static const QEvent::Type freeObject = static_cast<QEvent::Type>(QEvent::registerEventType());
    static const QEvent::Type repaintQueue = static_cast<QEvent::Type>(QEvent::registerEventType());
    static const QEvent::Type pendingView = static_cast<QEvent::Type>(QEvent::registerEventType());
    switch (message) {
        case viewMsgFreeObject: return freeObject;
        case viewMsgRepaintQueue: return repaintQueue;
        default: return pendingView;
    }
}

// ---- TviewMessage --------------------------------------------------------------------------------

TviewMessage::TviewMessage(int message, std::unique_ptr<TObject> object)
    : QEvent(viewEventType(message)), message_(message), object_(std::move(object)) {}

TviewMessage::TviewMessage(std::unique_ptr<Tobjs> queue)
    : QEvent(viewEventType(viewMsgRepaintQueue)), message_(viewMsgRepaintQueue), queue_(std::move(queue)) {}

TviewMessage::~TviewMessage() {
    // The queue refers to items it does not own.
    if (queue_) queue_->clear();
}

std::unique_ptr<Tobjs> TviewMessage::takeQueue() { return std::move(queue_); }

// ---- TfocViewUser --------------------------------------------------------------------------------

TfocViewUser::TfocViewUser(TfocViewCtl& control) : control_(&control) {}

TfocViewUser::~TfocViewUser() = default;

// ---- TfocViewCtl ---------------------------------------------------------------------------------

TfocViewCtl::TcreateUserHook& TfocViewCtl::createUserHook() {
    static TcreateUserHook hook;
    return hook;
}

TfocViewCtl::TmenuHooks& TfocViewCtl::menuHooks() {
    static TmenuHooks hooks;
    return hooks;
}

std::unique_ptr<TobjPopup> TfocViewCtl::openObjectMenu(T2obj& owner, int32_t hitKind) {
    return menuHooks().objectMenu ? menuHooks().objectMenu(*this, owner, hitKind) : nullptr;
}

std::unique_ptr<TobjPopup> TfocViewCtl::openBackgroundMenu(Tvac& owner) {
    return menuHooks().backgroundMenu ? menuHooks().backgroundMenu(*this, owner) : nullptr;
}

std::unique_ptr<TobjPopup> TfocViewCtl::openDimensionMenu(TfocDimer& owner) {
    return menuHooks().dimensionMenu ? menuHooks().dimensionMenu(*this, owner) : nullptr;
}

void TfocViewCtl::openInsertObjectDialog(Tdim& host) {
    if (menuHooks().insertObjectDialog) menuHooks().insertObjectDialog(*this, host);
}

TfocViewCtl::TfocViewCtl(QWidget* parent, TfocWindow* window, bool note)
    : TvxScrollBox(parent), window_(window), note_(note) {
    if (!user && createUserHook()) createUserHook()(*this);
}

TfocViewCtl::~TfocViewCtl() { user.reset(); }

TfocViewUser1* TfocViewCtl::viewUser() const {
    if (!user) return nullptr;
    return &dynamic_cast<TfocViewUser1&>(*user);
}

void TfocViewCtl::applyPendingView() {
    if (user) user->applyPendingView();
}
bool TfocViewCtl::isNoteView() const { return user && user->isNoteView(); }
void TfocViewCtl::repaintAll() {
    if (user) user->repaintAll();
}
void TfocViewCtl::afterRangeChange() {
    if (user) user->afterRangeChange();
}
void TfocViewCtl::scrollToDocPoint(bool repaint, double x, double y) {
    if (user) user->scrollToDocPoint(repaint, x, y);
}
double TfocViewCtl::setZoomFactor(double z) { return user ? user->setZoom(z) : 1.0; }
bool TfocViewCtl::applyZoom(double z) { return user && user->applyZoom(z); }
double TfocViewCtl::zoom() const { return user ? user->zoom() : 1.0; }
void TfocViewCtl::updateCanvasViews() {
    if (user) user->updateCanvasViews();
}
bool TfocViewCtl::cursorWorldPos(double& x, double& y) const { return user && user->cursorWorldPos(x, y); }
bool TfocViewCtl::getCompositionFont(LogFont& font) { return user && user->compositionFont(font); }

TCSystem* TfocViewCtl::shownContainer() const {
    const TfocViewUser1* u = viewUser();
    return u ? u->shown() : nullptr;
}

void TfocViewCtl::takeRepaintFlagsFrom(TCSystem& container) {
    if (TfocViewUser1* u = viewUser()) u->takeRepaintFlagsFrom(container);
}

void TfocViewCtl::repaint() {
    if (user) user->repaint();
}

TcoRect TfocViewCtl::visibleWorldRect() const {
    const TfocViewUser1* u = viewUser();
    return u ? u->visibleWorldRect() : TcoRect{};
}

TSL* TfocViewCtl::viewSignal() {
    TfocViewUser1* u = viewUser();
    return u ? &u->signal() : nullptr;
}

TvxCanvas* TfocViewCtl::canvas() const {
    const TfocViewUser1* u = viewUser();
    TscreenWinDib* dib = u ? u->screenDib() : nullptr;
    if (dib) dib->ownPixels(true);  // whoever takes it may draw on it
    return dib;
}

void TfocViewCtl::applyViewCfg(const TvxViewCfg& cfg) {
    if (TfocViewUser1* u = viewUser()) u->applyViewCfg(cfg);
}

void TfocViewCtl::focus() {
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
}

TcoP TfocViewCtl::pointerWorld() const {
    double x = 0, y = 0;
    cursorWorldPos(x, y);
    return {x, y};
}

void TfocViewCtl::scrollIntoView(T2obj& obj) {
    if (TfocViewUser1* u = viewUser()) u->scrollIntoView(obj);
}

void TfocViewCtl::setDisplayOption(bool on) {
    if (auto* w = dynamic_cast<TvxView*>(window_))
        if (TprintPreviewBar* bar = w->printPreviewBar()) bar->selectAllPages(on);
}

void TfocViewCtl::scrollVerticallyBy(int32_t delta) {
    if (TfocViewUser1* u = viewUser()) u->scrollBy(0, delta);
}

void TfocViewCtl::openDocSettings(Tfocus& doc) {
    if (docSettingsOpener) docSettingsOpener(doc, this);
}

void TfocViewCtl::deferOperation(TviewOperation op) {
    TSL* s = viewSignal();
    auto* w = dynamic_cast<TvxView*>(window_);
    if (!s || !w) return;
    switch (op) {
        case TviewOperation::backToOrigin:
            s->callback = [this, w](int32_t) {
                if (shownContainer()) w->goRecentPreDoc();
            };
            return;
        case TviewOperation::previousSibling:
        case TviewOperation::nextSibling: {
            const bool forward = op == TviewOperation::nextSibling;
            s->callback = [this, w, forward](int32_t) {
                if (!shownContainer()) return;
                if (isNoteView()) {
                    // The note's doc has no place among siblings: the master view steps.
                    if (TfocViewUser1* master = w->masterUser()) master->sendKey(forward ? 40 : 38, 0);
                    return;
                }
                w->tunnelStep(forward);
            };
            return;
        }
        case TviewOperation::libraryPicker:
            s->callback = [this, w](int32_t) {
                if (auto* doc = dynamic_cast<Tfocus*>(shownContainer())) w->pickFromLibrary(doc->domainId);
            };
            return;
        case TviewOperation::upLinkDialog:
            s->callback = [this, w](int32_t) {
                if (shownContainer()) w->menuCommand(windowCmd::preDocs);
            };
            return;
        case TviewOperation::toggleTermDoc:
            s->callback = [this, w](int32_t) {
                if (shownContainer()) w->toggleTermDoc();
            };
            return;
    }
}

void TfocViewCtl::showFxLinks() {
    auto* w = dynamic_cast<TvxView*>(window_);
    if (auto* doc = dynamic_cast<Tfocus*>(shownContainer()); doc && w) w->showLinks(doc, true);
}

void TfocViewCtl::openNoteWindow() {
    auto* w = dynamic_cast<TvxView*>(window_);
    if (!w) return;
    if (!note_) {
        w->runCommand(TvxView::cmdMainText);
        return;
    }
    if (TnoteAlphaBox* box = w->noteBox(); box && w->noteDoc()) box->setFocus(Qt::OtherFocusReason);
}

void TfocViewCtl::refreshLinksTo(const std::string& docId, const TObject* except) {
    if (TfocViewUser1* u = viewUser()) u->refreshLinks(&docId, except);
}

void TfocViewCtl::refreshAllLinks() {
    if (TfocViewUser1* u = viewUser()) u->refreshLinks(nullptr, nullptr);
}

void TfocViewCtl::flushViewMessage() {
    TfocViewUser1* u = viewUser();
    if (!u) return;
    std::unique_ptr<Tobjs> queue = u->takeRepaintQueue();
    if (queue && queue->count() > 0) QCoreApplication::postEvent(this, new TviewMessage(std::move(queue)));
}

void TfocViewCtl::releaseConnectorButton() {
    if (TfocViewUser1* u = viewUser()) u->releaseConnectorButton();
}

void TfocViewCtl::placementEnded(T2obj& obj) {
    if (TfocViewUser1* u = viewUser())
        if (TvxView* w = u->mainWindow()) w->placementEnded(obj);
}

void TfocViewCtl::showInformation(const std::string& text) {
    if (TfocViewUser1* u = viewUser()) u->showInformation(text);
}

void TfocViewCtl::setPanelFont(const TvxFont& font) {
    if (auto* c = dynamic_cast<TwindowControls*>(window_)) c->setPanelFont(font);
}
void TfocViewCtl::showTextFont(const TtextPart& text) {
    if (auto* c = dynamic_cast<TwindowControls*>(window_)) c->showTextFont(text);
}
void TfocViewCtl::showTickButton(bool down) {
    if (auto* c = dynamic_cast<TwindowControls*>(window_)) c->showTickButton(down);
}
bool TfocViewCtl::stepFontSize(TSL& signal, bool up) {
    auto* c = dynamic_cast<TwindowControls*>(window_);
    return c && c->stepFontSize(signal, up);
}
void TfocViewCtl::showInfoLabel(Tcolor32 color, const std::u16string& text) {
    if (auto* c = dynamic_cast<TwindowControls*>(window_)) c->showInfoLabel(color, text);
}
bool TfocViewCtl::bandFromObjectAllowed() const {
    if (auto* c = dynamic_cast<const TwindowControls*>(window_)) return c->bandFromObjectAllowed();
    return allowsBandFromObject;
}

TPoint TfocViewCtl::clientToScreen(const TPoint& p) const {
    const QPoint g = viewport()->mapToGlobal(QPoint(p.X, p.Y));
    return TPoint{g.x(), g.y()};
}

void TfocViewCtl::paintWindow(const QRegion& region) {
    if (!user || !user->paint(region)) TvxScrollBox::paintWindow(region);
}

bool TfocViewCtl::forward(QEvent& event) { return user && user->viewEvent(event); }

bool TfocViewCtl::event(QEvent* event) {
    // Tab and the other keys the box keeps reach the key handlers below.
    return TvxScrollBox::event(event);
}

void TfocViewCtl::customEvent(QEvent* event) {
    auto* message = dynamic_cast<TviewMessage*>(event);
    if (!message) return TvxScrollBox::customEvent(event);
    if (message->message() == viewMsgPendingView)
        applyPendingView();
    else if (user)
        user->handleViewMessage(*message);
}

void TfocViewCtl::keyPressEvent(QKeyEvent* event) {
    if (!forward(*event)) TvxScrollBox::keyPressEvent(event);
}
void TfocViewCtl::keyReleaseEvent(QKeyEvent* event) {
    if (!forward(*event)) TvxScrollBox::keyReleaseEvent(event);
}
void TfocViewCtl::mousePressEvent(QMouseEvent* event) {
    if (!forward(*event)) TvxScrollBox::mousePressEvent(event);
}
void TfocViewCtl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!forward(*event)) TvxScrollBox::mouseDoubleClickEvent(event);
}
void TfocViewCtl::mouseReleaseEvent(QMouseEvent* event) {
    if (!forward(*event)) TvxScrollBox::mouseReleaseEvent(event);
}
void TfocViewCtl::mouseMoveEvent(QMouseEvent* event) {
    if (!forward(*event)) TvxScrollBox::mouseMoveEvent(event);
}
void TfocViewCtl::focusInEvent(QFocusEvent* event) {
    TvxScrollBox::focusInEvent(event);
    forward(*event);
}
void TfocViewCtl::focusOutEvent(QFocusEvent* event) {
    TvxScrollBox::focusOutEvent(event);
    forward(*event);
}
void TfocViewCtl::resizeEvent(QResizeEvent* event) {
    TvxScrollBox::resizeEvent(event);
    forward(*event);
}

void TfocViewCtl::showEvent(QShowEvent* event) {
    TvxScrollBox::showEvent(event);
    // Zoom and scroll asked for before the view was showing apply now.
    if (user) QCoreApplication::postEvent(this, new TviewMessage(viewMsgPendingView, nullptr));
}

}  // namespace trevix
