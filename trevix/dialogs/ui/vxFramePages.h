// The pages the item, table and panel dialogs share: a page of one frame, the same under a note
// on where it counts, and the position in a tree.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace trevix {

class TPNSubSpacingFrame;
class TvxDropDown;

// A new page of the dialog; the frame added to it goes into its column.
QWidget* newFramePage(const QString& note);
void addFramePage(QTabWidget* pages, const QString& tab, QWidget* page, QWidget* frame, bool stretch);

// A page that holds one frame alone ("Sub-pane").
template <class Frame>
QWidget* addFramePage(QTabWidget* pages, const QString& tab, Frame*& frame) {
    QWidget* page = newFramePage({});
    frame = new Frame(page);
    addFramePage(pages, tab, page, frame, false);
    return page;
}

// A page that holds one frame under the note on where it counts ("(for item in free space)"),
// with a stretch below it where asked.
template <class Frame>
QWidget* addNotedFramePage(QTabWidget* pages, const QString& tab, const QString& note, Frame*& frame, bool stretch) {
    QWidget* page = newFramePage(note);
    frame = new Frame(page);
    addFramePage(pages, tab, page, frame, stretch);
    return page;
}

// "Position" of a table or panel, which counts in a tree: the place list with its one entry, and
// the spacing to the other sub-objects.
QWidget* addTreePositionPage(QTabWidget* pages, const QString& entry, TvxDropDown*& place,
                             TPNSubSpacingFrame*& spacing);

}  // namespace trevix
