// "Import image": a new library doc made from a picture file (the picture at the canvas origin)
// or from the shapes of an SVG file, with a title and a domain; the new doc then shows in the
// window the dialog was opened from, its history starting afresh.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/figures/ui/vxEmbSvgDlg.h"

namespace trevix {

class TvxEdit;
class TvxSpinEditInteger;
class TvxView;

// A picture file as a new library doc.
struct TimageImportRequest {
    std::string fileName;
    std::string secondFileName;
    int32_t domain = 1;
    std::u16string title;
    std::string newId;  // the new doc's id, on success
};

// An SVG file's shapes as a new library doc.
struct TsvgDocRequest {
    std::string fileName;
    int32_t domain = 1;
    std::u16string title;
    double multiplier = 1;
};

struct TsvgImportResult {
    bool ok = false;
    std::string newId;
    std::string message;
};

// A new library doc with the title and domain, one free image item whose picture stands at the
// canvas origin, saved. False, keeping no doc, when the picture cannot be read.
bool importImageDoc(TimageImportRequest& request);
// The shapes of the SVG file as a new library doc; a reader's failure gives its message.
void importSvgDoc(const TsvgDocRequest& request, TsvgImportResult& result);

class TimportImgDlg : public TimportFileDlg {
    Q_OBJECT

public:
    static constexpr uint8_t imageMode = 0;
    static constexpr uint8_t svgMode = 2;

    explicit TimportImgDlg(QWidget* parent = nullptr);
    void initFor(TvxView* window, uint8_t mode);
    // "Import": the new doc's id, empty when nothing was imported.
    std::string import();

    TvxEdit* QEdit = nullptr;
    TvxSpinEditInteger* domainNrEd = nullptr;

protected:
    void runImport() override { import(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    // The new doc in the window, with a history that starts with the doc's first save.
    void showImported(const std::string& id);

    TvxView* window_ = nullptr;
    uint8_t mode_ = imageMode;
};

// The main window's "Doc Library <= Image files" and "Doc Library <= SVG Shapes".
void installImportImgCommands();

}  // namespace trevix
