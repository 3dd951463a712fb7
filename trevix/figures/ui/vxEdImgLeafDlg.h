// The dialog that lets the user's own program edit a slide's picture file: it shows the edit
// command, starts it on the file and tells the caller whether to take the edited file back.
#pragma once

#include <string>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxEdit;
class TvxCheckBox;
class TvxSpacedBtn;
class TvxCloseDlgBtn;

class TedImgLeafDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TedImgLeafDlg(QWidget* parent = nullptr);

    // command: the edit command, its first "%1" standing for the file.
    void setup(const std::string& command, const std::string& filePath);
    // The command as the user left it (kept for the next file of this kind).
    std::string commandText() const;
    void setEvents() override;

    TvxEdit* tCmdEdit = nullptr;
    TvxHelpBtn* tCmdHelpBtn = nullptr;
    TvxSpacedBtn* editBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    TvxCheckBox* acceptChkBox = nullptr;

    std::string command;
    std::string filePath;
    bool started = false;

private:
    void startEdit();
    void closeDialog();
};

// Slides edit their picture files through this dialog, wait for files held by another program
// through the file-in-use dialog and report through message boxes.
void installSlideEditDialogs();

}  // namespace trevix
