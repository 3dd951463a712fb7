#include "trevix/views/ui/vxFxLinksCv.h"

#include <QKeyEvent>

#include <algorithm>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxMaxIntDlg.h"
#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

namespace {

// The links bar's menu: a chosen item goes back to the bar with the card it opened on.
class TfxLinksCVPop : public TvxPop {
public:
    TfxLinksCVPop(TfxLinksCv& bar, int clicked) : bar_(bar), clicked_(clicked) {}

protected:
    void doCommand(TvxMenuItem* item) override {
        if (item) bar_.menuCommand(item->tag, clicked_);
    }

private:
    TfxLinksCv& bar_;
    int clicked_;
};

TvxCB* programClipboard() { return vx ? vx->clipboard.get() : nullptr; }

}  // namespace

TfxLinksCv::TfxLinksCv(QWidget* parent) : TvxCV(parent) {
    setFocusPolicy(Qt::StrongFocus);
    onCardClick = [this](TTagCloudItem* card) {
        const int i = indexOfItem(card);
        if (TNLink* link = linkAt(i); link && onFollow) onFollow(*link, false);
    };
    onCardContext = [this](TTagCloudItem* card, bool, int x, int y) { popupAt(card, x, y); };
    onCardDragOver = [this](QObject*, TvxCV* sender, bool& accept, TdragState, bool between, int index) {
        accept = acceptsDrop(sender, between, index);
    };
    onCardDrop = [this](QObject*, TvxCV* sender, bool between, int index) {
        if (auto* source = dynamic_cast<TfxLinksCv*>(sender); source && acceptsDrop(source, between, index))
            moveLinksFrom(*source, index);
    };
}

bool TfxLinksCv::acceptsDrop(const TvxCV* source, bool between, int index) const {
    const auto* bar = dynamic_cast<const TfxLinksCv*>(source);
    if (!bar || !writable() || !bar->doc_ || !bar->doc_->fxLinks || (index >= 0 && !between)) return false;
    if (bar != this) return true;
    // Within the bar a drop that would leave the selection where it is is refused.
    const std::vector<int> selected = selectedIndexes();
    const auto isSelected = [&](int i) { return std::find(selected.begin(), selected.end(), i) != selected.end(); };
    if (index >= 0 && isSelected(index)) return false;
    if (index > 0 && selected.size() <= 1 && isSelected(index - 1)) return false;
    return true;
}

void TfxLinksCv::moveLinksFrom(TfxLinksCv& source, int index) {
    if (!writable() || !source.doc_ || !source.doc_->fxLinks) return;
    std::vector<int> selected = source.selectedIndexes();
    std::sort(selected.begin(), selected.end());
    TfxLinks& from = *source.doc_->fxLinks;
    TfxLinks& to = *doc_->fxLinks;
    std::vector<TNLink*> moved;
    for (int i : selected)
        if (TNLink* link = from.linkAt(i)) moved.push_back(link);
    if (moved.empty()) return;
    int at = index < 0 || index > to.count() ? to.count() : index;
    if (&from == &to && index >= 0)
        at -= static_cast<int>(std::count_if(selected.begin(), selected.end(), [&](int i) { return i < index; }));
    for (TNLink* link : moved) from.extractItem(link);
    for (TNLink* link : moved) {
        for (int32_t k = to.add(link); k > at; --k) to.exchange(k, k - 1);
        ++at;
    }
    if (&source != this) source.linksChanged();
    linksChanged();
}

bool TfxLinksCv::writable() const { return doc_ && doc_->fxLinks && !doc_->isReadOnly(); }

std::vector<int> TfxLinksCv::selectedIndexes() const {
    std::vector<int> indexes;
    for (int i = 0; i < getCount(); ++i)
        if (isMarkedAt(i)) indexes.push_back(i);
    if (indexes.empty())
        if (const int i = indexOfItem(selectedItem()); i >= 0) indexes.push_back(i);
    return indexes;
}

TlinksBarMenuState TfxLinksCv::menuState(bool onItem) const {
    TlinksBarMenuState s;
    s.onItem = onItem;
    const std::vector<int> selected = selectedIndexes();
    s.selected = static_cast<int32_t>(selected.size());
    if (TNLink* link = selected.empty() ? nullptr : linkAt(selected.front())) s.gateLink = link->kindGroup() == 2;
    s.writable = writable();
    TvxCB* cb = programClipboard();
    s.clipboardLinks = cb && cb->holdsLinks();
    return s;
}

void TfxLinksCv::copyLinks(const std::vector<int>& indexes) {
    TvxCB* cb = programClipboard();
    if (!cb || indexes.empty()) return;
    auto list = TNLinks::createOwning();
    for (int i : indexes)
        if (TNLink* link = linkAt(i)) list->add(link->clone());
    cb->beginPut();
    cb->nLinks = std::move(list);
    cb->kind = 12;
    cb->endPut();
}

void TfxLinksCv::deleteLinks(const std::vector<int>& indexes) {
    if (!writable() || indexes.empty()) return;
    std::vector<int> order = indexes;
    std::sort(order.begin(), order.end());
    TfxLinks& links = *doc_->fxLinks;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it < 0 || *it >= links.count()) continue;
        if (TNLink* link = links.linkAt(*it)) link->refresh();
        links.deleteAt(*it);
    }
    linksChanged();
}

void TfxLinksCv::cutLinks(const std::vector<int>& indexes) {
    if (!writable()) return;
    copyLinks(indexes);
    deleteLinks(indexes);
}

void TfxLinksCv::pasteAt(int index) {
    TvxCB* cb = programClipboard();
    if (!cb || !writable()) return;
    bool owned = false;
    TNLinks* source = cb->nLinksFromContent(owned);
    std::unique_ptr<TNLinks> made(owned ? nullptr : source);
    if (!source || source->count() == 0) return;
    TfxLinks& links = *doc_->fxLinks;
    int at = index < 0 || index > links.count() ? links.count() : index;
    for (int32_t i = 0; i < source->count(); ++i) {
        TNLink* from = source->linkAt(i);
        if (!from) continue;
        std::unique_ptr<TNLink> copy = from->clone();
        copy->resolve();
        // Added at the end, then moved to its place.
        for (int32_t k = links.add(std::move(copy)); k > at; --k) links.exchange(k, k - 1);
        ++at;
    }
    linksChanged();
}

void TfxLinksCv::linksChanged() {
    doc_->changed = 1;
    showDoc(doc_);
}

bool TfxLinksCv::menuCommand(int32_t command, int clicked) {
    using namespace linksCmd;
    std::vector<int> all;
    for (int i = 0; i < getCount(); ++i) all.push_back(i);
    switch (command) {
        case goToGateDoc:
        case goToDoc:
            if (TNLink* link = linkAt(clicked); link && onFollow) onFollow(*link, command == goToGateDoc);
            return true;
        case cut: cutLinks(selectedIndexes()); return true;
        case copy: copyLinks(selectedIndexes()); return true;
        case remove: deleteLinks(selectedIndexes()); return true;
        case pasteBefore: pasteAt(clicked); return true;
        case pasteAfter: pasteAt(clicked < 0 ? -1 : clicked + 1); return true;
        case pasteLink: pasteAt(-1); return true;
        case cutAll: cutLinks(all); return true;
        case copyAll: copyLinks(all); return true;
        case deleteAll: deleteLinks(all); return true;
        case displayLength: askDisplayLength(clicked); return true;
        default: return false;
    }
}

void TfxLinksCv::askDisplayLength(int clicked) {
    TNLink* link = linkAt(clicked);
    if (!link) {
        const std::vector<int> selected = selectedIndexes();
        if (!selected.empty()) link = linkAt(selected.front());
    }
    if (!link) return;
    int32_t limit = link->maxCaptionLength;
    if (!askMaxInt(" of characters", 10, 200, limit, this)) return;
    link->setMaxCaptionLength(limit);
    linksChanged();
}

void TfxLinksCv::popupAt(TTagCloudItem* card, int x, int y) {
    if (!doc_) return;
    if (x == -1 && y == -1) x = y = 1;
    if (card && !isMarkedAt(indexOfItem(card))) selectItem(card);
    const int clicked = card ? indexOfItem(card) : -1;
    pop_ = std::make_unique<TfxLinksCVPop>(*this, clicked);
    buildLinksBarMenu(*pop_, menuState(card != nullptr));
    pop_->popUp(this, x, y);
}


TfxLinksCv::~TfxLinksCv() = default;

TNLink* TfxLinksCv::linkAt(int index) const {
    if (!doc_ || !doc_->fxLinks || index < 0) return nullptr;
    return static_cast<TNLink*>(getDataAt(index));
}

void TfxLinksCv::showDoc(Tfocus* doc) {
    beginUpdate();
    clearItems(2);  // all cards
    doc_ = doc;
    if (doc && doc->fxLinks) {
        TfxLinks& links = *doc->fxLinks;
        links.resolveAll();
        for (int32_t i = 0; i < links.count(); ++i)
            if (TNLink* link = links.linkAt(i)) {
                const TUnicodeCharArray caption = link->displayCaption();
                addItem(std::u16string(caption.begin(), caption.end()), link);
            }
    }
    endUpdate();
    update();
}

void TfxLinksCv::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_O) {
        if (onFocusDoc) onFocusDoc();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        if (TNLink* link = linkAt(indexOfItem(selectedItem())); link && onFollow) onFollow(*link, false);
        event->accept();
        return;
    }
    TvxCV::keyReleaseEvent(event);
}

void TfxLinksCv::focusInEvent(QFocusEvent* event) {
    TvxCV::focusInEvent(event);
    if (!selectedItem() && getCount() > 0) selectItem(itemAt(0));
}

}  // namespace trevix
