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

// A line takes a file with a position and sub-lines: the file's lines when it exists (the position
// kept while it is inside the list), else nothing.
void nLineWindowTake(TNLine& line, const std::string path, int position, const TNLineInfos infos) {
    line.reset(path, false);
    line.infos = infos;
    if (path.empty() || !fileExists(path)) return;
    line.load();
    line.selectedIndex = position < line.count() ? position : -1;
}

// When the dialog closes on a help line, the help window's line takes it and the window's own line
// is read again from its file; otherwise the window's own line takes it and the help window's line
// is read again.
void nLineWindowTakeBack(TvxView& window, TNLineDlg& dlg) {
    TvxWindows* windows = TvxWindows::current();
    TNLine* own = windows ? windows->windowNLine(window) : nullptr;
    TNLine* help = vx ? vx->windowNLine(Tvx::lastWindowSlot) : nullptr;
    const std::string path = dlg.nLinePath();
    const int position = dlg.linkIndex;
    const TNLineInfos infos = dlg.part()->superLines;
    const bool onHelp = !path.empty() && TNLine::isHelpLine(extractName(path));
    TNLine* taker = onHelp && help ? help : own;
    if (!taker) return;
    nLineWindowTake(*taker, path, position, infos);
    TNLine* other = taker == own ? help : own;
    if (other && other != taker) nLineWindowTake(*other, other->path, other->selectedIndex, other->infos);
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
