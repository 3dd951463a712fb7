#include "trevix/uikit/ui/vxSplitter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace trevix {

namespace {

const char* const alignProperty = "vxAlign";

bool isVertical(Talign a) { return a == Talign::alTop || a == Talign::alBottom; }
bool isHorizontal(Talign a) { return a == Talign::alLeft || a == Talign::alRight; }

}  // namespace

void TalignPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    realignChildren(*this);
}

void setAlign(QWidget& control, Talign align) {
    control.setProperty(alignProperty, int(align));
    if (control.parentWidget()) realignChildren(*control.parentWidget());
}

Talign alignOf(const QWidget& control) { return Talign(control.property(alignProperty).toInt()); }

void realignChildren(QWidget& parent) {
    QRect rest = parent.contentsRect();
    std::vector<QWidget*> clients;
    for (Talign kind : {Talign::alTop, Talign::alBottom, Talign::alLeft, Talign::alRight}) {
        for (QObject* o : parent.children()) {
            if (!o->isWidgetType()) continue;
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() || w->isHidden() || alignOf(*w) != kind) continue;
            switch (kind) {
            case Talign::alTop:
                w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                rest.setTop(rest.top() + w->height());
                break;
            case Talign::alBottom:
                w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(), w->height());
                rest.setBottom(rest.bottom() - w->height());
                break;
            case Talign::alLeft:
                w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                rest.setLeft(rest.left() + w->width());
                break;
            default:
                w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(), rest.height());
                rest.setRight(rest.right() - w->width());
                break;
            }
        }
    }
    for (QObject* o : parent.children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isHidden() &&
            alignOf(*static_cast<QWidget*>(o)) == Talign::alClient)
            static_cast<QWidget*>(o)->setGeometry(rest);
}

QPoint mapPointBetween(const QWidget& target, const QWidget& source, const QPoint& point) {
    return target.mapFromGlobal(source.mapToGlobal(point));
}

TbaseSplitter::TbaseSplitter(QWidget* parent) : QWidget(parent) {
    resize(185, 3);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TbaseSplitter::~TbaseSplitter() {
    if (dragging_) stopDrag(false);
}

void TbaseSplitter::setControlFirst(QWidget* control) {
    first_ = (control == this || (control && control->isWindow())) ? nullptr : control;
    updateCursor();
}

void TbaseSplitter::setControlSecond(QWidget* control) {
    second_ = (control == this || (control && control->isWindow())) ? nullptr : control;
    updateCursor();
}

void TbaseSplitter::setAlignKind(Talign align) {
    const Talign old = alignOf(*this);
    if (!(isVertical(old) || isHorizontal(old))) {
        if (isVertical(align)) resize(width(), 3);
        if (isHorizontal(align)) resize(3, height());
    }
    setAlign(*this, align);
    if (!first_ && !second_ && parentWidget()) {
        const QPoint tl = geometry().topLeft();
        QPoint probe = tl;
        if (align == Talign::alTop) probe += QPoint(0, -1);
        if (align == Talign::alBottom) probe += QPoint(0, height());
        if (align == Talign::alLeft) probe += QPoint(-1, 0);
        if (align == Talign::alRight) probe += QPoint(width(), 0);
        for (QObject* o : parentWidget()->children())
            if (o != this && o->isWidgetType() && static_cast<QWidget*>(o)->geometry().contains(probe)) {
                first_ = static_cast<QWidget*>(o);
                break;
            }
    }
    updateCursor();
}

int TbaseSplitter::dragKindNow() const {
    if (!first_ || !second_) return 0;
    const Talign a1 = alignOf(*first_), a2 = alignOf(*second_), self = alignOf(*this);
    int kind = 0;
    QWidget* sized = nullptr;
    if (isVertical(a1)) kind = 1, sized = first_;
    else if (a1 == Talign::alClient && isVertical(a2)) kind = 2, sized = second_;
    else if (isHorizontal(a1)) kind = 3, sized = first_;
    else if (a1 == Talign::alClient && isHorizontal(a2)) kind = 4, sized = second_;
    if (kind && alignOf(*sized) != self) return 0;
    return kind;
}

void TbaseSplitter::updateCursor() {
    const int kind = dragKindNow();
    setCursor(kind == 1 || kind == 2 ? Qt::SplitVCursor : kind ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TbaseSplitter::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), palette().color(QPalette::Window)); }

void TbaseSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_ || !parentWidget()) return;
    dragKind_ = dragKindNow();
    if (dragKind_ == 0) return;
    dragging_ = true;
    grab_ = event->position().toPoint();
    last_ = QPoint(0, 0);
    QWidget* parent = parentWidget();
    const QRect area = parent->contentsRect().adjusted(topLeftLimit, topLeftLimit, -bottomRightLimit, -bottomRightLimit);
    limits_ = QRect(mapFrom(parent, area.topLeft()), mapFrom(parent, area.bottomRight()));
    line_ = new QWidget(parent);
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->setAutoFillBackground(true);
    QPalette pal = line_->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    line_->setPalette(pal);
    const bool across = dragKind_ <= 2;
    line_->setGeometry(across ? QRect(0, y() + height() / 2, parent->width(), 2)
                              : QRect(x() + width() / 2, 0, 2, parent->height()));
    line_->show();
    line_->raise();
    qApp->installEventFilter(this);
}

void TbaseSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPoint p = event->position().toPoint();
    int x = p.x(), y = p.y();
    const int x0 = x, y0 = y;
    x = std::max(x, limits_.left() + grab_.x());
    x = std::min(x, limits_.right() + 1 - width() + grab_.x());
    y = std::max(y, limits_.top() + grab_.y());
    y = std::min(y, limits_.bottom() + 1 - height() + grab_.y());
    const bool beyond = dragKind_ <= 2 ? y != y0 : x != x0;
    setCursor(beyond ? Qt::ForbiddenCursor : (dragKind_ <= 2 ? Qt::SplitVCursor : Qt::SplitHCursor));
    const QPoint offset(x - grab_.x(), y - grab_.y());
    if (dragKind_ <= 2 ? offset.y() == last_.y() : offset.x() == last_.x()) return;
    last_ = offset;
    if (dragKind_ <= 2) line_->move(0, this->y() + height() / 2 + offset.y());
    else line_->move(this->x() + width() / 2 + offset.x(), 0);
}

void TbaseSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    stopDrag(true);
    emit moved();
}

bool TbaseSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (dragging_ && event->type() == QEvent::KeyPress) {
        const bool escape = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        stopDrag(false);
        return escape;  // Escape is consumed; another key goes on
    }
    return QWidget::eventFilter(watched, event);
}

void TbaseSplitter::stopDrag(bool apply) {
    qApp->removeEventFilter(this);
    delete line_;
    line_ = nullptr;
    dragging_ = false;
    updateCursor();
    QWidget* parent = parentWidget();
    if (!apply || !parent || !first_ || !second_) return;
    int dx = last_.x(), dy = last_.y();
    if (alignOf(*first_) == Talign::alRight || alignOf(*second_) == Talign::alRight) dx = -dx;
    if (alignOf(*first_) == Talign::alBottom || alignOf(*second_) == Talign::alBottom) dy = -dy;
    QWidget* sized = (dragKind_ == 1 || dragKind_ == 3) ? first_.data() : second_.data();
    const bool vertical = dragKind_ <= 2;
    const int room = vertical ? parent->contentsRect().height() - height() : parent->contentsRect().width() - width();
    int size = vertical ? sized->height() + dy : sized->width() + dx;
    size = std::max(size, 1);
    if (size >= room) size = room - 3;
    size = std::max(size, 1);
    parent->setUpdatesEnabled(false);
    if (vertical) sized->resize(sized->width(), size);
    else sized->resize(size, sized->height());
    realignChildren(*parent);
    parent->setUpdatesEnabled(true);
}

QWidget* TvxSplitter::sizedControl() const {
    QWidget* first = controlFirst();
    if (first && alignOf(*first) == Talign::alClient) return controlSecond();
    return first;
}

float TvxSplitter::getRatio(bool limit) const {
    const Talign a = alignOf(*this);
    QWidget* sized = sizedControl();
    if (!parentWidget() || !sized || (a != Talign::alTop && a != Talign::alLeft)) return 0;
    const int whole = a == Talign::alTop ? parentWidget()->contentsRect().height() : parentWidget()->contentsRect().width();
    const int part = a == Talign::alTop ? sized->height() : sized->width();
    if (whole == 0) return 0;
    if (limit && part + barSize + 6 >= whole) return 1;
    return std::clamp(float(part) / float(whole), 0.0f, 1.0f);
}

namespace {

int sizeForRatio(double ratio, int whole) {
    const int upper = whole < 12 ? 1 : whole - 11;
    return std::clamp(int(std::lround(whole * ratio)), 1, std::max(1, upper));
}

}  // namespace

int TvxSplitter::widthForRatio(double ratio) const {
    return sizeForRatio(ratio, parentWidget() ? parentWidget()->contentsRect().width() : 0);
}

int TvxSplitter::heightForRatio(double ratio) const {
    return sizeForRatio(ratio, parentWidget() ? parentWidget()->contentsRect().height() : 0);
}

void TvxSplitter::setRatio(float ratio) {
    const Talign a = alignOf(*this);
    QWidget* sized = sizedControl();
    if (!sized || !parentWidget()) return;
    if (a == Talign::alTop) {
        sized->resize(sized->width(), heightForRatio(ratio));
        resize(width(), barSize);
    } else if (a == Talign::alLeft) {
        sized->resize(widthForRatio(ratio), sized->height());
        resize(barSize, height());
    } else {
        return;
    }
    realignChildren(*parentWidget());
}

int TvxNoteSplitter::widthForRatio(double ratio) const {
    const int whole = parentWidget() ? parentWidget()->contentsRect().width() : 0;
    if (ratio <= 0) return 1;
    if (ratio >= 1) return std::max(1, whole - 2);
    return TvxSplitter::widthForRatio(ratio);
}

int TvxNoteSplitter::heightForRatio(double ratio) const {
    const int whole = parentWidget() ? parentWidget()->contentsRect().height() : 0;
    if (ratio <= 0) return 1;
    if (ratio >= 1) return std::max(1, whole - 2);
    return TvxSplitter::heightForRatio(ratio);
}

void TvxNoteSplitter::stateOfRatio(double ratio, int& bar, int& state) {
    if (ratio <= 0) bar = collapsedBarSize, state = 0;
    else if (ratio >= 1) bar = collapsedBarSize, state = 2;
    else bar = barSize, state = 1;
}

void TvxNoteSplitter::setRatio(float ratio) {
    const Talign a = alignOf(*this);
    QWidget* sized = sizedControl();
    if (!sized || !parentWidget() || (a != Talign::alTop && a != Talign::alLeft)) return;
    int bar = 0;
    stateOfRatio(ratio, bar, state_);
    auto* scroll = qobject_cast<QAbstractScrollArea*>(sized);
    if (a == Talign::alTop) {
        const int h = heightForRatio(ratio);
        sized->resize(sized->width(), h);
        resize(width(), bar);
        if (scroll) {
            scroll->setVerticalScrollBarPolicy(h <= 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
    } else {
        const int w = widthForRatio(ratio);
        sized->resize(w, sized->height());
        resize(bar, height());
        if (scroll) {
            scroll->setHorizontalScrollBarPolicy(w <= 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
    }
    realignChildren(*parentWidget());
}

float TvxNoteSplitter::getSaveRatio() const {
    if (state_ == 0) return 0.0f;
    if (state_ == 2) return 1.0f;
    return std::clamp(getRatio(false), 0.05f, 0.95f);
}

void TvxNoteSplitter::mousePressEvent(QMouseEvent* event) {
    const Talign a = alignOf(*this);
    if ((a == Talign::alTop && height() <= 1) || (a == Talign::alLeft && width() <= 1)) return;
    TvxSplitter::mousePressEvent(event);
}

void alignLibraryPicker(QWidget& top, QWidget& bottom, QWidget& middle, QWidget& tree, TvxSplitter& splitter,
                        QWidget& list) {
    setAlign(top, Talign::alTop);
    setAlign(bottom, Talign::alBottom);
    setAlign(middle, Talign::alClient);
    setAlign(tree, Talign::alLeft);
    setAlign(splitter, Talign::alLeft);
    setAlign(list, Talign::alClient);
    splitter.setControlFirst(&tree);
    splitter.setControlSecond(&list);
}

}  // namespace trevix
