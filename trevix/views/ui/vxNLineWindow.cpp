#include "trevix/views/ui/vxNLineWindow.h"

#include <QPointer>
#include <map>

#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/ui/vxNLineDlg.h"
#include "trevix/views/ui/vxNLineLv.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

namespace {

std::map<const TvxView*, QPointer<TNLineDlg>>& nLineWindowDialogs() {
    static std::map<const TvxView*, QPointer<TNLineDlg>> dialogs;
    return dialogs;
}

// The window's N-line takes the dialog's line, position and sub-lines.
void nLineWindowTakeBack(TvxView& window, TNLineDlg& dlg) {
    TvxWindows* windows = TvxWindows::current();
    TNLine* own = windows ? windows->windowNLine(window) : nullptr;
    if (!own) return;
    const std::string path = dlg.nLinePath();
    const int position = dlg.linkIndex;
    const TNLineInfos infos = dlg.part()->superLines;
    own->reset(path, false);
    if (path.empty() || !fileExists(path)) return;
    own->load();
    own->selectedIndex = position < own->count() ? position : -1;
    own->infos = infos;
}

}  // namespace

TNLineDlg* nLineDialogOf(const TvxView& window) {
    auto& all = nLineWindowDialogs();
    const auto it = all.find(&window);
    if (it == all.end()) return nullptr;
    if (!it->second) {
        all.erase(it);
        return nullptr;
    }
    return it->second.data();
}

TNLineDlg* openNLineDialog(TvxView& window, const TNLine& line) {
    if (TNLineDlg* open = nLineDialogOf(window)) {
        open->showNormal();
        open->raise();
        open->showNLine(line, false, true);
        return open;
    }
    auto* dlg = new TNLineDlg(&window);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    if (window.slot() > 0) dlg->setWindowTitle(QString::number(window.slot()) + " / " + dlg->windowTitle());
    std::vector<std::string> recent;
    for (size_t i = 0; i < window.history().size(); ++i) recent.push_back(window.history().at(i));
    Tfocus* shown = window.masterDoc();
    dlg->open(&window, line, recent, shown ? shown->id : std::string());
    QPointer<TvxView> owner(&window);
    QObject::connect(dlg, &QDialog::finished, dlg, [owner, dlg] {
        if (!owner) return;
        nLineWindowTakeBack(*owner, *dlg);
        nLineWindowDialogs().erase(owner.data());
        owner->activateWindow();
    });
    nLineWindowDialogs()[&window] = dlg;
    dlg->show();
    return dlg;
}

TNLineDlg* openWindowNLineDialog(TvxView& window) {
    window.clearStatus();
    if (TNLineDlg* open = nLineDialogOf(window)) {
        open->raise();
        return open;
    }
    TvxWindows* windows = TvxWindows::current();
    TNLine* own = windows ? windows->windowNLine(window) : nullptr;
    if (!own) return openNLineDialog(window, TNLine(std::string(), true));
    own->checkFile();
    return openNLineDialog(window, *own);
}

void stepWindowNLine(TvxView& window, int step) {
    if (TNLineDlg* dlg = nLineDialogOf(window)) {
        window.clearStatus();
        dlg->showNormal();
        dlg->raise();
        TvxSpacedBtn* button = step < 0 ? dlg->prePosBtn : dlg->nextPosBtn;
        if (button->isEnabled()) step < 0 ? dlg->goPrevious() : dlg->goNext();
        return;
    }
    if (TvxWindows* w = TvxWindows::current()) w->stepNLine(window, step);
}

void openNLineFile(TvxView& window, const std::string& fileName) {
    if (!vx) return;
    TNLine line(vx->nLinesDir() + fileName, true);
    openNLineDialog(window, line);
}

}  // namespace trevix
