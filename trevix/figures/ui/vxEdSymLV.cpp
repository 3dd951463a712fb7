#include "trevix/figures/ui/vxEdSymLV.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxColorDlg.h"

namespace trevix {

namespace {

std::unique_ptr<TvxSymList> clipboardSymbols() {
    if (!vx || !vx->clipboard) return nullptr;
    std::unique_ptr<TObject> got = vx->clipboard->symbolsFromClipboard();
    auto* list = dynamic_cast<TvxSymList*>(got.get());
    if (!list) return nullptr;
    got.release();
    return std::unique_ptr<TvxSymList>(list);
}

bool clipboardHasSymbols() { return vx && vx->clipboard && vx->clipboard->hasSymbols(); }

bool clipboardFontName(std::string& fontName) {
    return vx && vx->clipboard && vx->clipboard->singleSymbolFont(fontName);
}

}  // namespace

TedSymLvUser1::TedSymLvUser1(TbaseSymLV& list) : TbaseSymLvUser1(list), TlibListEditor(list, {274, 406, 275}) {
    startEditing();
}

TedSymLvUser1::~TedSymLvUser1() = default;

void TedSymLvUser1::insertSymbol(int index, const TobjSym& symbol) {
    TobjSym* copy = symbol.cloneFor(nullptr).release();
    placeItem(index, QString::fromStdString(copy->name), copy);
    control.modified = true;
}

void TedSymLvUser1::insertSymbols(int index, const TvxSymList& symbols) {
    insertInOrder(index, symbols.count(), [&](int entry, int at) { insertSymbol(at, *symbols.sym(entry)); });
}

std::vector<TobjSym*> TedSymLvUser1::selectedSymbols() const { return control.entries<TobjSym>(true); }

void TedSymLvUser1::copySelected() { TborrowedEntries<TvxSymList, TobjSym>(selectedSymbols()).copyToClipboard(); }

void TedSymLvUser1::pasteAt(int index) {
    if (auto symbols = clipboardSymbols()) insertSymbols(index, *symbols);
}

bool TedSymLvUser1::canPaste() const { return clipboardHasSymbols(); }

void TedSymLvUser1::insertSelectionOf(TlibListEditor& source, int index) {
    if (auto* from = dynamic_cast<TedSymLvUser1*>(&source))
        insertSymbols(index, TborrowedEntries<TvxSymList, TobjSym>(from->selectedSymbols()));
}

void TedSymLvUser1::nameEdited(TvxLV::Titem* item, const QString& name) {
    if (TobjSym* s = control.itemSymbol(item)) s->name = name.toStdString();
}

void TedSymLvUser1::changeColor(Tcolor32 colour) {
    TobjSym* s = control.itemSymbol(popup->clickedItem);
    if (!s) return;
    s->setColor(colour);
    control.modified = true;
    control.viewport()->update();
}

void TedSymLvUser1::changeFontName(const std::string& fontName) {
    TobjSym* s = control.itemSymbol(popup->clickedItem);
    if (!s) return;
    s->setFontName(fontName);
    control.modified = true;
    control.viewport()->update();
}

void TedSymLvUser1::mergeCharacters() {
    std::string fontName;
    std::u16string codes;
    for (TobjSym* s : selectedSymbols()) {
        if (s->kind != TobjSym::kindChars) continue;  // pictures are passed over
        if (fontName.empty() && s->font) fontName = s->font->name;
        codes += s->codes;
    }
    if (codes.empty()) return;
    TobjSym merged;
    merged.setChars("", fontName, codes);
    insertSymbol(clickedIndex(), merged);
}

void TedSymLvUser1::buildMenu(TvxLV::Titem* item, bool isLast) {
    TlibListPop& m = *popup;
    const TobjSym* s = item ? control.itemSymbol(item) : nullptr;
    const bool chars = s && s->kind == TobjSym::kindChars;
    beginMenu(item, true, true);
    if (!item) {
        m.add("Change color", 276, false);
    } else if (control.getSelCount() == 1 && chars) {
        std::string font;
        m.add("Change color", 276);
        m.add("Change fontname by Paste", 409, clipboardFontName(font));
    }
    addPasteItems(item, isLast);
    m.separator();
    m.add("Search available characters", 385);
    m.add("Search available icons", 386);
    if (item && control.getSelCount() > 1 && chars) m.add("Insert symbol by character merge", 450);
    endMenu();
}

bool TedSymLvUser1::runOwnCommand(int32_t command) {
    TobjSym* clicked = control.itemSymbol(popup->clickedItem);
    switch (command) {
        case 276: {
            if (!clicked) break;
            TvxColorDlg dlg(&control);
            dlg.setColor(argbToColor(clicked->partColor(false)), QString());
            if (dlg.exec() == 1) changeColor(colorToArgb(dlg.chosenColor));
            break;
        }
        case 409: {
            std::string font;
            if (clipboardFontName(font)) changeFontName(font);
            break;
        }
        case 385: invokeOnParentDialog(&control, "searchCharacters", clicked); break;
        case 386: invokeOnParentDialog(&control, "searchIcons", clicked); break;
        case 450: mergeCharacters(); break;
        default: return false;
    }
    return true;
}

TedSymLV::TedSymLV(QWidget* parent) : TbaseSymLV(parent) { new TedSymLvUser1(*this); }

TedSymLvUser1* TedSymLV::editorPart() const { return dynamic_cast<TedSymLvUser1*>(user.get()); }

}  // namespace trevix
