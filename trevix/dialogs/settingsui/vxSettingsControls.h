// The small pieces the settings dialogs are built of beside the dialogs' common parts: lists of
// items, and the redraw of the open docs.
#pragma once

#include <QStringList>

class QWidget;

namespace trevix {

class TvxComboBox;

TvxComboBox* itemList(QWidget* parent, const QStringList& items);
// Every open main window redraws its doc.
void repaintViews();

}  // namespace trevix
