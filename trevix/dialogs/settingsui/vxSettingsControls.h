// The small pieces the settings dialogs are built of: captioned buttons, labels and lists, and the
// bottom row with the close button (and a help button on its left).
#pragma once

#include <QStringList>

class QHBoxLayout;
class QWidget;

namespace trevix {

class TvxCloseDlgBtn;
class TvxComboBox;
class TvxHelpBtn;
class TvxLabel;
class TvxSpacedBtn;

TvxSpacedBtn* captionedButton(QWidget* parent, const char* caption);
TvxLabel* captionLabel(QWidget* parent, const char* caption);
TvxComboBox* itemList(QWidget* parent, const QStringList& items);
QHBoxLayout* closeButtonRow(QWidget* parent, TvxCloseDlgBtn*& close, TvxHelpBtn** help = nullptr);
// Every open main window redraws its doc.
void repaintViews();

}  // namespace trevix
