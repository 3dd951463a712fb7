#include "trevix/views/controls/ui/vxHelpBtnUser.h"

#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {

TvxHelpBtnUser1::TvxHelpBtnUser1(TvxHelpBtn& control) : TvxHelpBtnUser(control) {}

TvxHelpBtnUser1::~TvxHelpBtnUser1() { forgetHelpButton(&control()); }

void TvxHelpBtnUser1::showHelp() {
    showHelpWindow(ownerFlag ? &control() : nullptr, control().window(), QString::fromStdString(helpTitle_),
                   *helpParagraph);
}

void TvxHelpBtnUser1::hideHelp() { closeHelpWindow(control().window()); }

TvxHelpBtnUser1* helpBtnUser(TvxHelpBtn& button) { return dynamic_cast<TvxHelpBtnUser1*>(button.user.get()); }

void installHelpBtnHook() {
    TvxHelpBtn::createUserHook() = [](TvxHelpBtn& button) {
        if (!button.user) button.user = std::make_unique<TvxHelpBtnUser1>(button);
    };
    TvxHelpDlg::viewMaker() = [](QWidget* parent) -> QTextEdit* { return new TucView(parent); };
}

}  // namespace trevix
