// The parts dialogs are built of: controls made with their caption, rows of controls, titled
// groups around one frame, and the bottom row with the close button.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "trevix/uikit/ui/vxGroupBox.h"

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace trevix {

class TvxButton;
class TvxCheckBox;
class TvxCloseDlgBtn;
class TvxDropDown;
class TvxHelpBtn;
class TvxLabel;
class TvxSpacedBtn;

// Names and titles the dialog, gives it its first size where one is given, and answers its own
// layout: the column its rows go into.
QVBoxLayout* startColumnDialog(QWidget* dialog, const QString& name, const QString& title, QSize size = QSize());

TvxLabel* captionLabel(QWidget* parent, const QString& caption);
// The button with its caption at its place on a panel laid out by hand.
TvxButton* placedButton(TvxButton* button, const QString& caption, const QRect& place);
TvxSpacedBtn* captionedButton(QWidget* parent, const QString& caption);
TvxCheckBox* captionedCheckBox(QWidget* parent, const QString& caption);
TvxGroupBox* titledGroupBox(QWidget* parent, const QString& title);
// A drop-down list of the items in order.
TvxDropDown* dropDownList(QWidget* parent, std::initializer_list<const char*> items);

// A new widget of the kind under the parent, with its object name.
template <class Widget>
Widget* named(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A dialog button under the parent with its object name and caption.
TvxSpacedBtn* namedButton(QWidget* parent, const char* name, const QString& caption);

// The entry of a list's table of values that holds the value (a number within the tolerance); -1
// when none does.
template <class T, size_t N, class V>
int tableIndex(const T (&table)[N], V value, double tolerance = 0) {
    for (size_t i = 0; i < N; ++i) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::abs(table[i] - double(value)) <= tolerance) return int(i);
        } else if (table[i] == value) {
            return int(i);
        }
    }
    return -1;
}

// Lays the content out alone in the box (a vertical layout of the box itself).
void setOnlyContent(QWidget* box, QWidget* content);

// A titled group box holding one frame or control, made inside it.
template <class Frame>
TvxGroupBox* framedGroup(QWidget* parent, const QString& title, Frame*& frame) {
    TvxGroupBox* group = titledGroupBox(parent, title);
    frame = new Frame(group);
    setOnlyContent(group, frame);
    return group;
}

// Puts the widget into the page's column (a vertical layout) above its closing stretch.
void insertAboveStretch(QWidget* page, QWidget* widget);

// A row of the widgets in order, a null entry standing for a stretch; the second makes it the
// box's own layout.
QHBoxLayout* rowOf(std::initializer_list<QWidget*> widgets);
QHBoxLayout* setRowOf(QWidget* box, std::initializer_list<QWidget*> widgets);

// A row of the widgets in order closed by a stretch, added to the layout.
QHBoxLayout* addStretchedRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets);

// Puts the buttons at the right end of the row.
void addRightButtons(QBoxLayout& row, std::initializer_list<TvxButton*> buttons);
// A new row below what rows holds, with the buttons at its right.
QHBoxLayout* addButtonRow(QBoxLayout& rows, std::initializer_list<TvxButton*> buttons);

// The bottom row: a stretch and the close button (with a help button before them where asked).
QHBoxLayout* closeButtonRow(QWidget* parent, TvxCloseDlgBtn*& close, TvxHelpBtn** help = nullptr);
// The bottom row of a dialog that acts: the close button, the action button, a stretch, and a
// help button where asked.
QHBoxLayout* closeActionRow(QWidget* parent, TvxCloseDlgBtn*& close, TvxSpacedBtn*& action, const QString& actionText,
                            TvxHelpBtn** help = nullptr);

}  // namespace trevix
