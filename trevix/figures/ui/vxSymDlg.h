// The "Symbols" dialog: a symbol picked from the user's symbol library (the symbols folders on the
// left, the symbols of the chosen folder on the right, the symbol being chosen on top), any
// character of any font through the character map ("Other"), no symbol, or the library editor.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QLineEdit;

namespace trevix {

class TfontCharsDlg;
class TobjSym;
class TselSymDirTree;
class TselSymLV;
class TvxNamedSymField;
class TvxSplitter;

class TvxSymDlg : public TvxAlignedDlg {
    Q_OBJECT

public:
    explicit TvxSymDlg(const std::string& startFolder, QWidget* parent = nullptr);
    ~TvxSymDlg() override;

    void initDlg() override;
    void setEvents() override;

    const TobjSym& previewSymbol() const;
    void setStartChar(const std::string& name, const std::string& fontName, uint32_t packedChar);
    void setStartSymbol(const TobjSym& sym);
    void takePreview(const TobjSym* sym);
    // Lets a text edit insert a symbol's characters in place of its selection.
    static void pickCharForText(QLineEdit& control);
    // The same for any text: the dialog over the widget starts on the first character of preset
    // in the widget's font; true with the characters of the symbol chosen.
    static bool chooseChars(QWidget* over, const std::u16string& preset, std::u16string& chosen);

    QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    TvxNamedSymField* prevSymField = nullptr;
    TselSymDirTree* dirTree = nullptr;
    TvxSplitter* splitter1 = nullptr;
    TselSymLV* selSymLV = nullptr;
    TvxButton *cancelBtn = nullptr, *noSymbolBtn = nullptr, *otherBtn = nullptr, *editBtn = nullptr;

    std::string startFolder;
    bool rememberFolder = false;
    std::unique_ptr<TobjSym> symbol;
    std::unique_ptr<TfontCharsDlg> charsDlg;

    // The symbol-library editor, opened in place of the dialog for a folder; the editor installs
    // it. Without it "Edit" is disabled.
    using TeditSymbolsHook = std::function<void(TvxDlg& over, const std::string& folder)>;
    static TeditSymbolsHook editSymbolsHook;
    // The folder the dialogs opened without one show first; "diverse" until the user picks one.
    static std::string lastFolder;
    // The base of the folder tree; empty: the system's symbols folder.
    static std::string symbolsFolder;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void folderSelected();
    void openCharMap();
};

}  // namespace trevix
