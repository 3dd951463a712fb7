#include "trevix/dialogs/ui/vxImportImgDlg.h"

#include <QLabel>
#include <QResizeEvent>
#include <cmath>
#include <exception>

#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxEmbSvgDlg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {

namespace {

constexpr uint8_t layoutFreeImage = 6;
constexpr int32_t highestDomain = 2000000001;
// "Find" stands this far from the right edge; the file edit ends this far left of it.
constexpr int findRightGap = 12, editFindGap = 10;

}  // namespace

bool importImageDoc(TimageImportRequest& request) {
    request.newId.clear();
    TdocLibrary* library = TdocLibrary::current();
    Tfocus* doc = library ? library->newDoc() : nullptr;
    if (!doc) return false;
    auto* item = dynamic_cast<Tbitem*>(doc->newItem());
    bool ok = false;
    try {
        ok = item && item->imageFromFile(request.fileName);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        library->releaseDoc(doc, false);
        return false;
    }
    item->setLayout(layoutFreeImage);
    item->dirty = true;
    item->recalc();
    // The picture itself, not the item's frame round it, has its top-left corner at the origin.
    if (const TbitImg* img = item->bitImg(); img && std::isfinite(img->left) && std::isfinite(img->top))
        item->moveBy(-img->left, -img->top);
    if (!request.title.empty()) doc->setTitleText(request.title);
    doc->setDomain(request.domain);
    doc->save();
    request.newId = doc->id;
    library->releaseDoc(doc, false);
    return true;
}

void importSvgDoc(const TsvgDocRequest& request, TsvgImportResult& result) {
    result = TsvgImportResult{};
    TsvgShapesSpec spec;
    spec.fileName = request.fileName;
    spec.domain = request.domain;
    spec.title = request.title;
    spec.scale = request.multiplier;
    try {
        if (vx) importSvgShapes(*vx, spec, result.ok);
    } catch (const std::exception& e) {
        result.ok = false;
        spec.message = e.what();
    }
    if (result.ok && spec.firstId.empty()) result.ok = false;  // a file with nothing to make a doc of
    if (result.ok) {
        result.newId = spec.firstId;
        return;
    }
    result.message = spec.message.empty() ? std::string("Import file invalid or unsupported.") : spec.message;
}

TimportImgDlg::TimportImgDlg(QWidget* parent) : TimportFileDlg(parent) {
    setObjectName(QStringLiteral("importImgDlg"));
    setWindowTitle(QStringLiteral("Import image"));
    chooseFile = [this] { return chooseImportFile(mode_, this); };
    resize(470, 236);
    setMinimumSize(360, 236);
    srcFileEdit->setLabelCaption(QStringLiteral("Image file:"));

    auto* group = titledGroupBox(this, QStringLiteral("New lib-doc:"));
    group->setGeometry(12, 66, 446, 112);
    QEdit = named<TvxEdit>(group, "QEdit");
    QEdit->setGeometry(70, 24, 360, 23);
    QEdit->setLabelPosition(TvxEdit::TlabelPosition::left);
    QEdit->setLabelCaption(QStringLiteral("Title:"));
    domainNrEd = named<TvxSpinEditInteger>(group, "domainNrEd");
    domainNrEd->setGeometry(70, 58, 100, 23);
    domainNrEd->rules.MinValue = 1;
    domainNrEd->rules.MaxValue = highestDomain;
    domainNrEd->rules.Increment = 1;
    domainNrEd->setLabelPosition(TvxEdit::TlabelPosition::left);
    domainNrEd->setLabelCaption(QStringLiteral("Domain:"));
    domainNrEd->setValue(1);
    // The multiplier and its label stand in the group beside the domain.
    scaleEd->setParent(group);
    if (QLabel* label = scaleEd->editLabel()) label->setParent(group);
    scaleEd->setGeometry(370, 58, 60, 23);
    // Tab runs from the file to "Find", through the group, then to the buttons.
    setTabOrder(srcFileDlgBtn, QEdit);
    setTabOrder(QEdit, domainNrEd);
    setTabOrder(domainNrEd, scaleEd);
    setTabOrder(scaleEd, importBtn);
    setTabOrder(importBtn, helpBtn);
    setTabOrder(helpBtn, closeDlgBtn);
    loaded();
    initDlg();
}

void TimportImgDlg::resizeEvent(QResizeEvent* event) {
    TvxDlg::resizeEvent(event);
    const int w = width(), h = height();
    srcFileDlgBtn->setGeometry(w - findRightGap - 64, 26, 64, 25);
    srcFileEdit->setGeometry(12, 27, std::max(40, srcFileDlgBtn->x() - editFindGap - 12), 23);
    const int buttonsTop = h - 44;
    closeDlgBtn->setGeometry(w - 12 - 80, buttonsTop, 80, 30);
    helpBtn->setGeometry(closeDlgBtn->x() - 8 - 30, buttonsTop, 30, 30);
    importBtn->setGeometry(helpBtn->x() - 8 - 80, buttonsTop, 80, 30);
}

void TimportImgDlg::initFor(TvxView* window, uint8_t mode) {
    window_ = window;
    mode_ = mode;
    helpBtn->clearHelpText();
    if (mode == svgMode) {
        setWindowTitle(QStringLiteral("Import (Extract) SVG Shapes from SVG File"));
        srcFileEdit->setLabelCaption(QStringLiteral("SVG file:"));
        scaleEd->setVisible(true);
        scaleEd->setValue(1);
        helpBtn->addHelpText(133);
        helpBtn->addHelpText(135);
    } else {
        scaleEd->setVisible(false);
        helpBtn->addHelpText(77);
    }
    if (QLabel* label = scaleEd->editLabel()) label->setVisible(scaleEd->isVisibleTo(this));
    helpBtn->setHelpTitle(windowTitle());
    // The person starts with the file: typed, or "Find" one Tab away.
    srcFileEdit->setFocus();
}

std::string TimportImgDlg::import() {
    const std::string file = srcFileEdit->text().toStdString();
    if (!fileExists(file)) {
        inform("Import file invalid.");
        return {};
    }
    const std::u16string title = QEdit->text().toStdU16String();
    if (title.empty()) {
        inform("invalid title");
        return {};
    }
    const int32_t domain = domainNrEd->Value();
    std::string id;
    if (mode_ == svgMode) {
        // Other files are no SVG shapes to extract: nothing happens.
        if (!isSvgFileName(file)) return {};
        TsvgImportResult result;
        {
            TimportBusyCursor busy;
            importSvgDoc(TsvgDocRequest{file, domain, title, double(scaleEd->Value())}, result);
        }
        if (!result.ok) {
            inform(result.message);
            return {};
        }
        id = result.newId;
    } else {
        TimageImportRequest request;
        request.fileName = file;
        request.domain = domain;
        request.title = title;
        if (!importImageDoc(request)) {
            inform("Import file invalid or unsupported.");
            return {};
        }
        id = request.newId;
    }
    showImported(id);
    return id;
}

void TimportImgDlg::showImported(const std::string& id) {
    TfocWindows* windows = focWindows();
    const std::string path = vx ? vx->findDocFile(id) : std::string();
    if (!window_ || !windows || path.empty()) return;
    if ((windows->showDoc(path, *window_, true) & 0xFF) == 0) return;
    if (!vx->history) return;
    vx->history->dropAllSteps();
    vx->history->newTimeJump("First Doc-Save");
}

void installImportImgCommands() {
    auto open = [](uint8_t mode) {
        return [mode](TvxView& window) {
            TimportImgDlg dialog(&window);
            dialog.initFor(&window, mode);
            dialog.showModal();
        };
    };
    TvxView::commandTable()[windowCmd::importImages] = open(TimportImgDlg::imageMode);
    TvxView::commandTable()[windowCmd::importSvgShapes] = open(TimportImgDlg::svgMode);
}

}  // namespace trevix
