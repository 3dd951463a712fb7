#include "trevix/dialogs/packagesui/vxPackageRun.h"

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxLongAction.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/uikit/ui/vxLongActionDlg.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

constexpr const char* patienceText = "Don't lose your patience.";

}  // namespace

TprogressHookScope::TprogressHookScope(TvxLongActionDlg& dialog, bool clearLine2) {
    if (vx) vx->libraryProgress = [&dialog, clearLine2](int32_t total) { transferProgress(dialog, total, clearLine2); };
}

TprogressHookScope::~TprogressHookScope() {
    if (vx) vx->libraryProgress = nullptr;
}

void transferProgress(TvxLongActionDlg& dialog, int32_t count, bool clearLine2) {
    if (clearLine2 && !dialog.text(2).empty()) dialog.setText(2, {});
    if (dialog.barMax() != count) dialog.setBarMax(count);
    dialog.setBarPosition(dialog.barPosition() + 1);
    if (dialog.barPosition() % 20 == 0) dialog.processMessages();
}

TdocPackages* currentPackages() {
    TdocLibrary* library = TdocLibrary::current();
    return library ? &library->packages() : nullptr;
}

std::string folderWithDelimiter(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    if (folder.back() == '\\') return folder.substr(0, folder.size() - 1) + '/';
    return folder + '/';
}

int32_t runPackageAction(const TpackageRun& run) {
    if (!vx) return -1;
    std::unique_ptr<TvxLongActionDlg> dialog = vx->frame().createLongActionDlg();
    int32_t code = -1;
    dialog->setText(1, run.runningText);
    if (run.patience) dialog->setText(2, patienceText);
    dialog->onStart = [&](TvxLongActionDlg& d) {
        d.setText(1, run.runningText);
        if (run.patience) d.setText(2, patienceText);
        d.setBarVisible(true);
        try {
            if (run.saveOpenDocs)
                if (TvxWindows* windows = TvxWindows::current()) windows->saveAllShownDocs();
            TprogressHookScope hook(d, run.patience);
            code = run.call(d);
        } catch (...) {
            code = -1;
        }
        if (run.after) {
            try {
                run.after();
            } catch (...) {
            }
        }
        d.setBarVisible(false);
        const auto [line1, line2] = run.resultLines(code);
        d.setText(1, line1);
        d.setText(2, line2);
        d.showCloseButton();
    };
    // The work starts by itself shortly after the dialog shows; it cannot be cancelled.
    dialog->setStartEnabled(false);
    if (auto* form = dynamic_cast<TvxLongActionForm*>(dialog.get())) form->cancelStartBtn()->hide();
    dialog->showModal();
    return code;
}

int32_t runDocSetExport(TvxComboBox& choice, TdocView* view, const std::string& folder,
                        const std::function<int32_t(TdocPackages&, TstringListD&, const std::string&)>& write,
                        const std::function<void(const std::string&)>& keepFolder) {
    TpackageRun run;
    run.runningText = "is exporting ...";
    run.saveOpenDocs = true;
    run.call = [&](TvxLongActionDlg&) {
        int32_t code = -1;
        try {
            if (TdocPackages* packages = currentPackages()) {
                TqtComboList list(choice);
                std::unique_ptr<TstringListD> docs = packages->docSetOfChoice(list, view);
                code = docs ? write(*packages, *docs, folderWithDelimiter(folder)) : int32_t(TdocPackages::emptyDocSet);
            }
        } catch (...) {
            code = -1;
        }
        keepFolder(folder);
        return code;
    };
    run.resultLines = [](int32_t code) { return std::make_pair(exportResultText(code), std::string()); };
    return runPackageAction(run);
}

}  // namespace trevix
