#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "trevix/foundation/vxUnicode.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {

namespace {

// The help paragraph of the reference editor.
constexpr int authorTagHelpText = 162;

QString qstr(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }
QString qstr16(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
std::u16string u16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

// A number field whose lowest value stands for "not filled in" and shows empty.
class TtagSpinEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override {
        return value == minimum() ? QString() : QSpinBox::textFromValue(value);
    }
    int valueFromText(const QString& text) const override {
        return text.trimmed().isEmpty() ? minimum() : QSpinBox::valueFromText(text);
    }
    QValidator::State validate(QString& input, int& pos) const override {
        if (input.trimmed().isEmpty()) return QValidator::Acceptable;
        return QSpinBox::validate(input, pos);
    }
};

const char* const propKey = "tagKey";
const char* const propIndex = "tagIndex";
const char* const propPersonKey = "personKey";

}  // namespace

TauthorTagCtrl::TauthorTagCtrl(QScrollArea* scrollBox, TvxTags* target) : scrollBox_(scrollBox), target_(target) {}

TauthorTagCtrl::~TauthorTagCtrl() { delete scope_.data(); }

// ---- the working lists and the kind selector ------------------------------------------------------

TvxTags& TauthorTagCtrl::workingList(int32_t kind) {
    for (const auto& list : workLists_)
        if (list->kind == kind) return *list;
    workLists_.push_back(std::make_unique<TvxTags>(kind));
    return *workLists_.back();
}

void TauthorTagCtrl::fillSelector() {
    QComboBox& sel = *kindSelector_;
    bool refill = true;
    if (externalKinds)
        refill = !(sel.count() > 1 && sel.findData(tagKindFirstExternal) >= 0);
    else
        refill = !(sel.count() == 1 && sel.itemData(0).toInt() == tagKindDocument);
    if (!refill) return;
    QSignalBlocker block(&sel);
    sel.clear();
    std::vector<int32_t> kinds;
    if (externalKinds) {
        kinds.push_back(tagKindUndefined);
        for (int32_t k = tagKindFirstExternal; k <= tagKindLastExternal; ++k) kinds.push_back(k);
    } else {
        kinds.push_back(tagKindDocument);
    }
    for (int32_t kind : kinds) {
        TvxTags& list = workingList(kind);
        if (target_ && target_->kind == kind) target_->copyTo(list);
        const std::string caption = tagKindCaption(kind);
        const bool external = kind >= tagKindFirstExternal;
        sel.addItem(qstr(external ? "External: " + caption : caption), kind);
    }
    sel.setCurrentIndex(sel.findData(target_ ? target_->kind : tagKindUndefined));
}

// ---- building -------------------------------------------------------------------------------------

QWidget* TauthorTagCtrl::take(Pool pool) {
    auto& list = pool_[pool];
    // Controls that their parent freed meanwhile drop out of the pool.
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
               list.end());
    QWidget* w = nullptr;
    if (used_[pool] < list.size()) {
        w = list[used_[pool]];
    } else {
        QWidget* parent = scrollBox_->widget();
        switch (pool) {
            case lineEdit: w = new TucLineEdit(parent); break;
            case wrapEdit: w = new TucLineWrapEdit(parent); break;
            case choiceList: w = new QComboBox(parent); break;
            case checkBox: w = new QCheckBox(parent); break;
            case spinEdit: w = new TtagSpinEdit(parent); break;
            case label: w = new QLabel(parent); break;
            case button: w = new QPushButton(parent); break;
            case poolCount: break;
        }
        list.emplace_back(w);
    }
    ++used_[pool];
    w->setProperty(propKey, QVariant());
    w->setProperty(propIndex, QVariant());
    w->setProperty(propPersonKey, QVariant());
    w->setToolTip(QString());
    w->show();
    return w;
}

TvxTag& TauthorTagCtrl::placedTag(int32_t key, uint8_t index, uint8_t type) {
    TvxTag& t = current_->findOrAdd(key, index, type);
    auto& tags = current_->tags;
    auto it = std::find_if(tags.begin(), tags.end(), [&t](const auto& p) { return p.get() == &t; });
    const auto at = it - tags.begin();
    if (at >= placedCount_) {
        // Placed tags come first, in display order; the others keep their order behind them.
        std::rotate(tags.begin() + placedCount_, it, it + 1);
        ++placedCount_;
    }
    return t;
}

void TauthorTagCtrl::place(QWidget* control, int width, int height, bool newRow) {
    int x = cursor_.left;
    int y = cursor_.rowBottom + 3;
    if (!newRow) {
        x = cursor_.x + 3;
        y = cursor_.y;
    }
    control->setGeometry(x, y, width, height);
    cursor_.x = x + width;
    cursor_.y = y;
    cursor_.rowBottom = std::max(cursor_.rowBottom, y + height);
}

void TauthorTagCtrl::placeLabel(QWidget* control, const TauthorTagInfo& info, bool above) {
    auto* l = static_cast<QLabel*>(take(label));
    l->setText(qstr(info.label));
    l->setToolTip(qstr(info.hint));
    l->setProperty(propKey, control ? control->property(propKey) : QVariant());
    l->setProperty(propIndex, control ? control->property(propIndex) : QVariant());
    const QSize size = l->sizeHint();
    if (above) {
        l->setGeometry(cursor_.left, cursor_.rowBottom + 3, size.width(), size.height());
        cursor_.y = l->y();
        cursor_.rowBottom = l->geometry().bottom() + 1;
        cursor_.x = l->geometry().right() + 1;
        return;
    }
    l->setGeometry(control->geometry().right() + 1 + 3, control->y() + (control->height() - size.height()) / 2,
                   size.width(), size.height());
    cursor_.x = l->geometry().right() + 1;
}

void TauthorTagCtrl::placeText(int32_t key, uint8_t index, bool newRow, int width, int rows, bool withLabel,
                               bool labelAbove) {
    TvxTag& t = placedTag(key, index, TvxTag::typeText);
    TauthorTagInfo info;
    tagInfo(key, info);
    if (withLabel && labelAbove) placeLabel(nullptr, info, true);
    QWidget* control = nullptr;
    const QString text = qstr16(t.text);
    if (rows > 1) {
        auto* e = static_cast<TucLineWrapEdit*>(take(wrapEdit));
        setLineWrapText(*e, t.text);
        e->setReadOnly(readOnly);
        e->enablePopup(0);
        QObject::connect(e, &QTextEdit::textChanged, scope_, [this, e, key, index] {
            if (!current_ || building_) return;
            current_->findOrAdd(key, index, TvxTag::typeText).setText(lineWrapText(*e));
            modified = true;
        });
        control = e;
    } else {
        auto* e = static_cast<TucLineEdit*>(take(lineEdit));
        e->setText(text);
        e->setReadOnly(readOnly);
        e->enablePopup(0);
        QObject::connect(e, &QLineEdit::textEdited, scope_, [this, key, index](const QString& s) {
            if (!current_) return;
            current_->findOrAdd(key, index, TvxTag::typeText).setText(u16(s));
            modified = true;
            // A person row that gains or loses its names switches its button.
            TauthorTagInfo i;
            if (index == 0 || !tagInfo(key, i) || i.hint.rfind("First-Name", 0) != 0) return;
            const int32_t firstKey = key - (key & 1);
            if (QPushButton* b = personButton(firstKey); b && b->property(propIndex).toInt() == index) {
                const bool add = rowWantsAdd(*current_, firstKey, index);
                b->setText(add ? "+" : "-");
                b->setToolTip(add ? "add person" : "remove line");
            }
        });
        control = e;
    }
    // An empty read-only edit takes the colour of the box around it.
    QPalette pal;
    if (readOnly && t.text.empty()) pal.setColor(QPalette::Base, scrollBox_->palette().color(QPalette::Window));
    control->setPalette(pal);
    control->setProperty(propKey, key);
    control->setProperty(propIndex, index);
    control->setToolTip(qstr(info.hint));
    place(control, width, rows * rowHeight_, newRow);
    if (withLabel && !labelAbove) placeLabel(control, info);
}

void TauthorTagCtrl::placeNumber(int32_t key, uint8_t index, uint8_t type, int lo, int hi, bool newRow, int width,
                                 bool withLabel) {
    TvxTag& t = placedTag(key, index, type);
    auto* s = static_cast<QSpinBox*>(take(spinEdit));
    {
        QSignalBlocker block(s);
        s->setRange(lo - 1, hi);  // the lowest value shows empty: not filled in
        const int32_t v = type == TvxTag::typeSmallNumber ? t.smallNumber() : t.numberValue();
        const bool unset = t.isBlank() || v < lo || v > hi;
        s->setValue(unset ? lo - 1 : v);
    }
    s->setReadOnly(readOnly);
    s->setProperty(propKey, key);
    s->setProperty(propIndex, index);
    const int32_t unsetMarker = type == TvxTag::typeSmallNumber ? TvxTag::unsetSmallNumber : TvxTag::unsetNumber;
    QObject::connect(s, &QSpinBox::valueChanged, scope_, [this, key, index, type, lo, hi, unsetMarker](int v) {
        if (!current_ || readOnly) return;
        TvxTag& tag = current_->findOrAdd(key, index, type);
        if (v < lo)
            tag.number = unsetMarker;
        else if (v <= hi)
            tag.number = v;
        else
            return;
        modified = true;
    });
    place(s, width, rowHeight_, newRow);
    TauthorTagInfo info;
    if (tagInfo(key, info)) s->setToolTip(qstr(info.hint));
    if (withLabel) placeLabel(s, info);
}

void TauthorTagCtrl::placeChoice(int32_t key) {
    TvxTag& t = placedTag(key, 0, TvxTag::typeChoice);
    auto* c = static_cast<QComboBox*>(take(choiceList));
    {
        QSignalBlocker block(c);
        QStringList texts;
        for (int32_t v = 0;; ++v) {
            const std::string s = tagChoiceText(key, v);
            if (s.empty()) break;
            texts << qstr(s);
        }
        bool same = c->count() == texts.size();
        for (int i = 0; same && i < c->count(); ++i) same = c->itemText(i) == texts[i];
        if (!same) {
            c->clear();
            c->addItems(texts);
        }
        c->setCurrentIndex(t.choice() < c->count() ? t.choice() : 0);
    }
    c->setEnabled(!readOnly);
    c->setProperty(propKey, key);
    c->setProperty(propIndex, 0);
    QObject::connect(c, &QComboBox::activated, scope_, [this, key](int v) {
        if (!current_ || readOnly) return;
        current_->findOrAdd(key, 0, TvxTag::typeChoice).setChoice(v);
        modified = true;
        build();  // dependent fields appear or disappear
    });
    place(c, 6 * rowHeight_, rowHeight_, true);
    TauthorTagInfo info;
    tagInfo(key, info);
    placeLabel(c, info);
}

bool TauthorTagCtrl::rowWantsAdd(const TvxTags& list, int32_t firstKey, uint8_t index) {
    if (index == 0) return true;
    const TvxTag* first = list.find(firstKey, index);
    const TvxTag* last = list.find(firstKey + 1, index);
    return (first && first->hasText()) || (last && last->hasText());
}

void TauthorTagCtrl::placePersons(int32_t firstKey) {
    int32_t highest = 0;
    int32_t filled = 0;
    current_->personStats(firstKey, firstKey + 1, highest, filled);
    highest = std::max(highest, 0);
    for (int32_t i = 0; i <= highest; ++i) {
        const auto index = static_cast<uint8_t>(i);
        placeText(firstKey, index, true, 6 * rowHeight_, 1, false, false);
        placeText(firstKey + 1, index, false, 6 * rowHeight_, 1, true, false);
    }
    if (readOnly) return;
    auto* b = static_cast<QPushButton*>(take(button));
    const auto lastIndex = static_cast<uint8_t>(highest);
    const bool add = rowWantsAdd(*current_, firstKey, lastIndex);
    b->setText(add ? "+" : "-");
    b->setToolTip(add ? "add person" : "remove line");
    b->setProperty(propPersonKey, firstKey);
    b->setProperty(propIndex, lastIndex);
    QObject::connect(b, &QPushButton::clicked, scope_, [this, b, firstKey, lastIndex] {
        if (!current_) return;
        if (b->text() == "+") {
            if (lastIndex == 255) return;
            const auto next = static_cast<uint8_t>(lastIndex + 1);
            current_->findOrAdd(firstKey, next, TvxTag::typeText);
            current_->findOrAdd(firstKey + 1, next, TvxTag::typeText);
        } else {
            current_->deleteTag(current_->find(firstKey, lastIndex));
            current_->deleteTag(current_->find(firstKey + 1, lastIndex));
        }
        modified = true;
        build();
    });
    place(b, rowHeight_, rowHeight_, false);
}

bool TauthorTagCtrl::fieldShown(const TtagField& field) const {
    if (field.dependsOnKey == 0) return true;
    const TvxTag* choice = current_->find(field.dependsOnKey, 0);
    const int32_t v = choice ? choice->choice() : 0;
    if (field.onlyWhileChoiceZero) return v == 0;
    return v < 32 && (field.choiceMask & (1u << v)) != 0;
}

void TauthorTagCtrl::placeField(const TtagField& field) {
    const int h = rowHeight_;
    switch (field.shape) {
        case TtagField::Shape::text: placeText(field.key, 0, true, 12 * h, 1, true, false); break;
        case TtagField::Shape::number:
            placeNumber(field.key, 0, TvxTag::typeNumber, 0, 65534, true, 6 * h, true);
            break;
        case TtagField::Shape::choice: placeChoice(field.key); break;
        case TtagField::Shape::persons: placePersons(field.key); break;
        case TtagField::Shape::date:
            placeNumber(field.key, 0, TvxTag::typeNumber, 0, 65534, true, 3 * h, false);
            placeNumber(field.key + 1, 0, TvxTag::typeSmallNumber, 1, 12, false, 2 * h, false);
            placeNumber(field.key + 2, 0, TvxTag::typeSmallNumber, 1, 31, false, 2 * h, true);
            break;
        case TtagField::Shape::shortReference: placeText(field.key, 0, true, 20 * h, 3, true, true); break;
    }
}

void TauthorTagCtrl::build() {
    if (!active || !scrollBox_ || !scrollBox_->isVisible() || building_) return;
    building_ = true;
    const QPoint scrolled(scrollBox_->horizontalScrollBar()->value(), scrollBox_->verticalScrollBar()->value());
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);
    scrollBox_->setUpdatesEnabled(false);
    if (!scrollBox_->widget()) {
        scrollBox_->setWidgetResizable(false);
        scrollBox_->setWidget(new QWidget);
    }
    QWidget* box = scrollBox_->widget();
    if (!scope_) scope_ = new QObject(box);

    if (!kindSelector_) {
        kindSelector_ = new QComboBox(box);
        kindSelector_->setMaxVisibleItems(16);
        rowHeight_ = std::max(kindSelector_->sizeHint().height(), 16);
        kindSelector_->resize(14 * rowHeight_, rowHeight_);
        QObject::connect(kindSelector_, &QComboBox::activated, scope_, [this](int) {
            modified = true;
            build();
        });
    }
    const int h = rowHeight_;
    fillSelector();
    if (externalKinds) {
        kindSelector_->move(h, h);
        kindSelector_->setFocusPolicy(Qt::StrongFocus);
        kindSelector_->show();
    } else {
        kindSelector_->move(h, 0);
        kindSelector_->setFocusPolicy(Qt::NoFocus);
        kindSelector_->hide();
    }

    // Every field control goes back to the pool; its old connections go with it.
    for (auto& list : pool_)
        for (const QPointer<QWidget>& w : list)
            if (w) {
                w->hide();
                w->disconnect(scope_);
            }
    used_.fill(0);
    current_ = nullptr;

    const int chosen = kindSelector_->currentIndex();
    if (chosen < 0) {
        kindSelector_->clear();
        if (copyButton_) copyButton_->hide();
        if (helpButton_) helpButton_->hide();
    } else {
        kindSelector_->setEnabled(!readOnly);
        if (!copyButton_) {
            copyButton_ = new QPushButton("Copy", box);
            copyButton_->setToolTip("Copy to Clipboard");
            QObject::connect(copyButton_, &QPushButton::clicked, scope_, [this] {
                if (current_) current_->copyAsText();
            });
        }
        copyButton_->adjustSize();
        if (externalKinds)
            copyButton_->move(kindSelector_->geometry().right() + 1 + 2 * h, kindSelector_->y());
        else
            copyButton_->move(kindSelector_->x() + 18 * h, h / 2);
        copyButton_->show();
        if (!helpButton_) {
            helpButton_ = new TvxHelpBtn(box);
            helpButton_->setHelpTitle("help");
            helpButton_->addHelpText(authorTagHelpText);
        }
        helpButton_->move(copyButton_->geometry().right() + 1 + static_cast<int>(0.6 * h), copyButton_->y());
        helpButton_->setVisible(externalKinds && !readOnly);

        current_ = &workingList(kindSelector_->itemData(chosen).toInt());
        cursor_ = Tcursor{};
        cursor_.left = kindSelector_->x();
        cursor_.rowBottom = (externalKinds ? kindSelector_->geometry().bottom() + 1 + h : h / 2) - 3;
        placedCount_ = 0;
        for (const TtagField& field : tagFieldsOfKind(current_->kind))
            if (fieldShown(field)) placeField(field);
    }

    box->resize(box->childrenRect().united(QRect(0, 0, 1, 1)).bottomRight().x() + h, box->childrenRect().bottom() + h);
    scrollBox_->horizontalScrollBar()->setValue(scrolled.x());
    scrollBox_->verticalScrollBar()->setValue(scrolled.y());
    scrollBox_->setUpdatesEnabled(true);
    building_ = false;
}

void TauthorTagCtrl::store() {
    if (readOnly || !modified || !current_ || !target_) return;
    current_->removeEmpty();
    current_->copyTo(*target_);
}

// ---- looking controls up ---------------------------------------------------------------------------

QWidget* TauthorTagCtrl::fieldControl(int32_t key, uint8_t index) const {
    for (Pool p : {lineEdit, wrapEdit, choiceList, checkBox, spinEdit})
        for (size_t i = 0; i < used_[p] && i < pool_[p].size(); ++i) {
            QWidget* w = pool_[p][i];
            if (w && w->property(propKey).toInt() == key && w->property(propIndex).toInt() == index) return w;
        }
    return nullptr;
}

QPushButton* TauthorTagCtrl::personButton(int32_t firstKey) const {
    for (size_t i = 0; i < used_[button] && i < pool_[button].size(); ++i) {
        QWidget* w = pool_[button][i];
        if (w && w->property(propPersonKey).toInt() == firstKey) return static_cast<QPushButton*>(w);
    }
    return nullptr;
}

}  // namespace trevix
