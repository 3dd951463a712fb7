#include "trevix/figures/ui/vxSymDlg.h"

#include "trevix/text/vxRichHooks.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxBaseSymLV.h"
#include "trevix/figures/ui/vxSymViews.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/figures/ui/vxFontCharsDlg.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSplitter.h"

namespace trevix {

TvxSymDlg::TeditSymbolsHook TvxSymDlg::editSymbolsHook;
std::string TvxSymDlg::lastFolder;
std::string TvxSymDlg::symbolsFolder;

namespace {
std::string symbolsBase() {
    if (!TvxSymDlg::symbolsFolder.empty()) return TvxSymDlg::symbolsFolder;
    return vx ? vx->symbolsDir() : std::string();
}
}  // namespace

TvxSymDlg::TvxSymDlg(const std::string& folder, QWidget* parent) : TvxAlignedDlg(parent), startFolder(folder) {
    setWindowTitle(QStringLiteral("Symbols"));
    Panel1 = new TalignPanel(this);
    Panel1->resize(491, 45);
    prevSymField = new TvxNamedSymField(Panel1);
    prevSymField->setGeometry(10, 6, 380, 32);
    Panel3 = new TalignPanel(this);
    Panel3->resize(491, 41);
    cancelBtn = placedButton(new TvxCancelDlgBtn(Panel3), "Cancel", {8, 6, 80, 30});
    noSymbolBtn = placedButton(new TvxSpacedBtn(Panel3), "No symbol", {94, 6, 100, 30});
    otherBtn = placedButton(new TvxSpacedBtn(Panel3), "Other", {200, 6, 80, 30});
    editBtn = placedButton(new TvxSpacedBtn(Panel3), "Edit", {286, 6, 80, 30});
    Panel2 = makeLibraryPicker(*this, *Panel1, *Panel3, 170, dirTree, splitter1, selSymLV);
    wheelControls_ = {dirTree, selSymLV};
    resize(491, 337);
    loaded();
    initDlg();
}

TvxSymDlg::~TvxSymDlg() = default;

void TvxSymDlg::initDlg() {
    TvxDlg::initDlg();
    charsDlg = std::make_unique<TfontCharsDlg>(this);
    charsDlg->useAsPicker();
    symbol = std::make_unique<TobjSym>();
}

void TvxSymDlg::setEvents() {
    TvxDlg::setEvents();
    prevSymField->onChange = [this](TvxNamedSymField* f) { f->symbol().assignTo(*symbol); };
    dirTree->selectorPart()->onFolderSelect = [this](TdirTree&) { folderSelected(); };
    selSymLV->selectorPart()->onChoose = [this](const TobjSym& s) {
        s.assignTo(*symbol);
        done(1);
    };
    setOnClick(otherBtn, [this](QObject*) { openCharMap(); });
    setOnClick(noSymbolBtn, [this](QObject*) {
        symbol->setOneUnit("empty", "empty", 0);
        done(1);
    });
    setOnClick(cancelBtn, [this](QObject*) {
        previewSymbol().assignTo(*symbol);
        done(2);
    });
    setOnClick(editBtn, [this](QObject*) {
        if (!editSymbolsHook) return;
        editSymbolsHook(*this, selSymLV->fileFolder());
        done(2);
    });
}

const TobjSym& TvxSymDlg::previewSymbol() const { return prevSymField->symbol(); }

void TvxSymDlg::setStartChar(const std::string& name, const std::string& fontName, uint32_t packedChar) {
    TobjSym s;
    s.setFontChar(name, fontName, packedChar);
    setStartSymbol(s);
}

void TvxSymDlg::setStartSymbol(const TobjSym& sym) {
    prevSymField->setSymbol(sym);
    sym.assignTo(*symbol);
}

void TvxSymDlg::takePreview(const TobjSym* sym) {
    if (sym) sym->assignTo(*symbol);
}

void TvxSymDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    editBtn->setEnabled(bool(editSymbolsHook));
    rememberFolder = openPickerTree(*dirTree->selectorPart(), symbolsBase(), startFolder, lastFolder);
}

void TvxSymDlg::folderSelected() {
    if (!openPickedFolder(*dirTree->selectorPart(), *selSymLV, rememberFolder, lastFolder)) return;
    const std::string match = selSymLV->selectorPart()->bestMatchName(&previewSymbol());
    if (!match.empty()) prevSymField->setSymbolName(match);
}

void TvxSymDlg::openCharMap() {
    std::string fontName;
    uint32_t packed = 0;
    const bool hasChar = previewSymbol().firstChar(fontName, packed);
    uint32_t cp = packed & 0xFFFF;
    if (hasChar && cp >= 0xD800 && cp < 0xDC00) cp = 0x10000 + ((cp - 0xD800) << 10) + ((packed >> 16) - 0xDC00);
    charsDlg->selectFont(fontName, hasChar, hasChar ? cp : 0x20);
    const int result = showModalOver(*charsDlg, this);
    if (result == 1) {
        uint32_t chosen = 0;
        charsDlg->getChar(chosen);
        symbol->setFontChar("", charsDlg->getFontName(), chosen);
        symbol->setColor(0xFF000000);
    }
    done(result);
}

bool TvxSymDlg::chooseChars(QWidget* over, const std::u16string& preset, std::u16string& chosen) {
    QWidget* window = over ? over->window() : nullptr;
    TvxSymDlg dlg("", window);
    if (!preset.empty()) {
        uint32_t packed = preset[0];
        if (preset.size() > 1 && QChar::isHighSurrogate(preset[0])) packed |= uint32_t(preset[1]) << 16;
        const QFont font = over ? over->font() : QFont();
        dlg.setStartChar("", font.family().toStdString(), packed);
    }
    if (showModalOver(dlg, window) != 1) return false;
    if (!dlg.symbol || dlg.symbol->isEmpty() || dlg.symbol->kind != TobjSym::kindChars) return false;
    chosen = dlg.symbol->codes;
    return true;
}

void TvxSymDlg::pickCharForText(QLineEdit& control) {
    std::u16string chosen;
    if (chooseChars(&control, control.selectedText().toStdU16String(), chosen))
        control.insert(QString::fromStdU16String(chosen));
}

namespace {

// "Insert Symbol" of edited text: the dialog opens on the text's symbol and gives back the one chosen.
bool chooseSymbolForText(TsymbolPart& part) {
    auto* sym = dynamic_cast<TobjSym*>(&part);
    if (!sym) return false;
    TvxSymDlg dlg(TvxSymDlg::lastFolder);
    dlg.setStartSymbol(*sym);
    if (dlg.showModal() != 1 || !dlg.symbol) return false;
    dlg.symbol->assignTo(*sym);
    return true;
}

// The module's initialisation: the program links the symbol views whole, so this runs before main.
const bool textHooksInstalled = (richTextHooks().symbolDialog = chooseSymbolForText, true);

}  // namespace

}  // namespace trevix
