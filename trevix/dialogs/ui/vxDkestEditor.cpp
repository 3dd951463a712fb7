#include "trevix/dialogs/ui/vxDkestEditor.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

void runDkestEditor(TvxoAction& action, Tfocus& doc) {
    TvxView window;
    window.setMode(4);
    window.setDkest(&action, &doc);
    window.setWindowModality(Qt::ApplicationModal);
    bool closedByAction = false;
    window.setCloseQuery([&action, &closedByAction](TfocWindow& w) {
        const int32_t answer = action.editorCloseQuery(w, w.inPrintPreview());
        closedByAction = answer != 0;
        return answer;
    });
    window.resize(800, 600);
    window.show();
    // The action owns its doc (the library does not keep it): the window shows it as it is.
    doc.showInView(window);
    while (window.isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Closed by the program rather than the user: the doc leaves the window all the same.
    if (!closedByAction && window.masterDoc()) window.beginClose("DKest Editor closing");
    window.setMasterDoc(nullptr);
}

void installDkestEditor() {
    TdkestEditorUi& ui = dkestEditorUi();
    ui.runEditor = runDkestEditor;
    // A doc window shows the library doc already.
    ui.shownElsewhere = [](const Tfocus& doc) {
        const TvxWindows* windows = TvxWindows::current();
        return windows && windows->isDocShown(doc.filePath());
    };
    ui.showInformation = [](const std::string& text) {
        if (vx) vx->frame().msgBox(text, "Information", 64);
    };
}

}  // namespace trevix
