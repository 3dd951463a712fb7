#include "trevix/views/ui/vxFxLinksCv.h"

#include <QKeyEvent>

#include "trevix/core/vxNLine.h"
#include "trevix/model/vxFocus.h"

namespace trevix {

TfxLinksCv::TfxLinksCv(QWidget* parent) : TvxCV(parent) {
    setFocusPolicy(Qt::StrongFocus);
    onCardClick = [this](TTagCloudItem* card) {
        const int i = indexOfItem(card);
        if (TNLink* link = linkAt(i); link && onFollow) onFollow(*link, false);
    };
}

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
