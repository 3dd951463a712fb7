// The "Colors" dialog: a named colour picked from the colour library (its folder tree on the
// left, the colours of the chosen folder on the right), the previous colour on top, and buttons
// for no colour, the spectrum and the library editor.
#pragma once

#include <functional>
#include <string>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class THSLDlg;
class TselColorDirTree;
class TselColorLV;
class TvxNamedColorField;
class TvxSplitter;

class TvxColorDlg : public TvxAlignedDlg {
    Q_OBJECT

public:
    explicit TvxColorDlg(QWidget* parent = nullptr);
    ~TvxColorDlg() override;

    // The previous colour; the result starts as it, so Cancel gives it back.
    void setColor(TColor colour, const QString& name);

    void initDlg() override;
    void setEvents() override;

    TvxNamedColorField* prevColorField = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxButton* prevColorCopyBtn = nullptr;
    TselColorDirTree* dirTree = nullptr;
    TvxSplitter* splitter1 = nullptr;
    TselColorLV* selColorLV = nullptr;
    TvxButton *cancelBtn = nullptr, *noColorBtn = nullptr, *otherBtn = nullptr, *editBtn = nullptr;

    // Set before showing; empty: the folder any colour dialog used last.
    std::string folder;
    bool folderIsShared = false;
    // The folder whose colours are listed; read after OK.
    std::string currentFolder;
    TColor chosenColor = clBlack;
    QString chosenColorName;
    THSLDlg* hslDlg = nullptr;

    // The colour-library editor, opened in place of the dialog for a folder; the library editor
    // installs it. Without it "Edit" is disabled.
    using TeditColorsHook = std::function<void(TvxDlg& over, const std::string& folder)>;
    static TeditColorsHook editColorsHook;

    // The folder shared by the dialogs opened without one; empty until a dialog needs it.
    static std::string lastColorFolder;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void folderSelected();
    void spectrumClosed();
    void takeResult(TColor c, const QString& name);
    // The colour and name given to setColor; Cancel gives them back.
    TColor prevColor_ = clBlack;
    QString prevName_;
};

}  // namespace trevix
