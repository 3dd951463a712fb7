#include "trevix/canvas/ui/vxScrollBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/ui/vxWindowCanvas.h"

namespace trevix {

namespace {

constexpr int32_t maxPage = 32768;

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

QFont qtFontOf(const LogFont& lf) {
    QFont f;
    if (!lf.faceName.empty()) f.setFamily(QString::fromStdU16String(lf.faceName));
    if (lf.height != 0) f.setPixelSize(std::abs(lf.height));
    f.setWeight(QFont::Weight(clampInt(lf.weight == 0 ? fontWeightNormal : lf.weight, 100, 900)));
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    f.setStrikeOut(lf.strikeOut);
    return f;
}

}  // namespace

// The caret: an inverted rectangle over the client area. It paints after the client area below
// it, so inverting the destination shows it on any background.
class TvxScrollBox::Caret : public QWidget {
public:
    explicit Caret(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    bool shown = false;
    bool lit = true;  // the on phase of the blinking

protected:
    void paintEvent(QPaintEvent*) override {
        if (!lit) return;
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(rect(), Qt::black);
    }
};

TvxScrollBox::TvxScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
    // The view paints every pixel of its client area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    const int32_t increment = std::max(10, screenPixelsPerInch() / 8);
    for (QScrollBar* b : {horizontalScrollBar(), verticalScrollBar()}) {
        b->setTracking(true);
        b->setSingleStep(increment);
        b->setRange(0, 0);
        b->installEventFilter(this);  // a wheel over a bar is the box's wheel
    }
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onBarAction(sbHorizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onBarAction(sbVertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { onBarReleased(sbHorizontal); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { onBarReleased(sbVertical); });
    if (QInputMethod* im = QGuiApplication::inputMethod())
        connect(im, &QInputMethod::localeChanged, this, [this] { onInputMethodLocaleChanged(); });
}

TvxScrollBox::~TvxScrollBox() = default;

bool TvxScrollBox::getCompositionFont(LogFont&) { return false; }

void TvxScrollBox::setOnUtf8KeyPress(Tutf8KeyPress handler) {
    onUtf8KeyPress_ = std::move(handler);
    setAttribute(Qt::WA_InputMethodEnabled, bool(onUtf8KeyPress_));
    if (hasFocus())
        if (QInputMethod* im = QGuiApplication::inputMethod()) im->update(Qt::ImEnabled);
}

// ---- scroll extent ---------------------------------------------------------------------------

QScrollBar* TvxScrollBox::bar(TscrollBarKind kind) const {
    return kind == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

int32_t TvxScrollBox::barExtent(TscrollBarKind kind) const {
    QScrollBar* b = bar(kind);
    int32_t e = kind == sbHorizontal ? b->sizeHint().height() : b->sizeHint().width();
    if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
        e += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
    return e;
}

int32_t TvxScrollBox::fullClientWidth() const {
    const QMargins m = viewportMargins();
    return std::max(0, width() - 2 * frameWidth() - m.left() - m.right());
}

int32_t TvxScrollBox::fullClientHeight() const {
    const QMargins m = viewportMargins();
    return std::max(0, height() - 2 * frameWidth() - m.top() - m.bottom());
}

void TvxScrollBox::fitPages() {
    const int32_t fullW = fullClientWidth();
    const int32_t fullH = fullClientHeight();
    const int32_t withV = std::max(0, fullW - (vertBarVisible_ ? barExtent(sbVertical) : 0));
    const int32_t withH = std::max(0, fullH - (horzBarVisible_ ? barExtent(sbHorizontal) : 0));
    int32_t w = fullW;
    int32_t h = fullH;
    if (vertRange_ > h) w = withV;
    if (horzRange_ > w) {
        h = withH;
        if (vertRange_ > h) w = withV;
    }
    const int32_t hPage = clampInt(w, 1, maxPage);
    const int32_t vPage = clampInt(h, 1, maxPage);
    // Qt's bars count positions up to range - page; a range within the page leaves position 0.
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    hb->setPageStep(hPage);
    hb->setRange(0, std::max(0, horzRange_ - hPage));
    vb->setPageStep(vPage);
    vb->setRange(0, std::max(0, vertRange_ - vPage));
}

void TvxScrollBox::setScrollExtent(int32_t w, int32_t h) {
    if (horzRange_ == w && vertRange_ == h) return;
    horzRange_ = w;
    vertRange_ = h;
    fitPages();
}

void TvxScrollBox::setHorzBarVisible(bool flag) {
    if (horzBarVisible_ == flag) return;
    horzBarVisible_ = flag;
    setHorizontalScrollBarPolicy(flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    fitPages();
}

void TvxScrollBox::setVertBarVisible(bool flag) {
    if (vertBarVisible_ == flag) return;
    vertBarVisible_ = flag;
    setVerticalScrollBarPolicy(flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    fitPages();
}

int32_t TvxScrollBox::horzPage() const { return horizontalScrollBar()->pageStep(); }
int32_t TvxScrollBox::vertPage() const { return verticalScrollBar()->pageStep(); }
int32_t TvxScrollBox::horzIncrement() const { return horizontalScrollBar()->singleStep(); }
int32_t TvxScrollBox::vertIncrement() const { return verticalScrollBar()->singleStep(); }

// The client size follows the fitted bars at once; Qt lays the viewport out later.
int32_t TvxScrollBox::clientWidth() const {
    const bool vShown = vertBarVisible_ && verticalScrollBar()->maximum() > 0;
    return std::max(0, fullClientWidth() - (vShown ? barExtent(sbVertical) : 0));
}

int32_t TvxScrollBox::clientHeight() const {
    const bool hShown = horzBarVisible_ && horizontalScrollBar()->maximum() > 0;
    return std::max(0, fullClientHeight() - (hShown ? barExtent(sbHorizontal) : 0));
}

int32_t TvxScrollBox::horzPosition() const { return horizontalScrollBar()->value(); }
int32_t TvxScrollBox::vertPosition() const { return verticalScrollBar()->value(); }

int32_t TvxScrollBox::screenWidth() const {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int32_t TvxScrollBox::screenHeight() const {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

QRect TvxScrollBox::edgeStrip(TscrollBarKind kind) const {
    if (kind == sbHorizontal) {
        const int32_t e = clampInt(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this), 2, 6);
        return QRect(QPoint(0, clientHeight() + e), QPoint(width() - 1, height() - 1));
    }
    const int32_t e = clampInt(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this), 2, 6);
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(QPoint(0, 0), QPoint(width() - e - clientWidth() - 1, height() - 1));
    return QRect(QPoint(clientWidth() + e, 0), QPoint(width() - 1, height() - 1));
}

void TvxScrollBox::scrollTo(TscrollBarKind kind, int32_t position) {
    QScrollBar* b = bar(kind);
    if (position == b->value() || !hasWindow()) return;
    update(edgeStrip(kind));
    b->setValue(position);
    invalidate();
}

void TvxScrollBox::scrollContentsBy(int, int) {
    // Nothing is moved on screen: the view redraws its client area from the new position.
    invalidate();
}

void TvxScrollBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    fitPages();
    invalidate();
}

// ---- the window -------------------------------------------------------------------------------

bool TvxScrollBox::hasWindow() const { return testAttribute(Qt::WA_WState_Created); }

QImage& TvxScrollBox::windowImage() {
    const QSize size(std::max(1, clientWidth()), std::max(1, clientHeight()));
    if (!lentImage_.isNull()) {
        // Whoever draws on the window must not draw into the lent bitmap: the window takes its
        // own copy of what it shows.
        if (windowImage_.size() != size) {
            windowImage_ = QImage(size, QImage::Format_RGB32);
            windowImage_.fill(Qt::white);
        }
        const int w = std::min(size.width(), lentImage_.width());
        const int h = std::min(size.height(), lentImage_.height());
        copyPixelsOpaque(reinterpret_cast<const uint32_t*>(lentImage_.constBits()),
                         int32_t(lentImage_.bytesPerLine() / 4), reinterpret_cast<uint32_t*>(windowImage_.bits()),
                         int32_t(windowImage_.bytesPerLine() / 4), w, h);
        lentImage_ = QImage();
        lentOwner_.reset();
    }
    if (windowImage_.size() != size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!windowImage_.isNull()) {
            QPainter p(&image);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, windowImage_);
        }
        windowImage_ = std::move(image);
    }
    return windowImage_;
}

void TvxScrollBox::showLentPixels(const uint32_t* first, int32_t stride, int32_t w, int32_t h,
                                  std::shared_ptr<const void> owner) {
    // The new image before the old owner goes: the old pixels may be the same memory.
    lentImage_ = QImage(reinterpret_cast<const uchar*>(first), w, h, qsizetype(stride) * 4, QImage::Format_RGB32);
    lentOwner_ = std::move(owner);
}

TwindowCanvas& TvxScrollBox::windowCanvas() {
    if (!windowCanvas_) windowCanvas_ = std::make_unique<TwindowCanvas>(*this);
    return *windowCanvas_;
}

void TvxScrollBox::invalidate() { invalidate(QRect(0, 0, std::max(1, clientWidth()), std::max(1, clientHeight()))); }

void TvxScrollBox::invalidate(const QRect& rect) {
    invalid_ += rect;
    viewport()->update(rect);
}

void TvxScrollBox::showWindowRect(const QRect& rect) { viewport()->update(rect); }

void TvxScrollBox::paintWindow(const QRegion&) {}

void TvxScrollBox::paintEvent(QPaintEvent* event) {
    const QRegion dirty = invalid_ & event->region();
    if (!dirty.isEmpty()) {
        invalid_ -= dirty;
        if (!noErase) {
            QPainter p(&windowImage());
            for (const QRect& r : dirty) p.fillRect(r, palette().window());
        }
        paintWindow(dirty);
    }
    // Lent pixels go to the screen as they are, when they still cover the client area.
    const bool lent =
        !lentImage_.isNull() && lentImage_.width() >= clientWidth() && lentImage_.height() >= clientHeight();
    const QImage& image = lent ? lentImage_ : windowImage();
    QPainter p(viewport());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), image, r);
}

void TvxScrollBox::onBarAction(TscrollBarKind kind, int action) {
    int32_t code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = sbLineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = sbLineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = sbPageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = sbPageDown; break;
        case QAbstractSlider::SliderToMinimum: code = sbTop; break;
        case QAbstractSlider::SliderToMaximum: code = sbBottom; break;
        case QAbstractSlider::SliderMove: code = sbThumbTrack; break;
        default: return;
    }
    QScrollBar* b = bar(kind);
    update(edgeStrip(kind));
    const int32_t old = b->value();
    // The slider position already holds the action's result; apply it now so that the
    // callback sees the new position.
    b->setValue(b->sliderPosition());
    invalidate();
    if (b->value() != old) update();
    if (scrollCallback) scrollCallback(*this, code, kind == sbHorizontal);
}

void TvxScrollBox::onBarReleased(TscrollBarKind kind) {
    if (scrollCallback) scrollCallback(*this, sbThumbPosition, kind == sbHorizontal);
}

bool TvxScrollBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TvxScrollBox::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint delta = event->angleDelta();
    if (delta.isNull()) return;  // pixel-only or phase events carry no wheel step
    const bool horizontalEvent = delta.y() == 0;
    const bool horizontal = horizontalEvent || (event->modifiers() & Qt::ShiftModifier);
    // Qt counts the horizontal wheel positive to the left, so its delta already has the sign
    // that makes a negative value scroll towards the end.
    const int32_t d = horizontalEvent ? delta.x() : delta.y();
    const TscrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
    QScrollBar* b = bar(kind);
    const int32_t extent = horizontal ? clientWidth() : clientHeight();
    const int32_t range = horizontal ? horzRange_ : vertRange_;
    const int32_t position = b->value();
    int32_t target;
    if (d < 1)
        target = std::max(0, std::min(position + 3 * b->singleStep(), range - extent));
    else
        target = std::max(position - 3 * b->singleStep(), 0);
    if (target == position) return;
    scrollTo(kind, target);
    update();
    if (scrollCallback) scrollCallback(*this, sbEndScroll, horizontal);
}

// ---- focus, keys and the caret -----------------------------------------------------------------

bool TvxScrollBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (wantsSpecialKey(specialKeyCode(key->key()))) {
            event->accept();
            return true;
        }
    }
    const bool result = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::FocusIn) {
        focusLost = false;
        if (caretActive) {
            createSystemCaret(caretRect.width(), caretRect.height());
            setSystemCaretPos(caretRect.left(), caretRect.top());
            showSystemCaret();
        }
    } else if (event->type() == QEvent::FocusOut) {
        focusLost = true;
        if (caretActive) destroySystemCaret();
    }
    return result;
}

bool TvxScrollBox::focusNextPrevChild(bool) {
    // Tab and Backtab reach the view as keys.
    return false;
}

bool TvxScrollBox::wantsSpecialKey(int32_t keyCode) {
    switch (keyCode) {
        case 3:
        case 9:
        case 13:
        case 27:
        case 37:
        case 38:
        case 39:
        case 40:
        case 43: return true;
        default: return false;
    }
}

int32_t TvxScrollBox::specialKeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Cancel: return 3;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Execute: return 43;
        default: return 0;
    }
}

bool TvxScrollBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && composing) completeComposition();
    return QAbstractScrollArea::viewportEvent(event);
}

void TvxScrollBox::createSystemCaret(int32_t width, int32_t height) {
    QPoint at;
    if (caret_) at = caret_->pos();
    blink_.stop();
    caret_ = std::make_unique<Caret>(viewport());
    caret_->setGeometry(at.x(), at.y(), std::max(1, width), std::max(1, height));
}

void TvxScrollBox::setSystemCaretPos(int32_t x, int32_t y) {
    if (caret_) caret_->move(x, y);
}

void TvxScrollBox::showSystemCaret() {
    if (!caret_ || caret_->shown) return;
    caret_->shown = true;
    caret_->lit = true;
    caret_->show();
    caret_->raise();
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0) blink_.start(flash / 2, this);
}

void TvxScrollBox::destroySystemCaret() {
    blink_.stop();
    caret_.reset();
}

bool TvxScrollBox::systemCaretExists() const { return caret_ != nullptr; }
bool TvxScrollBox::systemCaretShown() const { return caret_ && caret_->shown; }
QRect TvxScrollBox::systemCaretRect() const { return caret_ ? caret_->geometry() : QRect(); }

void TvxScrollBox::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    if (!caret_) return blink_.stop();
    caret_->lit = !caret_->lit;
    caret_->update();
}

// ---- input-method composition ------------------------------------------------------------------

TvxScrollBox::TcompositionForm TvxScrollBox::currentCompositionForm() const {
    TcompositionForm form;
    form.style = 1;
    form.area = QRect(0, 0, clientWidth(), clientHeight());
    QPoint p = caretActive ? caretRect.topLeft() : QPoint(0, 0);
    p.setX(clampInt(p.x(), form.area.left(), std::max(form.area.left(), form.area.right())));
    p.setY(clampInt(p.y(), form.area.top(), std::max(form.area.top(), form.area.bottom())));
    form.position = p;
    const QInputMethod* im = QGuiApplication::inputMethod();
    if (im && im->locale().language() == QLocale::Korean) {
        form.style = 2;
        form.area.setTopLeft(p);
        form.area.translate(0, 1);
    }
    return form;
}

void TvxScrollBox::updateCompositionWindow() {
    LogFont font;
    if (getCompositionFont(font)) {
        compositionFont_ = font;
        hasCompositionFont_ = true;
    }
    compositionForm_ = currentCompositionForm();
    if (hasFocus())
        if (QInputMethod* im = QGuiApplication::inputMethod())
            im->update(Qt::ImCursorRectangle | Qt::ImFont | Qt::ImInputItemClipRectangle);
}

void TvxScrollBox::completeComposition() {
    if (!composing) return;
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->commit();
}

void TvxScrollBox::onInputMethodLocaleChanged() {
    if (onUtf8KeyPress_ && hasFocus()) updateCompositionWindow();
}

void TvxScrollBox::deliverCommittedText(const std::u16string& text) {
    if (!onUtf8KeyPress_) return;
    const size_t n = std::min(text.find(u'\0'), text.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c)) continue;
        char32_t code = c;
        if (isLowSurrogate(c))
            code = i >= 1 && isHighSurrogate(text[i - 1])
                ? 0x10000 + ((char32_t(text[i - 1]) - 0xD800) << 10) + (char32_t(c) - 0xDC00)
                : 0xFFFD;  // a lone half of a pair has no character
        std::string utf8;
        appendUtf8(utf8, code);
        onUtf8KeyPress_(*this, utf8);
    }
}

void TvxScrollBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!onUtf8KeyPress_) return QAbstractScrollArea::inputMethodEvent(event);
    event->accept();
    if (!composing && !event->preeditString().isEmpty()) {
        composing = true;
        updateCompositionWindow();
    }
    if (!event->commitString().isEmpty()) deliverCommittedText(event->commitString().toStdU16String());
    if (event->preeditString().isEmpty()) composing = false;
}

QVariant TvxScrollBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QPoint origin = viewport()->geometry().topLeft();
    switch (query) {
        case Qt::ImEnabled: return bool(onUtf8KeyPress_);
        case Qt::ImCursorRectangle: {
            const TcompositionForm form = currentCompositionForm();
            const int32_t h = caretActive ? std::max(1, caretRect.height()) : fontMetrics().height();
            return QRect(form.position + origin, QSize(std::max(1, caretRect.width()), h));
        }
        case Qt::ImInputItemClipRectangle: return currentCompositionForm().area.translated(origin);
        case Qt::ImFont:
            if (hasCompositionFont_) return qtFontOf(compositionFont_);
            return QAbstractScrollArea::inputMethodQuery(query);
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace trevix
