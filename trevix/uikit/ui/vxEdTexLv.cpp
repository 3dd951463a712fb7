#include "trevix/uikit/ui/vxEdTexLv.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxEdColorLV.h"

namespace trevix {

namespace {

constexpr uint8_t texLinksClipKind = 11;

// The clipboard's own links while it holds textures; it keeps them.
const TvxTexLinks* clipboardTexLinks() {
    if (!vx || !vx->clipboard || vx->clipboard->content() != texLinksClipKind) return nullptr;
    return vx->clipboard->texLinks.get();
}

// A link list that shows links it does not own.
struct TborrowedTexLinks : TvxTexLinks {
    explicit TborrowedTexLinks(const std::vector<TvxTexLink*>& links) {
        for (TvxTexLink* l : links) add(l);
    }
    ~TborrowedTexLinks() override {
        for (int32_t i = 0; i < count(); ++i) setItem(i, nullptr);
    }
};

}  // namespace

TedTexLvUser1::TedTexLvUser1(TbaseTexLV& list) : TbaseTexLvUser1(list) {
    list.setShowColumnHeaders(true);
    list.updateCaption();
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setReadOnly(false);
    list.dragOnPress = true;
    list.onEditKey = [](QChar c) { return c != QLatin1Char(';'); };
    list.onCaptionEdited = [this](TvxLV::Titem* item, QString& text) {
        text = withoutSemicolons(text);
        if (text != control.itemText(item)) control.modified = true;
        if (TvxTexLink* link = control.itemLink(item)) link->name = text.toStdString();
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
    popup = std::make_unique<TedTexLVPop>(*this);
    popup->onCommand = [this](int32_t command) { doCommand(command); };
}

TedTexLvUser1::~TedTexLvUser1() = default;

void TedTexLvUser1::insertTextures(int index, const TvxTexLinks& links) {
    control.beginUpdate();
    if (index < 0) {
        for (int32_t i = 0; i < links.count(); ++i) {
            TvxTexLink* copy = links.link(i)->clone();
            control.addItem(QString::fromStdString(copy->name), copy);
        }
    } else {
        for (int32_t i = links.count() - 1; i >= 0; --i) {
            TvxTexLink* copy = links.link(i)->clone();
            control.insertItem(index, QString::fromStdString(copy->name), copy);
        }
    }
    control.endUpdate();
    control.modified = true;
}

std::vector<TvxTexLink*> TedTexLvUser1::selectedTextures() const {
    std::vector<TvxTexLink*> links;
    for (int i = 0; i < control.getCount(); ++i)
        if (control.isSelectedAt(i))
            if (TvxTexLink* link = control.itemLink(control.itemAt(i))) links.push_back(link);
    return links;
}

void TedTexLvUser1::cutSelected() {
    copySelected();
    deleteSelected();
}

void TedTexLvUser1::copySelected() { TborrowedTexLinks(selectedTextures()).copyToClipboard(); }

void TedTexLvUser1::deleteSelected() {
    control.deleteSelected();
    control.modified = true;
}

void TedTexLvUser1::pasteAt(int index) {
    if (const TvxTexLinks* links = clipboardTexLinks()) insertTextures(index, *links);
}

void TedTexLvUser1::editClicked() {
    if (popup->clickedItem) control.editCaption(popup->clickedItem);
}

void TedTexLvUser1::closeCategory() { control.closeFile(); }

void TedTexLvUser1::buildMenu(TvxLV::Titem* item, bool isLast) {
    TedTexLVPop& m = *popup;
    m.newMenu();
    m.clickedItem = item;
    const bool canPaste = clipboardTexLinks() != nullptr;
    if (item) {
        const bool selected = control.getSelCount() > 0;
        m.add("Cut", 269, selected);
        m.add("Copy", 270, selected);
        m.add("Delete", 272, selected);
        m.add("Edit name", 329, selected);
        m.separator();
        m.add("Paste above", 328, canPaste);
        if (isLast) m.add("Paste below", 407, canPaste);
    } else {
        m.add("Cut", 269, false);
        m.add("Copy", 270, false);
        m.add("Paste", 328, canPaste);
        m.add("Delete", 272, false);
        m.separator();
        m.add("Edit name", 329, false);
    }
    m.separator();
    m.add("Search available textures", 387);
    m.separator();
    m.add("Close category", 282);
}

void TedTexLvUser1::doCommand(int32_t command) {
    switch (command) {
        case 269: cutSelected(); break;
        case 270: copySelected(); break;
        case 328: pasteAt(popup->clickedItem ? control.indexOfItem(popup->clickedItem) : -1); break;
        case 407: pasteAt(-1); break;
        case 272: deleteSelected(); break;
        case 329: editClicked(); break;
        case 282: closeCategory(); break;
        case 387: invokeOnParentDialog(&control, "searchTextures"); break;
        default: break;
    }
}

bool TedTexLvUser1::acceptsDrag(QObject* source, TvxLV::Titem* target) const {
    if (!control.hasFile()) return false;
    auto* from = qobject_cast<TedTexLV*>(source);
    if (!from || !from->editorPart()) return false;
    return from != &control || !target || !control.itemSelected(target);
}

void TedTexLvUser1::drop(QObject* source, TvxLV::Titem* target) {
    if (!acceptsDrag(source, target)) return;
    auto* from = qobject_cast<TedTexLV*>(source);
    TvxLV::Titem* shown = nullptr;
    control.beginUpdate();
    {
        const int index = target ? control.indexOfItem(target) : -1;
        insertTextures(index, TborrowedTexLinks(from->editorPart()->selectedTextures()));
        shown = index >= 0 ? control.itemAt(index) : control.itemAt(control.getCount() - 1);
        from->deleteSelected();
        from->modified = true;
    }
    control.endUpdate();
    if (shown) {
        control.clearSelection();
        shown->setSelected(true);
        control.scrollToItem(shown);
    }
}

TedTexLV::TedTexLV(QWidget* parent) : TbaseTexLV(parent) { new TedTexLvUser1(*this); }

TedTexLvUser1* TedTexLV::editorPart() const { return dynamic_cast<TedTexLvUser1*>(user.get()); }

void TedTexLV::cutSelectedItems() {
    if (TedTexLvUser1* part = editorPart()) part->cutSelected();
}

}  // namespace trevix
