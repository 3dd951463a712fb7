// The dialogs' entries into the doc window: its "All Docs" opens the doc library list, its
// "Document Settings" and the canvas background's settings the doc settings dialog; the font
// controls' right click on larger and smaller the font size dialog, their underline colour the font
// line dialog, their texture button the texture picker, their symbol button the symbol dialog and
// the user symbol buttons their symbols, and a right click on the zoom buttons the zoom dialog; the
// import and export menus the library's package dialogs and the image and SVG imports, the home and
// partial base menus the transfer dialogs; "Pre-Docs" the pre-docs dialog; the doc windows' library
// picker the doc list; the tool bar's About button the About box, the core's text viewer the viewer
// window and its option question the paste-format choice; and the N-line window its N-line dialogs;
// the symbol dialog gives the text boxes their characters, and items ask their Yes/No questions in a
// message box.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <optional>
#include <string>

#include "trevix/core/ui/vxFormPlacement.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxAboutDlg.h"
#include "trevix/dialogs/ui/vxUcFileViewDlg.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/dialogs/packagesui/vxTransferDlgs.h"
#include "trevix/dialogs/textui/vxFontSizeDlg.h"
#include "trevix/dialogs/ui/vxATagDlg.h"
#include "trevix/dialogs/ui/vxDkestEditor.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/dialogs/ui/vxFontLineDlg.h"
#include "trevix/dialogs/ui/vxImportImgDlg.h"
#include "trevix/dialogs/ui/vxNLinesDlg.h"
#include "trevix/dialogs/ui/vxPasteDlg.h"
#include "trevix/dialogs/ui/vxPreFocsDlg.h"
#include "trevix/dialogs/ui/vxTfocRowsView.h"
#include "trevix/dialogs/ui/vxZoomDlg.h"
#include "trevix/figures/ui/vxSymBtn.h"
#include "trevix/figures/ui/vxSymDlg.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxTexDlg.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"
#include "trevix/views/controls/ui/vxMemo.h"
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFontControls.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {

namespace {

void openDocList(TvxView& window) {
    if (!vx || !vx->docsIndex) return;
    const TfocRowsView::Tremembered& last = TfocRowsView::remembered();
    bool followGate = false;
    const std::string path = showDocList(*vx->docsIndex, last.mode, last.domain, &window, followGate);
    if (path.empty()) return;
    if (TvxWindows* slotWindows = TvxWindows::current(); followGate && slotWindows)
        slotWindows->showDocOfKind(path, &window, true);
    else if (TfocWindows* windows = focWindows())
        windows->showDoc(path, window, true);
}

// The package and transfer dialogs, each over the window with its view.
template <class Dialog>
void openWithView(TvxView& window) {
    Dialog dialog(&window);
    dialog.init(window.masterViewCtl());
    dialog.showModal();
}

// The settings of the doc of the window's active view.
void openDocSettingsOfWindow(TvxView& window) {
    if (Tfocus* doc = window.activeDoc()) showDocSettings(*doc, TfocSettingsDlg::pageLayout, &window);
}

// The pre-docs of the doc in the window; the window goes to the one chosen.
void openPreDocs(TvxView& window) {
    Tfocus* doc = window.doc();
    if (!doc) return;
    TpreFocsDlg dialog(&window);
    dialog.init(doc);
    if (dialog.showModal() == 1 && dialog.chosenPreDoc) dialog.chosenPreDoc->follow(window, true);
    window.update();
}

// The tool bar's symbol button: the symbol dialog starts with the symbol the focus target wrote
// into the working one, which takes the choice on OK.
TfontControls::TsymbolDialog toolbarSymbolDialog() {
    TfontControls::TsymbolDialog d;
    d.makeWorkingSymbol = [] { return std::unique_ptr<TObject>(std::make_unique<TobjSym>()); };
    d.run = [](TObject& working) -> TObject* {
        auto* sym = dynamic_cast<TobjSym*>(&working);
        if (!sym) return nullptr;
        TvxSymDlg dlg(TvxSymDlg::lastFolder, QApplication::activeWindow());
        dlg.setStartSymbol(*sym);
        if (dlg.showModal() != 1 || !dlg.symbol) return nullptr;
        dlg.symbol->assignTo(*sym);
        return sym;
    };
    return d;
}

// The user symbol buttons: one button a symbol of the list file, each sending its own copy.
std::vector<QWidget*> makeUserSymbolButtons(QWidget& toolbar, const std::string& listFile,
                                            std::function<void(TObject* symbol, bool byMouse)> send) {
    TvxSymList list;
    list.loadFromFile(listFile);
    std::vector<QWidget*> buttons;
    for (int32_t i = 0; i < list.count(); ++i) {
        auto* b = new TvxSymBtn(&toolbar);
        b->resize(22, 22);
        b->setSymbol(list.sym(i));
        QObject::connect(b, &QAbstractButton::clicked, b, [b, send] {
            TobjSym copy;
            b->getSymbol(copy);
            send(&copy, b->pressedByMouse());
        });
        buttons.push_back(b);
    }
    return buttons;
}

// The library picker of the doc windows: the doc list over the owner; a search text goes into its
// search field as a name of gates and special docs, and the search starts once the list shows.
std::string runLibraryPicker(uint8_t mode, int32_t value, const std::u16string& filter, TformPlacement& placement,
                             QWidget* owner, bool& followGate) {
    followGate = false;
    if (!vx || !vx->docsIndex) return {};
    TfocRowsView view(*vx->docsIndex, mode, value, owner);
    if (placement.right > placement.left && placement.bottom > placement.top) setFormPlacement(view, placement);
    if (!filter.empty()) {
        view.searchEdit->setText(QString::fromStdU16String(filter));
        view.searchContentCBox->setCurrentIndex(2);
        QTimer::singleShot(0, &view, [&view] { view.startSearch(); });
    }
    view.showModal();
    if (view.width() > 400 || view.height() > 300) placement = getFormPlacement(view);
    followGate = view.followGate;
    return view.result;
}

void openAboutBox(TvxView& window) {
    TvxAboutDlg about(&window);
    about.showModal();
}

// The core's text viewer: the lines of a file in a new viewer over the parameters' owner, also
// when there are none (an empty plain script shows as such).
void openTextViewer(const std::vector<std::string>& lines, const TtextViewParams& params) {
    TviewDlgParams cfg;
    initViewDlgParams(cfg);
    cfg.owner = static_cast<QWidget*>(const_cast<void*>(params.owner));
    cfg.baseText = QString::fromStdString(params.folder);
    if (!params.caption.empty()) cfg.caption = QString::fromStdString(params.caption);
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    TucFileViewDlg::showAnyText(text.join('\n'), cfg);
}

// The system's texture choice: the "Textures" dialog over the active window. Its result 1 is a
// texture or "No texture"; Cancel and "Edit" end with 2.
std::optional<std::string> pickWithTextureDialog() {
    TvxTexDlg dlg(std::string(), QApplication::activeWindow());
    if (dlg.exec() != 1) return std::nullopt;
    return dlg.resultId;
}

bool installDialogEntries() {
    TvxView::commandTable()[windowCmd::allDocs] = openDocList;
    TvxView::commandTable()[windowCmd::docSettings] = openDocSettingsOfWindow;
    TvxView::commandTable()[windowCmd::exportDocs] = openWithView<TexportFocsDlg>;
    TvxView::commandTable()[windowCmd::checkOut] = openWithView<THBaseToMBaseDlg>;
    TvxView::commandTable()[windowCmd::checkIn] = openWithView<THBaseFromMBaseDlg>;
    TvxView::commandTable()[windowCmd::moveOut] = openWithView<TMBaseToHBaseDlg>;
    TvxView::commandTable()[windowCmd::moveIn] = openWithView<TMBaseFromHBaseDlg>;
    TvxView::commandTable()[windowCmd::preDocs] = openPreDocs;
    TvxView::commandTable()[windowCmd::importDocs] = openWithView<TimportFocsDlg>;
    installImportImgCommands();
    installDkestEditor();
    docLaunchers().resourceDialog = [](Tfocus& doc) { showDocResource(doc); };
    TfocViewCtl::docSettingsOpener = [](Tfocus& doc, QWidget* over) {
        showDocSettings(doc, TfocSettingsDlg::pageSize, over);
    };
    TfontControls::fontSizeDialog = runFontSizeDialog;
    TfocEmbDocDlg::fontSizeDialog() = [](double& points) { return runFontSizeDialog(points, true); };
    TfontControls::fontLineDialog = runFontLineDialog;
    TfontControls::symbolDialog = toolbarSymbolDialog();
    texturePicker() = pickWithTextureDialog;
    libraryPickerDialog() = runLibraryPicker;
    TfontControls::symbolButtonsMaker = makeUserSymbolButtons;
    TvxView::commandTable()[TvxView::cmdZoomDialog] = runZoomDialog;
    TvxView::commandTable()[TvxView::cmdAbout] = openAboutBox;
    textViewerMaker() = openTextViewer;
    installNLineDialogs();
    optionChooser() = [](const std::string& question, const std::vector<std::string>& options, int32_t preselected) {
        QStringList formats;
        for (const std::string& option : options) formats << QString::fromStdString(option);
        return TpasteDlg::choose(QString::fromStdString(question), formats, preselected, QApplication::activeWindow());
    };
    // "Insert Symbol" of the note's text box and of the plain text editors.
    TalphaBoxUser1::symbolHook() = TvxSymDlg::chooseChars;
    plainEditSymbolDialog() = TvxSymDlg::chooseChars;
    itemUi().askYesNo = [](const std::string& question) { return askYesNo(question) == 6; };
    return true;
}

// The module's initialisation: the program links the dialogs whole, so this runs before main.
const bool dialogEntriesInstalled = installDialogEntries();

}  // namespace

}  // namespace trevix
