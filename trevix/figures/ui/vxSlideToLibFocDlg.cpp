#include "trevix/figures/ui/vxSlideToLibFocDlg.h"

#include <QGridLayout>

#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TSlideToLibFocDlg::TSlideToLibFocDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("SlideToLibFocDlg"));
    resize(274, 170);
    auto* grid = new QGridLayout(this);
    QEdit = named<TvxEdit>(this, "QEdit");
    QEdit->setLabelCaption(QStringLiteral("Doc-Title:"));
    exportBtn = namedButton(this, "exportBtn", "Export");
    helpBtn = named<TvxHelpBtn>(this, "helpBtn");
    closeDlgBtn = named<TvxCloseDlgBtn>(this, "closeDlgBtn");
    if (QEdit->editLabel()) grid->addWidget(QEdit->editLabel(), 0, 0, 1, 2);
    grid->addWidget(QEdit, 1, 0, 1, 2);
    grid->addWidget(exportBtn, 2, 0, 1, 2);
    grid->addWidget(helpBtn, 3, 0);
    grid->addWidget(closeDlgBtn, 3, 1);
    initDlg();
}

void TSlideToLibFocDlg::setSlide(Tslide* s) {
    slide = s;
    exportCount = 0;
    setCaption();
    helpBtn->setHelp(windowTitle(), 89);
}

void TSlideToLibFocDlg::setCaption() {
    QString caption = QStringLiteral("Export slide as Lib-Doc");
    if (exportCount > 0) caption += QStringLiteral(". Status: Done");
    if (exportCount > 1) caption += QStringLiteral(" (") + QString::number(exportCount) + QStringLiteral(")");
    setWindowTitle(caption);
}

void TSlideToLibFocDlg::setEvents() {
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { exportSlide(); });
}

bool TSlideToLibFocDlg::exportSlide() {
    if (!slide) return false;
    bool done = false;
    try {
        done = slide->exportToLibDoc(QEdit->text().toStdU16String());
    } catch (const std::exception&) {
        done = false;
    }
    // Only an export that stored a doc counts as done; the dialog stays open either way.
    if (done) ++exportCount;
    setCaption();
    return done;
}

}  // namespace trevix
