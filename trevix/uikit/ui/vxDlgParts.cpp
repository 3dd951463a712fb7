#include "trevix/uikit/ui/vxDlgParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

template <class Control>
Control* withCaption(QWidget* parent, const QString& caption) {
    auto* control = new Control(parent);
    control->setText(caption);
    return control;
}

}  // namespace

QVBoxLayout* startColumnDialog(QWidget* dialog, const QString& name, const QString& title, QSize size) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    if (size.isValid()) dialog->resize(size);
    return new QVBoxLayout(dialog);
}

TvxLabel* captionLabel(QWidget* parent, const QString& caption) { return withCaption<TvxLabel>(parent, caption); }

TvxButton* placedButton(TvxButton* button, const QString& caption, const QRect& place) {
    button->setText(caption);
    button->setGeometry(place);
    return button;
}

TvxSpacedBtn* captionedButton(QWidget* parent, const QString& caption) {
    return withCaption<TvxSpacedBtn>(parent, caption);
}

TvxSpacedBtn* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = named<TvxSpacedBtn>(parent, name);
    button->setText(caption);
    return button;
}

TvxCheckBox* captionedCheckBox(QWidget* parent, const QString& caption) {
    return withCaption<TvxCheckBox>(parent, caption);
}

TvxGroupBox* titledGroupBox(QWidget* parent, const QString& title) {
    auto* group = new TvxGroupBox(parent);
    group->setTitle(title);
    return group;
}

TvxDropDown* dropDownList(QWidget* parent, std::initializer_list<const char*> items) {
    auto* box = new TvxDropDown(parent);
    for (const char* item : items) box->addItem(item);
    return box;
}

void setOnlyContent(QWidget* box, QWidget* content) { (new QVBoxLayout(box))->addWidget(content); }

void insertAboveStretch(QWidget* page, QWidget* widget) {
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout()))
        column->insertWidget(std::max(0, column->count() - 1), widget);
}

namespace {

QHBoxLayout* fillRow(QHBoxLayout* row, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        if (w)
            row->addWidget(w);
        else
            row->addStretch();
    return row;
}

}  // namespace

QHBoxLayout* rowOf(std::initializer_list<QWidget*> widgets) { return fillRow(new QHBoxLayout, widgets); }

QHBoxLayout* setRowOf(QWidget* box, std::initializer_list<QWidget*> widgets) {
    return fillRow(new QHBoxLayout(box), widgets);
}

QHBoxLayout* addStretchedRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    into->addLayout(row);
    return row;
}

void addRightButtons(QBoxLayout& row, std::initializer_list<TvxButton*> buttons) {
    row.addStretch(1);
    for (TvxButton* b : buttons) row.addWidget(b);
}

QHBoxLayout* addButtonRow(QBoxLayout& rows, std::initializer_list<TvxButton*> buttons) {
    auto* row = new QHBoxLayout;
    addRightButtons(*row, buttons);
    rows.addLayout(row);
    return row;
}

QHBoxLayout* closeButtonRow(QWidget* parent, TvxCloseDlgBtn*& close, TvxHelpBtn** help) {
    auto* row = new QHBoxLayout;
    if (help) {
        *help = new TvxHelpBtn(parent);
        row->addWidget(*help);
    }
    row->addStretch();
    close = new TvxCloseDlgBtn(parent);
    row->addWidget(close);
    return row;
}

QHBoxLayout* closeActionRow(QWidget* parent, TvxCloseDlgBtn*& close, TvxSpacedBtn*& action, const QString& actionText,
                            TvxHelpBtn** help) {
    auto* row = new QHBoxLayout;
    close = new TvxCloseDlgBtn(parent);
    action = captionedButton(parent, actionText);
    row->addWidget(close);
    row->addWidget(action);
    row->addStretch();
    if (help) {
        *help = new TvxHelpBtn(parent);
        row->addWidget(*help);
    }
    return row;
}

}  // namespace trevix
