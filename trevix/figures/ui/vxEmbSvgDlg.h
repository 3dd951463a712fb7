// "Import SVG Shapes from SVG File": the shapes, texts and pictures of an SVG file become the
// content of an image, at a size multiplier. The image's owner does the import through the target
// it hands in; the dialog checks the file and reports a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxEdit;
class TvxSpinEditFloat;

// The open dialog of the imports: kind 2 asks for SVG files, any other kind for pictures. It
// starts in the folder of the file chosen last (the home folder at first) and remembers the new
// one; empty when cancelled.
std::string chooseImportFile(int32_t kind, QWidget* over);

// The multiplier edit of both import dialogs: 0.2 to 3 in steps of 0.1, starting at 1.
TvxSpinEditFloat* newSizeMultiplierEdit(QWidget* parent);

// The file's extension is "svg" in any letter case.
bool isSvgFileName(const std::string& file);

// The busy cursor while an import runs; the cursor before it comes back at the end of the scope,
// also when the import throws.
class TimportBusyCursor {
public:
    TimportBusyCursor();
    ~TimportBusyCursor();
    TimportBusyCursor(const TimportBusyCursor&) = delete;
    TimportBusyCursor& operator=(const TimportBusyCursor&) = delete;

private:
    int32_t previous_;
};

// What both import dialogs hold: the file edit with "Find", the multiplier, "Import", the help
// button and "Close"; each dialog places them and does its own import.
class TimportFileDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TimportFileDlg(QWidget* parent = nullptr);
    // "Find" fills the file edit, "Import" runs the import, "Close" ends the dialog.
    void setEvents() override;

    TvxEdit* srcFileEdit = nullptr;
    TvxSpacedBtn* srcFileDlgBtn = nullptr;
    TvxSpinEditFloat* scaleEd = nullptr;
    TvxSpacedBtn* importBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    // The dialog's messages; tests read them here. By default an information box.
    std::function<void(const std::string& text)> inform;
    // The file chooser behind "Find"; tests put their own answer here.
    std::function<std::string()> chooseFile;

protected:
    virtual void runImport() = 0;
};

class TembSvgDlg : public TimportFileDlg {
    Q_OBJECT

public:
    // Imports the file at the multiplier into the image; false with a message when it failed.
    using Ttarget = std::function<bool(const std::string& file, double multiplier, std::string& message)>;

    explicit TembSvgDlg(QWidget* parent = nullptr);
    void initFor(Ttarget image);
    // "Import": true when the image took the file's shapes.
    bool import();

protected:
    void runImport() override { import(); }

private:
    Ttarget image_;
};

}  // namespace trevix
