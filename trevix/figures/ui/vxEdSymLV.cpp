#include "trevix/figures/ui/vxEdSymLV.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxEdColorLV.h"

namespace trevix {

namespace {

// A symbol list that shows symbols it does not own.
struct TborrowedSymList : TvxSymList {
    explicit TborrowedSymList(const std::vector<TobjSym*>& symbols) {
        for (TobjSym* s : symbols) add(s);
    }
    ~TborrowedSymList() override {
        for (int32_t i = 0; i < count(); ++i) setItem(i, nullptr);
    }
};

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

TedSymLvUser1::TedSymLvUser1(TbaseSymLV& list) : TbaseSymLvUser1(list) {
    list.setShowColumnHeaders(true);
    list.updateCaption();
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setReadOnly(false);
    list.dragOnPress = true;
    list.onEditKey = [](QChar c) { return c != QLatin1Char(';'); };
    list.onCaptionEdited = [this](TvxLV::Titem* item, QString& text) {
        text = withoutSemicolons(text);
        if (text != control.itemText(item)) control.modified = true;
        if (TobjSym* s = control.itemSymbol(item)) s->name = text.toStdString();
    };
    list.onItemContext = [this](TvxLV::Titem* item, bool isLast, int x, int y) {
        if (!control.hasFile()) return;
        if (x == -1 && y == -1) x = 1, y = 1;
        buildMenu(item, isLast);
        popup->popUp(&control, x, y);
    };
    list.onItemDragOver = [this](QObject* source, TvxLV::Titem* target, bool& accept, TvxLV::TdragState) {
        accept = acceptsDrag(source, target);
    };
    list.onItemDrop = [this](QObject* source, TvxLV::Titem* target) { drop(source, target); };
    popup = std::make_unique<TedSymLvPop>(*this);
    popup->onCommand = [this](int32_t command) { doCommand(command); };
}

TedSymLvUser1::~TedSymLvUser1() = default;

void TedSymLvUser1::insertSymbol(int index, const TobjSym& symbol) {
    TobjSym* copy = symbol.cloneFor(nullptr).release();
    if (index < 0)
        control.addItem(QString::fromStdString(copy->name), copy);
    else
        control.insertItem(index, QString::fromStdString(copy->name), copy);
    control.modified = true;
}

void TedSymLvUser1::insertSymbols(int index, const TvxSymList& symbols) {
    control.beginUpdate();
    if (index < 0)
        for (int32_t i = 0; i < symbols.count(); ++i) insertSymbol(-1, *symbols.sym(i));
    else
        for (int32_t i = symbols.count() - 1; i >= 0; --i) insertSymbol(index, *symbols.sym(i));
    control.endUpdate();
    control.modified = true;
}

std::vector<TobjSym*> TedSymLvUser1::selectedSymbols() const {
    std::vector<TobjSym*> symbols;
    for (int i = 0; i < control.getCount(); ++i)
        if (control.isSelectedAt(i))
            if (TobjSym* s = control.itemSymbol(control.itemAt(i))) symbols.push_back(s);
    return symbols;
}

void TedSymLvUser1::cutSelected() {
    copySelected();
    deleteSelected();
}

void TedSymLvUser1::copySelected() { TborrowedSymList(selectedSymbols()).copyToClipboard(); }

void TedSymLvUser1::deleteSelected() {
    control.deleteSelected();
    control.modified = true;
}

void TedSymLvUser1::pasteAt(int index) {
    if (auto symbols = clipboardSymbols()) insertSymbols(index, *symbols);
}

void TedSymLvUser1::editClicked() {
    if (popup->clickedItem) control.editCaption(popup->clickedItem);
}

void TedSymLvUser1::closeCategory() { control.closeFile(); }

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
    insertSymbol(popup->clickedItem ? control.indexOfItem(popup->clickedItem) : -1, merged);
}

void TedSymLvUser1::buildMenu(TvxLV::Titem* item, bool isLast) {
    TedSymLvPop& m = *popup;
    m.newMenu();
    m.clickedItem = item;
    const bool canPaste = clipboardHasSymbols();
    if (item) {
        const TobjSym* s = control.itemSymbol(item);
        const bool chars = s && s->kind == TobjSym::kindChars;
        std::string font;
        m.add("Cut", 269);
        m.add("Copy", 270);
        m.add("Delete", 272);
        m.add("Edit name", 275);
        if (control.getSelCount() == 1 && chars) {
            m.add("Change color", 276);
            m.add("Change fontname by Paste", 409, clipboardFontName(font));
        }
        m.separator();
        m.add("Paste above", 274, canPaste);
        if (isLast) m.add("Paste below", 406, canPaste);
        m.separator();
        m.add("Search available characters", 385);
        m.add("Search available icons", 386);
        if (control.getSelCount() > 1 && chars) m.add("Insert symbol by character merge", 450);
    } else {
        m.add("Cut", 269, false);
        m.add("Copy", 270, false);
        m.add("Paste", 274, canPaste);
        m.add("Delete", 272, false);
        m.separator();
        m.add("Edit name", 275, false);
        m.add("Change color", 276, false);
        m.separator();
        m.add("Search available characters", 385);
        m.add("Search available icons", 386);
    }
    m.separator();
    m.add("Close category", 282);
}

void TedSymLvUser1::doCommand(int32_t command) {
    TobjSym* clicked = control.itemSymbol(popup->clickedItem);
    switch (command) {
        case 269: cutSelected(); break;
        case 270: copySelected(); break;
        case 274: pasteAt(popup->clickedItem ? control.indexOfItem(popup->clickedItem) : -1); break;
        case 406: pasteAt(-1); break;
        case 272: deleteSelected(); break;
        case 275: editClicked(); break;
        case 282: closeCategory(); break;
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
        default: break;
    }
}

bool TedSymLvUser1::acceptsDrag(QObject* source, TvxLV::Titem* target) const {
    if (!control.hasFile()) return false;
    auto* from = qobject_cast<TedSymLV*>(source);
    if (!from || !from->editorPart()) return false;
    return from != &control || !target || !control.itemSelected(target);
}

void TedSymLvUser1::drop(QObject* source, TvxLV::Titem* target) {
    if (!acceptsDrag(source, target)) return;
    auto* from = qobject_cast<TedSymLV*>(source);
    TobjSym* shown = nullptr;
    control.beginUpdate();
    {
        const int index = target ? control.indexOfItem(target) : -1;
        insertSymbols(index, TborrowedSymList(from->editorPart()->selectedSymbols()));
        shown = index >= 0 ? control.itemSymbol(control.itemAt(index))
                           : control.itemSymbol(control.itemAt(control.getCount() - 1));
        from->deleteSelected();
        from->modified = true;
    }
    control.endUpdate();
    for (int i = 0; shown && i < control.getCount(); ++i)
        if (control.itemSymbol(control.itemAt(i)) == shown) {
            control.clearSelection();
            control.itemAt(i)->setSelected(true);
            control.scrollToItem(control.itemAt(i));
        }
}

TedSymLV::TedSymLV(QWidget* parent) : TbaseSymLV(parent) { new TedSymLvUser1(*this); }

TedSymLvUser1* TedSymLV::editorPart() const { return dynamic_cast<TedSymLvUser1*>(user.get()); }

void TedSymLV::cutSelectedItems() {
    if (TedSymLvUser1* part = editorPart()) part->cutSelected();
}

}  // namespace trevix
