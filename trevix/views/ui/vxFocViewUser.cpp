#include "trevix/views/ui/vxFocViewUser.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <mutex>

#include "trevix/canvas/ui/vxWinScreen.h"
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxVac.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxRedraw.h"

namespace trevix {

// ---- keys of the toolkit -------------------------------------------------------------------------

int32_t virtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // the same codes
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::f1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return vk::back;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return vk::tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return vk::returnKey;
        case Qt::Key_Shift: return vk::shift;
        case Qt::Key_Control: return vk::control;
        case Qt::Key_Alt: return vk::alt;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return vk::escape;
        case Qt::Key_Space: return vk::space;
        case Qt::Key_PageUp: return vk::prior;
        case Qt::Key_PageDown: return vk::next;
        case Qt::Key_End: return vk::end;
        case Qt::Key_Home: return vk::home;
        case Qt::Key_Left: return vk::left;
        case Qt::Key_Up: return vk::up;
        case Qt::Key_Right: return vk::right;
        case Qt::Key_Down: return vk::down;
        case Qt::Key_Insert: return vk::insert;
        case Qt::Key_Delete: return vk::deleteKey;
        case Qt::Key_Menu: return vk::apps;
        case Qt::Key_Asterisk: return keypad ? 106 : 0;
        case Qt::Key_Plus: return keypad ? vk::add : vk::oemPlus;
        case Qt::Key_Equal: return vk::oemPlus;
        case Qt::Key_Minus: return keypad ? vk::subtract : vk::oemMinus;
        case Qt::Key_Slash: return keypad ? 111 : 191;
        case Qt::Key_Comma: return 188;
        case Qt::Key_Period: return keypad ? 110 : 190;
        default: return 0;
    }
}

int32_t shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    int32_t s = 0;
    if (modifiers & Qt::ShiftModifier) s |= TSL::ssShift;
    if (modifiers & Qt::AltModifier) s |= TSL::ssAlt;
    if (modifiers & Qt::ControlModifier) s |= TSL::ssCtrl;
    if (buttons & Qt::LeftButton) s |= TSL::ssLeft;
    if (buttons & Qt::RightButton) s |= TSL::ssRight;
    if (buttons & Qt::MiddleButton) s |= TSL::ssMiddle;
    return s;
}

// ---- TfocViewUser1 -------------------------------------------------------------------------------

TfocViewUser1::TfocViewUser1(TfocViewCtl& control) : TfocViewUser(control) {
    control.setFocusPolicy(Qt::StrongFocus);
    control.setMouseTracking(true);
    control.viewport()->setMouseTracking(true);
    control.setScrollExtent(2000, 2000);
    signal_ = std::make_unique<TfocViewSL>(nullptr, this);
    signal_->window = &control;
}

TfocViewUser1::~TfocViewUser1() {
    // The canvases go before the control they draw on.
    if (vxCurrentCanvas() == screenDib_.get() || vxCurrentCanvas() == spare_.get()) setVxCurrentCanvas(nullptr);
    spare_.reset();
    screen_.reset();
    screenDibSM_.reset();
    screenDib_.reset();
}

void TfocViewUser1::createScreens() {
    shown_ = nullptr;
    fullRedraw_ = paintRequested_ = 1;
    repaintQueue_.reset();
    TfocViewCtl& c = control();
    screenDib_ = std::make_unique<TscreenWinDib>(c, nullptr);
    screenDibSM_ = std::make_unique<TscreenWinDibSM>(c, screenDib_.get());
    screen_ = std::make_unique<TwinScreen>(c, screenDib_.get());
    screenDib_->bufferCanvas = screenDibSM_.get();
    setVxCurrentCanvas(screenDib_.get());
}

TvxView* TfocViewUser1::mainWindow() const { return dynamic_cast<TvxView*>(control().window()); }

bool TfocViewUser1::isNoteView() const { return control().isNote(); }

bool TfocViewUser1::showing() const { return control().isVisible() && control().hasWindow(); }

TcoRect TfocViewUser1::worldRect() const {
    return shown_ ? shown_->pageRectWithMargins() : TCSystem::standardPageRect();
}

void TfocViewUser1::setShown(TCSystem* container) {
    if (container == shown_) return;
    shown_ = container;
    signal_->reset();
    signal_->target = nullptr;
    signal_->hitObject = nullptr;
    signal_->container = container;
    pointer_ = {};
    if (!screen_) return;
    if (container) {
        container->updateExtent();
        mapCanvases(zoom());
    }
    lastScrollX_ = lastScrollY_ = -10;
    updateCanvasViews();
    control().invalidate();
}

void TfocViewUser1::takeRepaintFlagsFrom(TCSystem& container) {
    if (!shown_ || &container == shown_) return;
    if (container.layers && container.layers->changed) shown_->layers->changed = 1;
    if (container.marks && container.marks->changed) shown_->marks->changed = 1;
}

// ---- canvases, zoom and scrolling ----------------------------------------------------------------

void TfocViewUser1::mapCanvases(double z) {
    const TcoRect rect = worldRect();
    for (TvxCanvas* c : {static_cast<TvxCanvas*>(screen_.get()), static_cast<TvxCanvas*>(screenDib_.get()),
                         static_cast<TvxCanvas*>(screenDibSM_.get()), static_cast<TvxCanvas*>(spare_.get())})
        if (c) c->mapWorldRectAtZoom(rect, z);
    fullRedraw_ = 1;
}

double TfocViewUser1::zoom() const { return screen_ ? screen_->zoom() : 1.0; }

bool TfocViewUser1::applyZoom(double z) {
    if (!shown_ || !(z > 0) || !std::isfinite(z)) return false;
    if (!showing()) {
        pendingZoom_ = z;
        return false;
    }
    mapCanvases(z);
    // The canvas is laid out in whole device pixels, so the zoom it takes is the one asked for
    // within a pixel; a mapping it refused leaves the old zoom.
    const double pixel = zoom() / std::max<int32_t>(1, screen_->deviceWidth);
    return std::fabs(zoom() - z) <= pixel;
}

double TfocViewUser1::setZoom(double z) {
    if (!screen_) return 1.0;
    const TcoRect kept = visibleWorldRect();
    if (!applyZoom(z)) return zoom();
    TcurrentCanvasScope current(screenDib_.get());
    if (auto* doc = dynamic_cast<Tfocus*>(shown_)) doc->viewCfg->zoom = z;
    shown_->relayout(true);
    control().updateCanvasViews();
    scrollToDocPoint(false, kept.left, kept.top);
    if (auto* obj = dynamic_cast<T2obj*>(signal_->target); obj && obj->foc() == shown_) scrollIntoView(*obj);
    scrollState_ = scrollMoved;
    control().invalidate();
    return z;
}

void TfocViewUser1::updateCanvasViews() {
    for (TvxCanvas* c : {static_cast<TvxCanvas*>(screen_.get()), static_cast<TvxCanvas*>(screenDib_.get()),
                         static_cast<TvxCanvas*>(screenDibSM_.get()), static_cast<TvxCanvas*>(spare_.get())})
        if (c) c->updateView();
    fullRedraw_ = 1;
    if (auto* doc = dynamic_cast<Tfocus*>(shown_); doc && screen_) {
        const TcoRect v = visibleWorldRect();
        doc->viewCfg->scrollX = v.left;
        doc->viewCfg->scrollY = v.top;
    }
}

void TfocViewUser1::afterRangeChange() { updateCanvasViews(); }

TcoRect TfocViewUser1::visibleWorldRect() const {
    TcoRect r;
    if (screen_) screen_->getVisibleWorldRect(r);
    return r;
}

void TfocViewUser1::scrollToDocPoint(bool repaint, double x, double y) {
    if (!shown_ || !screen_) return;
    if (!showing()) {
        pendingScrollX_ = x;
        pendingScrollY_ = y;
        scrollPending_ = 1;
        return;
    }
    const TcoRect page = worldRect();
    // Left of the origin or above it is the origin.
    if (!(x >= page.left)) x = page.left;
    if (!(y <= page.top)) y = page.top;
    TfocViewCtl& c = control();
    if (x == page.left && y == page.top && c.horzPosition() == 0 && c.vertPosition() == 0) return;
    int32_t px = 0, py = 0;
    screen_->worldToDevice(x, y, px, py);
    px += screen_->scrollX;
    py += screen_->scrollY;
    if (px == c.horzPosition() && py == c.vertPosition()) return;
    c.scrollTo(TvxScrollBox::sbHorizontal, std::max(0, px));
    c.scrollTo(TvxScrollBox::sbVertical, std::max(0, py));
    scrollState_ = scrollMoved;
    updateCanvasViews();
    if (repaint) c.invalidate();
    lastScrollX_ = c.horzPosition();
    lastScrollY_ = c.vertPosition();
}

void TfocViewUser1::scrollBy(int32_t dx, int32_t dy) {
    TfocViewCtl& c = control();
    if (dx) c.scrollTo(TvxScrollBox::sbHorizontal, scrolledPosition(c.horzPosition(), dx));
    if (dy) c.scrollTo(TvxScrollBox::sbVertical, scrolledPosition(c.vertPosition(), dy));
    scrolled();
}

void TfocViewUser1::scrolled() {
    TfocViewCtl& c = control();
    if (c.horzPosition() == lastScrollX_ && c.vertPosition() == lastScrollY_) return;
    // A buffer drawn at a known place follows the scroll by moving its picture; anything that
    // asks for a full redraw meanwhile wins.
    const bool known = lastScrollX_ >= 0 && lastScrollY_ >= 0 && docDraws_ > 0;
    const bool wasFull = fullRedraw_ != 0;
    const int32_t dx = c.horzPosition() - lastScrollX_;
    const int32_t dy = c.vertPosition() - lastScrollY_;
    lastScrollX_ = c.horzPosition();
    lastScrollY_ = c.vertPosition();
    scrollState_ = scrollMoved;
    updateCanvasViews();
    if (known && !wasFull) {
        fullRedraw_ = 0;
        shiftX_ += dx;
        shiftY_ += dy;
        shiftPending_ = true;
    } else {
        shiftPending_ = false;
        shiftX_ = shiftY_ = 0;
    }
    c.invalidate();
}

void TfocViewUser1::scrollIntoView(T2obj& obj) {
    if (!screen_) return;
    const TcoRect v = visibleWorldRect();
    const TcoRect r = obj.boundsRect();
    if (r.left >= v.left && r.right <= v.right && r.top <= v.top && r.bottom >= v.bottom) return;
    const double w = v.right - v.left, h = v.top - v.bottom;
    double x = v.left, y = v.top;
    if (r.right > v.right) x = r.right - w;
    if (r.left < x) x = r.left;
    if (r.bottom < v.bottom) y = r.bottom + h;
    if (r.top > y) y = r.top;
    scrollToDocPoint(true, x, y);
}

void TfocViewUser1::applyViewCfg(const TvxViewCfg& cfg) {
    const double z = cfg.effectiveZoom();
    if (z > 0 && std::fabs(z - zoom()) > 1e-9) setZoom(z);
    if (cfg.scrollX > -std::numeric_limits<double>::max()) scrollToDocPoint(true, cfg.scrollX, cfg.scrollY);
}

void TfocViewUser1::applyPendingView() {
    if (pendingZoom_ > 0) {
        const double z = pendingZoom_;
        pendingZoom_ = -1.0;
        setZoom(z);
    }
    if (scrollPending_) {
        scrollPending_ = 0;
        scrollToDocPoint(true, pendingScrollX_, pendingScrollY_);
    }
}

bool TfocViewUser1::cursorWorldPos(double& x, double& y) const {
    if (!screen_) return false;
    const QPoint p = control().viewport()->mapFromGlobal(QCursor::pos());
    if (p.x() <= 0 || p.y() <= 0 || p.x() >= control().clientWidth() || p.y() >= control().clientHeight()) return false;
    screen_->deviceToWorld(p.x(), p.y(), x, y);
    return true;
}

bool TfocViewUser1::compositionFont(LogFont& font) {
    TvxView* w = mainWindow();
    if (!w || !screen_) return false;
    font = w->panelLogFont(screen_->zoom());
    return true;
}

// ---- painting ------------------------------------------------------------------------------------

bool TfocViewUser1::paint(const QRegion&) {
    if (!screen_) return false;
    scrolled();
    paintRequested_ = 1;
    try {
        repaint();
    } catch (const std::exception& e) {
        // A doc that cannot draw itself leaves the window as it was drawn last.
        std::fprintf(stderr, "trevix: the view could not be drawn: %s\n", e.what());
    }
    return true;
}

void TfocViewUser1::repaint() {
    TfocViewCtl& c = control();
    if (painting_ || !screen_ || !c.hasWindow()) return;
    painting_ = true;
    struct TcleanUp {
        TfocViewUser1& v;
        ~TcleanUp() {
            if (v.shown_) {
                v.shown_->layers->changed = 0;
                v.shown_->marks->changed = 0;
            }
            v.fullRedraw_ = v.paintRequested_ = 0;
            setVxCurrentCanvas(v.screenDib_.get());
            v.painting_ = false;
        }
    } cleanUp{*this};
    if (!shown_) {
        screenDib_->ownPixels(false);
        screenDib_->resetState();
        screenDib_->clear(defaultFill);
        screenGeneration_ = nextGeneration(screenGeneration_);
        copyToWindow(*screenDib_);
        return;
    }
    if (shiftPending_) {
        shiftPending_ = false;
        const int32_t dx = shiftX_, dy = shiftY_;
        shiftX_ = shiftY_ = 0;
        if (!fullRedraw_ && !shown_->layers->changed && scrollState_ == scrollMoved && shown_->layers->active) {
            // The moved buffer goes to the window like one drawn afresh.
            if (drawDocScrolled(dx, dy))
                paintRequested_ = 1;
            else
                fullRedraw_ = 1;
        }
    }
    const bool marksVisible = shown_->marks->active && shown_->marks->count() > 0;
    const uint8_t mode = docDrawMode(shown_->layers->active, shown_->marks->active, shown_->marks->count() == 0);
    const uint8_t level = redrawLevel({fullRedraw_ != 0, false, shown_->layers->changed != 0, paintRequested_ != 0,
                                       shown_->marks->changed != 0});
    const TrepaintSteps steps = repaintSteps(mode, level, scrollState_, marksVisible);
    if (steps.redrawDoc) drawDoc();
    if (mode == 3 && (steps.refreshMarks || steps.copyBuffer || steps.marksIntoBuffer)) {
        // The marks go on a copy of the buffer, so that the next change of them needs no redraw of
        // the doc.
        refreshSpare();
        if (!spareHoldsMarks_) {
            drawMarks(*spare_);
            spareHoldsMarks_ = true;
        }
        copyToWindow(*spare_);
        return;
    }
    if (steps.copyBuffer) copyToWindow(*screenDib_);
}

void TfocViewUser1::repaintAll() {
    if (shown_) shown_->layers->changed = 1;
    repaint();
}

void TfocViewUser1::invalidateBuffer() {
    paintRequested_ = 1;
    screenGeneration_ = nextGeneration(screenGeneration_);
}

void TfocViewUser1::drawDoc() {
    TcurrentCanvasScope current(screenDib_.get());
    TscreenWinDib& dib = *screenDib_;
    // The window may still show the last picture in place: this one is drawn beside it.
    dib.ownPixels(false);
    dib.resetState();
    dib.clear(defaultFill);
    drawDocInto(dib, visibleWorldRect());
    screenGeneration_ = nextGeneration(screenGeneration_);
    scrollState_ = scrollIdle;
    spareHoldsMarks_ = false;
    ++docDraws_;
}

bool TfocViewUser1::drawDocScrolled(int32_t dx, int32_t dy) {
    TscreenWinDib& dib = *screenDib_;
    const TRect v = dib.visibleRect;
    const int32_t w = v.Right - v.Left + 1;
    const int32_t h = v.Bottom - v.Top + 1;
    if (!dib.pixels || w <= 0 || h <= 0 || v.Left < 0 || v.Top < 0 || v.Right >= dib.width ||
        v.Bottom >= dib.height || std::abs(dx) >= w || std::abs(dy) >= h)
        return false;
    dib.ownPixels(true);
    // What stays in view moves by (-dx, -dy).
    const int32_t keptW = w - std::abs(dx);
    const int32_t fromX = v.Left + std::max(0, dx);
    const int32_t toX = v.Left + std::max(0, -dx);
    auto moveRow = [&](int32_t y) {
        std::memmove(dib.pixelAddr(toX, y), dib.pixelAddr(fromX, y + dy), size_t(keptW) * sizeof(Tcolor32));
    };
    if (dy >= 0)
        for (int32_t y = v.Top; y <= v.Bottom - dy; ++y) moveRow(y);
    else
        for (int32_t y = v.Bottom; y >= v.Top - dy; --y) moveRow(y);
    if (dy > 0) drawDocPart(TRect{v.Left, v.Bottom - dy + 1, v.Right, v.Bottom});
    if (dy < 0) drawDocPart(TRect{v.Left, v.Top, v.Right, v.Top - dy - 1});
    if (dx > 0) drawDocPart(TRect{v.Right - dx + 1, v.Top, v.Right, v.Bottom});
    if (dx < 0) drawDocPart(TRect{v.Left, v.Top, v.Left - dx - 1, v.Bottom});
    screenGeneration_ = nextGeneration(screenGeneration_);
    scrollState_ = scrollIdle;
    spareHoldsMarks_ = false;
    return true;
}

void TfocViewUser1::drawDocPart(const TRect& part) {
    TcurrentCanvasScope current(screenDib_.get());
    TscreenWinDib& dib = *screenDib_;
    dib.ownPixels(true);
    dib.resetState();
    // The part stands for the visible area while it is drawn: clips that items push nest inside
    // the visible area, and must not reach the moved picture around the part.
    struct TvisibleScope {
        TscreenWinDib& dib;
        const TRect kept;
        ~TvisibleScope() { dib.visibleRect = dib.clipRect = kept; }
    } visible{dib, dib.visibleRect};
    dib.visibleRect = dib.clipRect = part;
    dib.fillPixelRect(part, defaultFill);
    TcoRect world;
    dib.deviceToWorld(part.Left, part.Top, world.left, world.top);
    dib.deviceToWorld(part.Right + 1, part.Bottom + 1, world.right, world.bottom);
    world.valid = true;
    drawDocInto(dib, world);
}

void TfocViewUser1::drawDocInto(TscreenWinDib& dib, const TcoRect& visible) {
    // The margins outside the page show as grey bands.
    if (shown_->leftMargin > 0 || shown_->topMargin > 0) {
        const TcoRect all = shown_->pageRectWithMargins();
        dib.setFillColor(marginBandColor);
        if (shown_->leftMargin > 0) dib.fillRect(TcoRect{all.left, all.top, 0, all.bottom, true});
        if (shown_->topMargin > 0) dib.fillRect(TcoRect{all.left, all.top, all.right, 0, true});
    }
    if (auto* doc = dynamic_cast<Tfocus*>(shown_)) {
        doc->paintInto(visible);
    } else {
        shown_->placeholder->u_draw(dib);
        shown_->layers->drawAll(dib);
    }
}

void TfocViewUser1::refreshSpare() {
    if (!spare_) {
        spare_ = std::make_unique<TscreenWinDib>(control(), nullptr);
        // The spare only takes copies of the buffer and the marks over them: the buffer's stamps
        // serve the doc.
        spare_->dropRepaintStamps();
        spareGeneration_ = -1;
    }
    TscreenWinDib& s = *spare_;
    const TscreenWinDib& d = *screenDib_;
    if (s.worldLeft != d.worldLeft || s.worldTop != d.worldTop || s.worldWidth != d.worldWidth ||
        s.deviceWidth != d.deviceWidth || s.deviceHeight != d.deviceHeight) {
        s.mapWorldRectAtZoom(worldRect(), zoom());
        spareGeneration_ = -1;
    }
    if (s.scrollX != d.scrollX || s.scrollY != d.scrollY) {
        s.updateView();
        spareGeneration_ = -1;
    }
    if (spareGeneration_ != screenGeneration_ || (spareHoldsMarks_ && shown_->marks->changed)) {
        s.ownPixels(false);  // all it shows is copied anew
        s.resetState();
        s.blitWholeCanvas(*screenDib_);
        spareGeneration_ = screenGeneration_;
        spareHoldsMarks_ = false;
    }
}

void TfocViewUser1::drawMarks(TscreenWinDib& canvas) {
    canvas.ownPixels(true);
    TcurrentCanvasScope current(&canvas);
    canvas.resetState();
    shown_->marks->redrawMarks();
}

void TfocViewUser1::copyToWindow(TscreenWinDib& source) {
    screen_->resetState();
    screen_->showWholeCanvas(source);
    screen_->showCaretAfterPaint();
    control().showWindowRect(QRect(0, 0, control().clientWidth(), control().clientHeight()));
}

int32_t TfocViewUser1::queueRepaint(TObject* item) {
    if (!repaintQueue_) repaintQueue_ = std::make_unique<Tobjs>();
    return repaintQueue_->add(item);
}

void TfocViewUser1::handleViewMessage(TviewMessage& message) {
    if (message.message() == viewMsgFreeObject) return;  // the window's; the event frees it
    if (std::unique_ptr<TObject> object = message.takeObject()) return;  // freed here, on the GUI thread
    std::unique_ptr<Tobjs> queue = message.takeQueue();
    if (!queue || !shown_ || !vx || !screen_) return;
    struct TrefsOnly {
        Tobjs& q;
        ~TrefsOnly() { q.clear(); }
    } refsOnly{*queue};
    paintQueue(*queue);
}

void TfocViewUser1::paintQueue(Tobjs& queue) {
    // One item without a picture to show has nothing to draw.
    if (queue.count() == 0) return;
    if (queue.count() == 1) {
        auto* item = dynamic_cast<T2obj*>(queue.getItem(0));
        const TframeQuery& query = newFrameQuery();
        if (!item || !query || !query(*item)) return;
    }
    drawDoc();
    if (shown_->marks->active && shown_->marks->count() > 0) {
        refreshSpare();
        drawMarks(*spare_);
        spareHoldsMarks_ = true;
        copyToWindow(*spare_);
    } else {
        copyToWindow(*screenDib_);
    }
}

// ---- input ---------------------------------------------------------------------------------------

bool TfocViewUser1::viewEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress: {
            auto& k = static_cast<QKeyEvent&>(event);
            const int32_t shift = shiftStateOf(k.modifiers());
            if (const int32_t key = virtualKeyOf(k)) keyDown(key, shift);
            const bool ctrl = shift & TSL::ssCtrl, alt = shift & TSL::ssAlt;
            // Characters typed with Ctrl or Alt alone are commands, not text.
            if (!k.text().isEmpty() && ctrl == alt) character(k.text().toStdU16String());
            return true;
        }
        case QEvent::KeyRelease: {
            auto& k = static_cast<QKeyEvent&>(event);
            if (!k.isAutoRepeat())
                if (const int32_t key = virtualKeyOf(k)) keyUp(key, shiftStateOf(k.modifiers()));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto& m = static_cast<QMouseEvent&>(event);
            const bool press = event.type() != QEvent::MouseButtonRelease && event.type() != QEvent::MouseMove;
            const bool release = event.type() == QEvent::MouseButtonRelease;
            if (press && control().isEnabled() && control().isVisible()) control().setFocus(Qt::MouseFocusReason);
            TpointerButton b = TpointerButton::none;
            if (press || release) {
                if (m.button() == Qt::LeftButton) b = TpointerButton::left;
                else if (m.button() == Qt::RightButton) b = TpointerButton::right;
                else if (m.button() == Qt::MiddleButton) b = TpointerButton::middle;
                else return true;
            }
            const QPoint p = m.position().toPoint();
            pointer(pointerEventCode(b, press, release), p.x(), p.y(), shiftStateOf(m.modifiers(), m.buttons()));
            return true;
        }
        case QEvent::FocusIn: enter(); return true;
        case QEvent::FocusOut:
            exit(dynamic_cast<TfocViewCtl*>(QApplication::focusWidget()) != nullptr);
            return true;
        case QEvent::Resize:
            if (screen_) {
                updateCanvasViews();
                control().invalidate();
            }
            return true;
        default: return false;
    }
}

void TfocViewUser1::sendKeySignal(int32_t key, int32_t shiftState, uint8_t keyEvent) {
    TfocViewSL& s = *signal_;
    s.reset();
    const TsignalKey k = signalKeyFor(key, shiftState);
    s.keyCode = static_cast<int16_t>(k.keyCode);
    s.char1 = static_cast<int16_t>(k.char1);
    s.char2 = 0;
    s.shiftState = shiftState;
    s.keyEvent = keyEvent;
    s.dispatch();
}

void TfocViewUser1::sendKey(int32_t key, int32_t shiftState) {
    if (shown_) sendKeySignal(key, shiftState, 1);
}

void TfocViewUser1::keyDown(int32_t key, int32_t shiftState) {
    keys_.keyDown(key, shiftState);
    TfocViewCtl& c = control();
    switch (keyDownAction(key, shiftState, shown_ != nullptr)) {
        case TkeyDownAction::ignore:
        case TkeyDownAction::swallow: return;
        case TkeyDownAction::pageUp: scrollBy(0, -c.clientHeight()); return;
        case TkeyDownAction::pageDown: scrollBy(0, c.clientHeight()); return;
        case TkeyDownAction::scrollUp: scrollBy(0, -c.vertIncrement()); return;
        case TkeyDownAction::scrollDown: scrollBy(0, c.vertIncrement()); return;
        case TkeyDownAction::scrollLeft: scrollBy(-c.horzIncrement(), 0); return;
        case TkeyDownAction::scrollRight: scrollBy(c.horzIncrement(), 0); return;
        case TkeyDownAction::scrollPageUp: scrollBy(0, -c.clientHeight()); return;
        case TkeyDownAction::scrollPageDown: scrollBy(0, c.clientHeight()); return;
        case TkeyDownAction::scrollPageLeft: scrollBy(-c.clientWidth(), 0); return;
        case TkeyDownAction::scrollPageRight: scrollBy(c.clientWidth(), 0); return;
        case TkeyDownAction::zoomIn:
        case TkeyDownAction::zoomOut: {
            const bool in = keyDownAction(key, shiftState, true) == TkeyDownAction::zoomIn;
            if (TvxView* w = mainWindow())
                w->zoomStep(in);
            else
                setZoom(zoom() * (in ? TvxCanvas::zoomStep : TvxCanvas::zoomStepInverse));
            return;
        }
        case TkeyDownAction::marginDialog: {
            const TcoRect page = worldRect();
            scrollToDocPoint(true, page.left, page.top);
            if (TvxView* w = mainWindow()) w->runCommand(TvxView::cmdMarginDialog);
            return;
        }
        case TkeyDownAction::send: sendKeySignal(key, shiftState, 1); return;
    }
}

void TfocViewUser1::keyUp(int32_t key, int32_t shiftState) {
    keys_.keyUp();
    if (!shown_ || swallowsKeyUp(key, shiftState)) return;
    sendKeySignal(key, shiftState, 2);
}

void TfocViewUser1::character(const std::u16string& text) {
    const char16_t first = text.empty() ? 0 : text[0];
    switch (keys_.character(first, shown_ != nullptr)) {
        case TkeyMemory::TcharAction::ignore: return;
        case TkeyMemory::TcharAction::sendReturn: {
            TfocViewSL& s = *signal_;
            s.reset();
            s.keyCode = vk::returnKey;
            s.keyEvent = 1;
            s.char1 = s.char2 = 0;
            s.dispatch();
            return;
        }
        case TkeyMemory::TcharAction::sendChar: {
            TfocViewSL& s = *signal_;
            s.reset();
            s.char1 = static_cast<int16_t>(first);
            s.char2 = static_cast<int16_t>(text.size() > 1 ? text[1] : 0);
            s.keyEvent = 1;
            s.dispatch();
            return;
        }
    }
}

void TfocViewUser1::pointer(uint8_t code, int32_t x, int32_t y, int32_t shiftState) {
    if (code == TSL::paMove) {
        if (!pointer_.moveIsNew(x, y)) return;
    } else {
        pointer_.lastX = x;
        pointer_.lastY = y;
    }
    if (!shown_ || !screen_) return;
    TfocViewCtl& c = control();
    TfocViewSL& s = *signal_;
    s.reset();
    s.pointerAction = code;
    s.shiftState = shiftState;
    x = clampToRange(x, c.horzRange());
    y = clampToRange(y, c.vertRange());
    s.deviceX = x;
    s.deviceY = y;
    s.window = &c;
    const TcoP previous = s.world;
    double wx = 0, wy = 0;
    screen_->deviceToWorld(x, y, wx, wy);
    s.setPoint(wx, wy);
    s.prevWorld = previous;
    const double pixel = screen_->deviceLenToWorld(1);
    s.worldPixel = {pixel, pixel};
    s.localPixel = s.worldPixel;
    s.prevLocal = previous;
    s.local = s.world;
    s.localDelta = {s.local.x - s.prevLocal.x, s.local.y - s.prevLocal.y};
    // The hit test writes what it hits as the target; the receiver stays the object in charge.
    TObject* receiver = s.target;
    shown_->hitTest(s);
    s.hitObject = s.target;
    s.target = receiver;
    // The object in charge lives in a doc edited in place inside the shown one and the pointer
    // is not in that doc: the doc's dimension object answers for the point.
    // Only objects know their doc: a part in charge (a text being edited) is asked nothing, since
    // its base answer is a report box with the operation's name.
    if (auto* inCharge = dynamic_cast<T2obj*>(receiver))
        if (Tfocus* nested = inCharge->u_nextCFoc(); nested && nested != shown_ && nested != s.container)
            nested->hitFromOuterDoc(s);
    s.dispatch();
}

void TfocViewUser1::enter() {
    focused_ = 1;
    if (TvxView* w = mainWindow()) w->viewEntered(control());
}

void TfocViewUser1::exit(bool toAnotherView) {
    TvxView* w = mainWindow();
    if (!shown_) {
        if (w) w->clearStatus();
        return;
    }
    if (toAnotherView) {
        signal_->kind = 338;
        signal_->subKind = 2;
        signal_->dispatch();
    }
}

void TfocViewUser1::repaintAfterDispatch() {
    // Keys, typed characters, commands and releases change what the doc shows (text typed into an
    // item, a new font, a dropped object) without every handler marking it: the doc is drawn
    // again so that the change shows at once. Pointer moves keep the cheap path.
    if (shown_ && shown_->layers && signal_ &&
        (signal_->keyEvent != 0 || signal_->kind != TSL::noKind || signal_->pointerAction == TSL::paLeftUp))
        shown_->layers->changed = 1;
    repaint();
    if (TvxView* w = mainWindow()) w->repaintPartnerOf(control());
}

TObject* TfocViewUser1::historyView() {
    TvxView* w = mainWindow();
    return w ? w->historyObject() : nullptr;
}

void TfocViewUser1::refreshAllWindows() {
    if (TvxWindows* windows = TvxWindows::current()) windows->repaintAllWindows();
}

void TfocViewUser1::refreshLinks(const std::string* docId, const TObject* except) {
    (void)docId;
    (void)except;
    // The links resolve themselves when drawn; the view draws again.
    invalidateBuffer();
    fullRedraw_ = 1;
    control().invalidate();
}

void TfocViewUser1::releaseConnectorButton() {
    if (TvxView* w = mainWindow()) w->releaseConnectorButton();
}

void TfocViewUser1::showInformation(const std::string& text) {
    if (TvxView* w = mainWindow()) w->showStatus(QString::fromStdString(text).toStdU16String(), 0, 0);
}

TfocViewUser1::TframeQuery& TfocViewUser1::newFrameQuery() {
    // An item whose slide show stepped on to a slide that is not drawn yet.
    static TframeQuery query = [](T2obj& item) {
        auto* holder = dynamic_cast<Tbitem*>(&item);
        auto* image = holder ? dynamic_cast<TbitImg*>(holder->image.get()) : nullptr;
        if (!image || !image->animated()) return false;
        std::lock_guard<std::recursive_mutex> guard(image->slides->lock);
        return image->slides->shownFlag == 0;
    };
    return query;
}

void installFocViewHook() {
    TfocViewCtl::createUserHook() = [](TfocViewCtl& control) {
        control.user = std::make_unique<TfocViewUser1>(control);
    };
}

}  // namespace trevix
