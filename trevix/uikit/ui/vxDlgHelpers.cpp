#include "trevix/uikit/ui/vxDlgHelpers.h"

#include "trevix/core/ui/vxQtFrame.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <cmath>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxCV.h"
#include "trevix/uikit/ui/vxDlgGraphics.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxLV.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

// Rounding of every double written into a pixel or integer property: nearest, ties to even.
int roundPx(double v) { return int(std::nearbyint(v)); }

QWidget* widget(QObject* c) { return c && c->isWidgetType() ? static_cast<QWidget*>(c) : nullptr; }

// A page of a tab widget: the tab widget and the page's index.
QTabWidget* tabOfPage(QObject* c, int& index) {
    QWidget* w = widget(c);
    if (!w || !w->parentWidget() || !qobject_cast<QStackedWidget*>(w->parentWidget())) return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
    if (!tabs) return nullptr;
    index = tabs->indexOf(w);
    return index >= 0 ? tabs : nullptr;
}

// Items of a combo box keep their data object as a number.
constexpr int itemDataRole = Qt::UserRole;

void* comboData(const QComboBox& combo, int index) {
    return reinterpret_cast<void*>(combo.itemData(index, itemDataRole).value<quintptr>());
}

// The click handler a helper installed on a control; installing another replaces it.
class TclickForwarder : public QObject {
public:
    explicit TclickForwarder(QObject* control) : QObject(control) {
        setObjectName(QStringLiteral("vxClickForwarder"));
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            connect(b, &QAbstractButton::clicked, this, [this] { run(); });
        else
            control->installEventFilter(this);
    }
    std::function<void(QObject*)> handler;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton &&
                static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint()))
                run();
        }
        return false;
    }
    void run() {
        if (handler) handler(parent());
    }
};

TclickForwarder* clickForwarder(QObject* c, bool make) {
    auto* f = c->findChild<TclickForwarder*>(QStringLiteral("vxClickForwarder"), Qt::FindDirectChildrenOnly);
    if (!f && make) f = new TclickForwarder(c);
    return f;
}

}  // namespace

void guiUnsupported() {
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Gui unsupported"), QMessageBox::Ok);
    box.exec();
}

namespace {

// What get reads from c's widget; where c is no widget, the gap is reported and `none` answers.
template <class R, class Get>
R ofWidget(QObject* c, R none, Get get) {
    if (QWidget* w = widget(c)) return get(w);
    guiUnsupported();
    return none;
}

// c's widget changed by change; where c is no widget, the gap is reported.
template <class Change>
void onWidget(QObject* c, Change change) {
    if (QWidget* w = widget(c)) return change(w);
    guiUnsupported();
}

}  // namespace

// ---- message boxes

int32_t msgBox(const std::string& text, const std::string& caption, uint32_t flags) {
    QMessageBox box;
    setUpMessageBox(box, text, caption, static_cast<int>(flags));
    const bool cancel = box.standardButtons() & QMessageBox::Cancel;
    if (cancel) box.setEscapeButton(QMessageBox::Cancel);
    const int answer = messageBoxAnswer(box.exec());
    return answer ? answer : (cancel ? 2 : 1);  // closed by its title bar
}

int32_t askOkCancel(const std::string& text) { return msgBox(text, "Confirm", 0x21); }
int32_t warnOkCancel(const std::string& text) { return msgBox(text, "Warning", 0x31); }
int32_t askYesNo(const std::string& text) { return msgBox(text, "Confirm", 0x24); }
int32_t askYesNoCancel(const std::string& text) { return msgBox(text, "Confirm", 0x23); }
int32_t showError(const std::string& text) { return msgBox(text, "Error", 0x10); }
int32_t showInformation(const std::string& text) { return msgBox(text, "Information", 0x40); }

void setPrefBtnCaption(QObject* button, bool isPreferred) {
    setCaption(button, isPreferred ? QStringLiteral("is pref") : QStringLiteral("be pref"));
}

uint16_t askSaveAsPreferred(QObject* button) {
    QString caption = getCaption(button);
    caption.remove(QLatin1Char('&'));
    if (caption == QLatin1String("is pref")) {
        showInformation("The current setting is preferred");
        return 2;
    }
    return uint16_t(askOkCancel("Save setting as preferred ?"));
}

// ---- tags: any widget carries one

int64_t getTag(QObject* c) {
    if (widget(c)) return c->property("vxTag").toLongLong();
    guiUnsupported();
    return -1;
}

void setTag(QObject* c, int64_t tag) {
    if (widget(c))
        c->setProperty("vxTag", qint64(tag));
    else
        guiUnsupported();
}

bool tagIs(QObject* c, int64_t tag) { return getTag(c) == tag; }
void* getTagObject(QObject* c) { return reinterpret_cast<void*>(intptr_t(getTag(c))); }
void setTagObject(QObject* c, const void* obj) { setTag(c, int64_t(reinterpret_cast<intptr_t>(obj))); }
bool tagObjectIs(QObject* c, const void* obj) { return getTagObject(c) == obj; }

// ---- visibility, enabling, focus

bool getVisible(QObject* c) {
    int i = 0;
    if (QTabWidget* tabs = tabOfPage(c, i)) return tabs->isTabVisible(i);
    if (QWidget* w = widget(c)) return !w->isHidden();
    guiUnsupported();
    return false;
}

void setVisible(QObject* c, bool visible) {
    int i = 0;
    if (QTabWidget* tabs = tabOfPage(c, i)) {
        tabs->setTabVisible(i, visible);
        return;
    }
    QWidget* w = widget(c);
    if (!w) return guiUnsupported();
    w->setVisible(visible);
    if (auto* edit = qobject_cast<TvxEdit*>(w)) edit->updateLabel();
}

void setVisibleAll(std::initializer_list<QObject*> controls, bool visible) {
    for (QObject* c : controls) setVisible(c, visible);
}

void toggleVisible(QObject* c) { setVisible(c, !getVisible(c)); }

bool getEnabled(QObject* c) {
    return ofWidget<bool>(c, false, [](QWidget* w) { return w->isEnabled(); });
}

void setEnabled(QObject* c, bool enabled) {
    onWidget(c, [&](QWidget* w) { w->setEnabled(enabled); });
}

bool isDisabled(QObject* c) { return !getEnabled(c); }

void setEnabledAll(std::initializer_list<QObject*> controls, bool enabled) {
    for (QObject* c : controls) setEnabled(c, enabled);
}

bool isFocused(QObject* c) {
    return ofWidget<bool>(c, false, [](QWidget* w) { return w->hasFocus(); });
}

void setFocus(QObject* c) {
    onWidget(c, [](QWidget* w) { w->setFocus(); });
}

void bringToFront(QObject* c) {
    QWidget* w = widget(c);
    if (!w) return guiUnsupported();
    w->lower();
    w->raise();
}

// ---- fonts and hints

namespace {

QWidget* fontOwner(QObject* c) {
    return ofWidget<QWidget*>(c, nullptr, [](QWidget* w) { return w; });
}

}  // namespace

void setFontName(QObject* c, const QString& name) {
    if (QWidget* w = fontOwner(c)) {
        QFont f = w->font();
        f.setFamily(name);
        w->setFont(f);
    }
}

void setFontColor(QObject* c, uint32_t color) {
    QWidget* w = fontOwner(c);
    if (!w) return;
    const QColor col = QColor::fromRgba(color);
    if (w->palette().color(QPalette::WindowText) == col) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, col);
    pal.setColor(QPalette::Text, col);
    pal.setColor(QPalette::ButtonText, col);
    w->setPalette(pal);
}

void setFontUnderline(QObject* c, bool underline) {
    if (QWidget* w = fontOwner(c)) {
        QFont f = w->font();
        f.setUnderline(underline);
        w->setFont(f);
    }
}

void changeFontSize(QObject* c, uint8_t points) {
    if (QWidget* w = fontOwner(c)) {
        QFont f = w->font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() + points);
        else
            f.setPixelSize(f.pixelSize() + int(std::lround(points * 96.0 / 72.0)));
        w->setFont(f);
    }
}

QString getHint(QObject* c) {
    return ofWidget<QString>(c, QString(), [](QWidget* w) { return w->toolTip(); });
}

void setHint(QObject* c, const QString& hint) {
    onWidget(c, [&](QWidget* w) { w->setToolTip(hint); });
}

// ---- position and size

double getLeft(QObject* c) {
    return ofWidget<double>(c, 0.0, [](QWidget* w) { return w->x(); });
}

double getTop(QObject* c) {
    return ofWidget<double>(c, 0.0, [](QWidget* w) { return w->y(); });
}

double getWidth(QObject* c) {
    return ofWidget<double>(c, 1.0, [](QWidget* w) { return w->width(); });
}

double getHeight(QObject* c) {
    return ofWidget<double>(c, 1.0, [](QWidget* w) { return w->height(); });
}

void setLeft(QObject* c, double v) {
    onWidget(c, [&](QWidget* w) { w->move(roundPx(v), w->y()); });
}

void setTop(QObject* c, double v) {
    onWidget(c, [&](QWidget* w) { w->move(w->x(), roundPx(v)); });
}

void setWidth(QObject* c, double v) {
    onWidget(c, [&](QWidget* w) { w->resize(roundPx(v), w->height()); });
}

void setHeight(QObject* c, double v) {
    onWidget(c, [&](QWidget* w) { w->resize(w->width(), roundPx(v)); });
}

void setLeftTop(QObject* c, double left, double top) {
    setLeft(c, left);
    setTop(c, top);
}

double getRight(QObject* c) { return getLeft(c) + getWidth(c); }
double getBottom(QObject* c) { return getTop(c) + getHeight(c); }
void setRight(QObject* c, double v) { setLeft(c, v - getWidth(c)); }
void setBottom(QObject* c, double v) { setTop(c, v - getHeight(c)); }

void setRightMargin(QObject* c, double distance) {
    QWidget* w = widget(c);
    if (!w) return guiUnsupported();
    const double client = w->parentWidget() ? w->parentWidget()->contentsRect().width() : 0;
    setRight(c, client - distance);
}

void placeLeftOf(QObject* c, QObject* other, double gap) { setRight(c, getLeft(other) - gap); }

void stretchToRight(QObject* c, double right) { setWidth(c, std::max(right - getLeft(c), 1.0)); }

void stretchToRightMargin(QObject* c, double distance) {
    QWidget* w = widget(c);
    if (!w) return guiUnsupported();
    const double client = w->parentWidget() ? w->parentWidget()->contentsRect().width() : 0;
    setWidth(c, std::max(client - w->x() - distance, 1.0));
}

void stretchToMirrorMargin(QObject* c) { stretchToRightMargin(c, getLeft(c)); }

void stretchToLeftOf(QObject* c, QObject* other, double gap) {
    setWidth(c, std::max(getLeft(other) - getLeft(c) - gap, 1.0));
}

double getClientWidth(QObject* c) {
    return ofWidget<double>(c, 1.0, [](QWidget* w) { return w->contentsRect().width(); });
}

double getClientHeight(QObject* c) {
    return ofWidget<double>(c, 1.0, [](QWidget* w) { return w->contentsRect().height(); });
}

void setClientWidth(QObject* c, double v) {
    if (auto* dlg = qobject_cast<TvxDlg*>(c)) return setFormSize(*dlg, roundPx(v), 0);
    QWidget* w = widget(c);
    if (!w) return guiUnsupported();
    w->resize(roundPx(v) + w->width() - w->contentsRect().width(), w->height());
}

void setClientHeight(QObject* c, double v) {
    if (auto* dlg = qobject_cast<TvxDlg*>(c)) return setFormSize(*dlg, 0, roundPx(v));
    QWidget* w = widget(c);
    if (!w) return guiUnsupported();
    w->resize(w->width(), roundPx(v) + w->height() - w->contentsRect().height());
}

// ---- names and captions

QString getName(QObject* c) {
    if (widget(c)) return c->objectName();
    guiUnsupported();
    return {};
}

QString getCaption(QObject* c) {
    int i = 0;
    if (auto* g = qobject_cast<QGroupBox*>(c)) return g->title();
    if (QTabWidget* tabs = tabOfPage(c, i)) return tabs->tabText(i);
    if (auto* l = qobject_cast<TvxLabel*>(c)) return l->text();
    if (auto* b = qobject_cast<TvxButton*>(c)) return b->text();
    if (auto* b = qobject_cast<TvxCheckBox*>(c)) return b->text();
    if (auto* e = qobject_cast<TvxEdit*>(c)) return e->labelCaption();
    guiUnsupported();
    return {};
}

void setCaption(QObject* c, const QString& caption) {
    int i = 0;
    if (auto* g = qobject_cast<QGroupBox*>(c)) return g->setTitle(caption);
    if (QTabWidget* tabs = tabOfPage(c, i)) return tabs->setTabText(i, caption);
    if (auto* l = qobject_cast<TvxLabel*>(c)) return l->setText(caption);
    if (auto* b = qobject_cast<TvxButton*>(c)) return b->setText(caption);
    if (auto* b = qobject_cast<TvxCheckBox*>(c)) return b->setText(caption);
    if (auto* e = qobject_cast<TvxEdit*>(c)) {
        e->setLabelCaption(caption);
        if (e->editLabel() && !e->isHidden()) e->editLabel()->show();
        e->updateLabel();  // hidden again when it has no text
        return;
    }
    guiUnsupported();
}

void showWithCaption(QObject* c, const QString& caption) {
    setVisible(c, true);
    setCaption(c, caption);
}

void setCaptionFit(QObject* c, const QString& caption) {
    if (auto* l = qobject_cast<TvxLabel*>(c)) {
        l->setText(caption);
        l->fitToText();
    } else if (auto* b = qobject_cast<TvxButton*>(c)) {
        b->setText(caption);
        b->fitToText();
    } else if (auto* b = qobject_cast<TvxCheckBox*>(c)) {
        b->setText(caption);
        b->fitToText();
    } else {
        guiUnsupported();
    }
}

void showWithCaptionFit(QObject* c, const QString& caption) {
    setVisible(c, true);
    setCaptionFit(c, caption);
}

void setLabelOrHide(QObject* c, const QString& text) {
    auto* l = qobject_cast<TvxLabel*>(c);
    if (!l) return guiUnsupported();
    if (text.isEmpty())
        l->hide();
    else
        showWithCaptionFit(c, text);
}

// ---- clicks and check boxes

void setOnClick(QObject* c, std::function<void(QObject*)> handler) {
    if (!qobject_cast<TvxButton*>(c) && !qobject_cast<TvxLabel*>(c) && !qobject_cast<TvxPanel*>(c))
        return guiUnsupported();
    clickForwarder(c, true)->handler = std::move(handler);
}

void doClick(QObject* c) {
    if (!qobject_cast<TvxButton*>(c)) return guiUnsupported();
    if (TclickForwarder* f = clickForwarder(c, false)) f->run();
}

bool getChecked(QObject* c) {
    if (auto* b = qobject_cast<TvxCheckBox*>(c)) return b->isChecked();
    guiUnsupported();
    return false;
}

void setChecked(QObject* c, bool checked) {
    if (auto* b = qobject_cast<TvxCheckBox*>(c)) return b->setCheckedSilently(checked);
    guiUnsupported();
}

void setOnChecked(QObject* c, std::function<void(TvxCheckBox*, bool)> handler) {
    if (auto* b = qobject_cast<TvxCheckBox*>(c)) {
        b->onCheckedChange = std::move(handler);
        return;
    }
    guiUnsupported();
}

// ---- texts of edits

QString getText(QObject* c) {
    if (auto* e = qobject_cast<TvxEdit*>(c)) return e->text();
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->currentText();
    guiUnsupported();
    return {};
}

bool hasText(QObject* c) {
    if (qobject_cast<TvxEdit*>(c) || qobject_cast<TvxComboBox*>(c)) return !getText(c).isEmpty();
    guiUnsupported();
    return false;
}

void setText(QObject* c, const QString& text) {
    if (auto* e = qobject_cast<TvxEdit*>(c)) return e->setText(text);
    if (auto* b = qobject_cast<TvxComboBox*>(c)) {
        if (b->isEditable()) return b->setEditText(text);
        return b->setCurrentIndex(b->findText(text));
    }
    guiUnsupported();
}

bool getModified(QObject* c) {
    if (auto* e = qobject_cast<QLineEdit*>(c)) return e->isModified();
    guiUnsupported();
    return false;
}

bool getAndClearModified(QObject* c) {
    auto* e = qobject_cast<QLineEdit*>(c);
    if (!e) {
        guiUnsupported();
        return false;
    }
    const bool m = e->isModified();
    e->setModified(false);
    return m;
}

// ---- whole numbers

namespace {

// The integer field's value and bounds, read and set as Qt's whole-number controls name theirs.
struct TintFieldFace {
    TvxSpinEditInteger& f;
    int64_t value() const { return f.Value(); }
    void setValue(int32_t v) const { f.setValue(v); }
    int64_t minimum() const { return f.rules.MinValue; }
    int64_t maximum() const { return f.rules.MaxValue; }
    void setMinimum(int32_t v) const { f.rules.MinValue = v; }
    void setMaximum(int32_t v) const { f.rules.MaxValue = v; }
};

// Calls op with the whole-number control c is: an integer field (through its face), a spin box, a
// progress bar or a scroll bar; any other control is reported unsupported.
template <class Op>
void onIntControl(QObject* c, Op&& op) {
    if (auto* f = qobject_cast<TvxSpinEditInteger*>(c)) return op(TintFieldFace{*f});
    if (auto* e = qobject_cast<QSpinBox*>(c)) return op(*e);
    if (auto* p = qobject_cast<QProgressBar*>(c)) return op(*p);
    if (auto* s = qobject_cast<QScrollBar*>(c)) return op(*s);
    guiUnsupported();
}

// What get reads from the whole-number control; 0 for another kind of control.
template <class Get>
int64_t readInt(QObject* c, Get get) {
    int64_t v = 0;
    onIntControl(c, [&](auto&& control) { v = get(control); });
    return v;
}

}  // namespace

int64_t getIntValue(QObject* c) {
    return readInt(c, [](auto&& control) { return int64_t(control.value()); });
}

void setIntValue(QObject* c, int64_t v) {
    onIntControl(c, [&](auto&& control) { control.setValue(int32_t(v)); });
}

void setIntValueFloat(QObject* c, double v) { setIntValue(c, int64_t(std::nearbyint(v))); }

int64_t getIntMin(QObject* c) {
    return readInt(c, [](auto&& control) { return int64_t(control.minimum()); });
}

int64_t getIntMax(QObject* c) {
    return readInt(c, [](auto&& control) { return int64_t(control.maximum()); });
}

void setIntMin(QObject* c, int64_t v) {
    onIntControl(c, [&](auto&& control) { control.setMinimum(int32_t(v)); });
}

void setIntMax(QObject* c, int64_t v) {
    onIntControl(c, [&](auto&& control) { control.setMaximum(int32_t(v)); });
}

void setIntRange(QObject* c, int64_t min, int64_t max) {
    setIntMin(c, min);
    setIntMax(c, max);
}

void setIntRangeFromZero(QObject* c, int64_t max) { setIntRange(c, 0, max); }

// ---- items

void beginUpdate(QObject* c) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return void(b->blockSignals(true));
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->beginUpdate();
    if (auto* v = qobject_cast<TvxCV*>(c)) return v->beginUpdate();
    if (QWidget* w = widget(c)) return lockRedraw(*w, true);
    guiUnsupported();
}

void endUpdate(QObject* c) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return void(b->blockSignals(false));
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->endUpdate();
    if (auto* v = qobject_cast<TvxCV*>(c)) return v->endUpdate();
    if (QWidget* w = widget(c)) {
        lockRedraw(*w, false);
        return w->update();
    }
    guiUnsupported();
}

void clearItems(QObject* c) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->clear();
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->clearItems();
    if (auto* v = qobject_cast<TvxCV*>(c)) return v->clearItems(2);
    guiUnsupported();
}

void beginRefill(QObject* c) {
    beginUpdate(c);
    clearItems(c);
}

int32_t getItemCount(QObject* c) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->count();
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->getCount();
    if (auto* v = qobject_cast<TvxCV*>(c)) return v->getCount();
    if (auto* t = qobject_cast<QTabWidget*>(c)) return t->count();
    if (QWidget* w = widget(c)) return int32_t(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    guiUnsupported();
    return 0;
}

int32_t getLastIndex(QObject* c) { return getItemCount(c) - 1; }
bool hasAnyItem(QObject* c) { return getItemCount(c) > 0; }
bool isValidIndex(QObject* c, int32_t index) { return index >= 0 && index <= getLastIndex(c); }
bool isLastIndex(QObject* c, int32_t index) { return index >= 0 && index == getLastIndex(c); }

void* getItemObject(QObject* c, int32_t index) {
    if (index < 0) return nullptr;
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return index < b->count() ? comboData(*b, index) : nullptr;
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->getDataAt(index);
    if (auto* v = qobject_cast<TvxCV*>(c)) return index < v->getCount() ? v->getDataAt(index) : nullptr;
    if (auto* t = qobject_cast<QTabWidget*>(c)) return t->widget(index);
    if (QWidget* w = widget(c)) {
        const auto kids = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return index < kids.size() ? kids[index] : nullptr;
    }
    guiUnsupported();
    return nullptr;
}

void* getLastObject(QObject* c) {
    const int32_t last = getLastIndex(c);
    return last >= 0 ? getItemObject(c, last) : nullptr;
}

int32_t indexOfObject(QObject* c, const void* obj) {
    if (auto* b = qobject_cast<TvxComboBox*>(c))
        return b->findData(QVariant::fromValue(quintptr(obj)), itemDataRole, Qt::MatchExactly);
    const int32_t n = getItemCount(c);
    for (int32_t i = 0; i < n; ++i)
        if (getItemObject(c, i) == obj) return i;
    return -1;
}

int32_t indexOfInt(QObject* c, intptr_t value) { return indexOfObject(c, reinterpret_cast<const void*>(value)); }
bool containsObject(QObject* c, const void* obj) { return indexOfObject(c, obj) > -1; }
bool containsInt(QObject* c, intptr_t value) { return indexOfInt(c, value) > -1; }

bool isItemObjectAt(QObject* c, int32_t index, const void* obj) { return index >= 0 && getItemObject(c, index) == obj; }

int32_t indexOfText(QObject* c, const QString& text) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->findText(text, Qt::MatchFixedString);
    guiUnsupported();
    return -1;
}

QString getItemText(QObject* c, int32_t index) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return index < 0 ? QString() : b->itemText(index);
    guiUnsupported();
    return {};
}

void setItemText(QObject* c, int32_t index, const QString& text) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->setItemText(index, text);
    guiUnsupported();
}

void assignItems(QObject* c, const QStringList& items) {
    auto* b = qobject_cast<TvxComboBox*>(c);
    if (!b) return guiUnsupported();
    b->clear();
    b->addItems(items);
}

void deleteItem(QObject* c, int32_t index) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->removeItem(index);
    guiUnsupported();
}

int32_t getItemIndex(QObject* c) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->currentIndex();
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->getSelectedIndex();
    guiUnsupported();
    return -1;
}

void setItemIndex(QObject* c, int32_t index) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->setCurrentIndex(index);
    if (auto* l = qobject_cast<TvxLV*>(c)) {
        if (QListWidgetItem* it = l->itemAt(index))
            it->setSelected(true);
        else
            l->clearSelection();
        return;
    }
    guiUnsupported();
}

bool hasSelection(QObject* c) { return getItemIndex(c) >= 0; }
void* getSelectedObject(QObject* c) { return getItemObject(c, getItemIndex(c)); }
QString getSelectedText(QObject* c) { return getItemText(c, getItemIndex(c)); }

void selectItemByObject(QObject* c, const void* obj) {
    const int32_t i = indexOfObject(c, obj);
    if (i >= 0) setItemIndex(c, i);
}

void selectItemByInt(QObject* c, intptr_t value) { selectItemByObject(c, reinterpret_cast<const void*>(value)); }

void selectItemByText(QObject* c, const QString& text) { setItemIndex(c, indexOfText(c, text)); }

void selectByValue(QObject* c, int32_t baseIndex, double start, double value, double step) {
    setItemIndex(c, baseIndex + int32_t(std::nearbyint((value - start) / step)));
}

void selectByValueFromZero(QObject* c, double start, double value, double step) {
    selectByValue(c, 0, start, value, step);
}

double valueAtIndex(int32_t baseIndex, int32_t index, double start, double step) {
    return start + double(index - baseIndex) * step;
}

double valueAtIndexFromZero(int32_t index, double start, double step) { return valueAtIndex(0, index, start, step); }

int32_t addItemObject(QObject* c, const QString& text, const void* obj) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) {
        b->addItem(text, QVariant::fromValue(quintptr(obj)));
        return b->count() - 1;
    }
    if (auto* l = qobject_cast<TvxLV*>(c)) return l->addItem(text, obj);
    if (auto* v = qobject_cast<TvxCV*>(c)) return v->addItem(text.toStdU16String(), const_cast<void*>(obj));
    guiUnsupported();
    return -1;
}

int32_t addItem(QObject* c, const QString& text) { return addItemObject(c, text, nullptr); }

int32_t addItemInt(QObject* c, const QString& text, intptr_t value) {
    return addItemObject(c, text, reinterpret_cast<const void*>(value));
}

int32_t addEmptyItem(QObject* c, const void* obj) { return addItemObject(c, QString(), obj); }

void addNumberedItems(QObject* c, const QString& prefix, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) addItem(c, prefix + QString::number(i));
}

void addNumbers(QObject* c, int32_t first, int32_t last) { addNumberedItems(c, QString(), first, last); }

// ---- page controls

bool isActivePage(QObject* c, QObject* page) {
    if (auto* t = qobject_cast<QTabWidget*>(c)) return page && t->currentWidget() == page;
    guiUnsupported();
    return false;
}

QWidget* getActivePage(QObject* c) {
    if (auto* t = qobject_cast<QTabWidget*>(c)) return t->currentWidget();
    guiUnsupported();
    return nullptr;
}

void setActivePage(QObject* c, QObject* page) {
    auto* t = qobject_cast<QTabWidget*>(c);
    if (!t) return guiUnsupported();
    int i = 0;
    if (tabOfPage(page, i) == t) t->setCurrentIndex(i);  // another object is ignored
}

void setActivePageIndex(QObject* c, int32_t index) {
    if (auto* t = qobject_cast<QTabWidget*>(c)) return t->setCurrentIndex(index);
    guiUnsupported();
}

int32_t getActivePageIndex(QObject* c) {
    if (auto* t = qobject_cast<QTabWidget*>(c)) return t->currentIndex();
    guiUnsupported();
    return -1;
}

// ---- combo boxes

bool isDroppedDown(QObject* c) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->view() && b->view()->isVisible();
    guiUnsupported();
    return false;
}

void setDropDownCount(QObject* c, int32_t count) {
    auto* b = qobject_cast<TvxComboBox*>(c);
    if (!b) return guiUnsupported();
    if (b->maxVisibleItems() != count) b->setMaxVisibleItems(count);
}

void setDropDownWidth(QObject* c, double width) {
    if (auto* b = qobject_cast<TvxComboBox*>(c)) return b->setDropDownWidth(roundPx(width));
    guiUnsupported();
}

bool isLabel(QObject* c) { return qobject_cast<TvxLabel*>(c) != nullptr; }
bool isCheckBox(QObject* c) { return qobject_cast<TvxCheckBox*>(c) != nullptr; }
bool isComboBox(QObject* c) { return qobject_cast<TvxComboBox*>(c) != nullptr; }
bool isButton(QObject* c) { return qobject_cast<TvxButton*>(c) != nullptr; }

}  // namespace trevix
