#include "trevix/dialogs/ui/vxFramePages.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

QWidget* newFramePage(const QString& note) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    if (!note.isEmpty()) column->addWidget(captionLabel(page, note));
    return page;
}

void addFramePage(QTabWidget* pages, const QString& tab, QWidget* page, QWidget* frame, bool stretch) {
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    column->addWidget(frame);
    if (stretch) column->addStretch();
    pages->addTab(page, tab);
}

QWidget* addTreePositionPage(QTabWidget* pages, const QString& entry, TvxDropDown*& place,
                             TPNSubSpacingFrame*& spacing) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    place = new TvxDropDown(page);
    place->addItem(entry);
    place->setCurrentIndex(0);
    column->addWidget(frameRowOf(page, {place}));
    spacing = new TPNSubSpacingFrame(page);
    column->addWidget(spacing);
    pages->addTab(page, "Position");
    return page;
}

}  // namespace trevix
