#include "trevix/uikit/ui/vxSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QToolButton>

#include "trevix/foundation/vxNumText.h"

namespace trevix {

// ---- floating-point fields ---------------------------------------------------------------------

TspinNumberFormat TvxSpinEditFloat::localeNumberFormat() {
    TspinNumberFormat f = TspinNumberFormat::standard();
    const QLocale locale;
    f.thousandSeparator = locale.groupSeparator().toStdString();
    f.currencyString = locale.currencySymbol().toStdString();
    f.currencyAfter = !f.currencyString.empty() && !locale.toCurrencyString(1.0).startsWith(locale.currencySymbol());
    return f;
}

TvxSpinEditFloat::TvxSpinEditFloat(QWidget* parent) : TvxSpinEdit(parent) {
    rules.numberFormat = localeNumberFormat();
    setText(QString::fromStdString(std::string("0") + decimalSeparator() + "00"));
    user = std::make_unique<TvxsEdFloatUser1>(*this);
}

TvxSpinEditFloat::~TvxSpinEditFloat() = default;

void TvxSpinEditFloat::setDigits(int32_t digits) {
    if (digits == rules.Digits) return;
    rules.Digits = digits;
    setValue(Value());
}

void TvxSpinEditFloat::setPrecision(int32_t precision) {
    if (precision == rules.Precision) return;
    rules.Precision = precision;
    setValue(Value());
}

void TvxSpinEditFloat::setFloatFormat(TfloatFormat format) {
    if (format == rules.FloatFormat) return;
    rules.FloatFormat = format;
    setValue(Value());
}

void TvxSpinEditFloat::notifyValue() {
    if (onValue) onValue(*this, Value());
}

void TvxSpinEditFloat::formLoaded() {
    setText(QString::fromStdString(TspinFloatRules::loadedText(textUtf8())));
    correct();
}

void TvxSpinEditFloat::afterPaste() {
    if (const auto text = TspinFloatRules::afterPaste(textUtf8())) {
        setText(QString::fromStdString(*text));
        setModified(true);
    }
}

void TvxSpinEditFloat::step(bool up) {
    if (isReadOnly()) return;
    if (const auto text = rules.stepped(textUtf8(), up)) {
        writeText(*text);
        setModified(true);
    }
}

void TvxSpinEditFloat::contextMenuEvent(QContextMenuEvent* event) {
    TvxsEdFloatUser1* part = user1();
    if (!part || !part->popup) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    if (focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::PopupFocusReason);
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) at = cursorRect().bottomLeft();
    part->popup->fill();
    part->popup->popUp(this, at.x(), at.y());
    event->accept();
}

void TvxsEdFloatUser1::attachPopup() {
    if (!popup) popup = std::make_unique<TvxsEdFloatPop>(field, *this);
}

bool TvxsEdFloatUser1::namedValue(int32_t index, long double& value, std::string& caption) {
    if (valuesProvider) return valuesProvider(field, index, value, caption);
    return standardNamedValue(index, value, caption);
}

void TvxsEdFloatPop::fill() {
    const bool readOnly = field.isReadOnly();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    addTextEditItems(editCommands);
    enableTextEditItems(editCommands,
                        {readOnly, field.hasSelectedText(), clip && clip->hasText(), !field.text().isEmpty()},
                        [](TvxMenuItem&) {});
    const TColor back = menu()->item(0)->backColor;
    addSeparator(nullptr, back);
    lastCommand = 0;
    long double value = 0;
    std::string caption;
    for (int32_t i = 0; user.namedValue(i, value, caption); ++i) {
        lastCommand = cmdFirstValue + i;
        addItemEnabled(nullptr, caption, lastCommand, back, !readOnly);
    }
}

void TvxsEdFloatPop::doCommand(TvxMenuItem* item) {
    switch (item->tag) {
        case cmdCut: field.cut(); return;
        case cmdCopy: field.copy(); return;
        case cmdDelete: field.del(); return;
        case cmdPaste:
            field.paste();
            field.afterPaste();
            return;
        case cmdSelectAll: field.selectAll(); return;
        default: break;
    }
    if (item->tag < cmdFirstValue || item->tag > lastCommand || field.isReadOnly()) return;
    long double value = 0;
    std::string caption;
    if (!user.namedValue(item->tag - cmdFirstValue, value, caption)) return;
    field.setValue(value);
    field.setModified(true);
}

// ---- TvxUpDown ---------------------------------------------------------------------------------

TvxUpDown::TvxUpDown(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    QObject::connect(up_, &QToolButton::clicked, this, [this] { clickArrow(true); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { clickArrow(false); });
    resize(17, 24);
}

void TvxUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

void TvxUpDown::clickArrow(bool up) {
    int64_t p = int64_t(position_) + (up ? Increment : -int64_t(Increment));
    if (p > Max) p = Wrap ? Min : Max;
    if (p < Min) p = Wrap ? Max : Min;
    position_ = int32_t(p);
    if (onPosition) onPosition(*this, position_);
}

}  // namespace trevix
