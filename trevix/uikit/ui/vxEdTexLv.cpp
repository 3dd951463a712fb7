#include "trevix/uikit/ui/vxEdTexLv.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

namespace {

constexpr uint8_t texLinksClipKind = 11;

// The clipboard's own links while it holds textures; it keeps them.
const TvxTexLinks* clipboardTexLinks() {
    if (!vx || !vx->clipboard || vx->clipboard->content() != texLinksClipKind) return nullptr;
    return vx->clipboard->texLinks.get();
}

const TlibListEditor::Tsearch textureSearch{"Search available textures", 387, "searchTextures"};

}  // namespace

TedTexLvUser1::TedTexLvUser1(TbaseTexLV& list) : TbaseTexLvUser1(list), TlibListEditor(list, {328, 407, 329}) {
    startEditing();
}

TedTexLvUser1::~TedTexLvUser1() = default;

void TedTexLvUser1::insertTextures(int index, const TvxTexLinks& links) {
    insertInOrder(index, links.count(), [&](int entry, int at) {
        TvxTexLink* copy = links.link(entry)->clone();
        placeItem(at, QString::fromStdString(copy->name), copy);
    });
}

std::vector<TvxTexLink*> TedTexLvUser1::selectedTextures() const { return control.entries<TvxTexLink>(true); }

void TedTexLvUser1::copySelected() { TborrowedEntries<TvxTexLinks, TvxTexLink>(selectedTextures()).copyToClipboard(); }

void TedTexLvUser1::pasteAt(int index) {
    if (const TvxTexLinks* links = clipboardTexLinks()) insertTextures(index, *links);
}

bool TedTexLvUser1::canPaste() const { return clipboardTexLinks() != nullptr; }

void TedTexLvUser1::insertSelectionOf(TlibListEditor& source, int index) {
    if (auto* from = dynamic_cast<TedTexLvUser1*>(&source))
        insertTextures(index, TborrowedEntries<TvxTexLinks, TvxTexLink>(from->selectedTextures()));
}

void TedTexLvUser1::nameEdited(TvxLV::Titem* item, const QString& name) {
    if (TvxTexLink* link = control.itemLink(item)) link->name = name.toStdString();
}

void TedTexLvUser1::buildMenu(TvxLV::Titem* item, bool isLast) {
    const bool selected = control.getSelCount() > 0;
    beginMenu(item, selected, selected);
    endMenuWithSearch(item, isLast, textureSearch);
}

bool TedTexLvUser1::runOwnCommand(int32_t command) { return runSearch(command, textureSearch); }

TedTexLV::TedTexLV(QWidget* parent) : TbaseTexLV(parent) { new TedTexLvUser1(*this); }

TedTexLvUser1* TedTexLV::editorPart() const { return dynamic_cast<TedTexLvUser1*>(user.get()); }

}  // namespace trevix
