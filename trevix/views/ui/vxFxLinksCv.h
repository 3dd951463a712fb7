// The links bar: the links of the doc in the master view as a row of cards above the status bar.
// A click on a card (or F2 on the selected one) follows its link in the window; the letter O
// gives the focus back to the doc.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/uikit/ui/vxCV.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {

class Tfocus;
class TNLink;
class TvxPop;

class TfxLinksCv : public TvxCV {
public:
    explicit TfxLinksCv(QWidget* parent = nullptr);
    ~TfxLinksCv() override;

    // The doc whose links the bar shows (nullptr: none); the doc keeps its links, the cards refer
    // to them.
    void showDoc(Tfocus* doc);
    Tfocus* doc() const { return doc_; }
    TNLink* linkAt(int index) const;
    // Follows a link; the window sets it.
    std::function<void(TNLink& link, bool gate)> onFollow;
    std::function<void()> onFocusDoc;

    // ---- editing: the doc's link list follows every change of the cards
    // The marked cards, else the selected one.
    std::vector<int> selectedIndexes() const;
    TlinksBarMenuState menuState(bool onItem) const;
    // Copies of the links into the program clipboard.
    void copyLinks(const std::vector<int>& indexes);
    void deleteLinks(const std::vector<int>& indexes);
    void cutLinks(const std::vector<int>& indexes);
    // Copies of the clipboard's links before the card at index (-1 or past the last: at the end).
    void pasteAt(int index);
    // Dragging moves links: the selected links of the source bar go before the card at index
    // (-1: at the end), also from another bar.
    bool acceptsDrop(const TvxCV* source, bool between, int index) const;
    void moveLinksFrom(TfxLinksCv& source, int index);
    // A command of the menu; clicked is the card the menu opened on (-1: the empty bar).
    // False when no handler takes the command.
    bool menuCommand(int32_t command, int clicked);
    // "Display Length": how many characters of the clicked (else the first selected) link show.
    void askDisplayLength(int clicked);
    // The menu of a card, or of the empty bar without one; x = y = -1 stands for (1, 1).
    void popupAt(TTagCloudItem* card, int x, int y);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool writable() const;
    // The doc changed its links: it is marked changed and the cards are made again.
    void linksChanged();

    Tfocus* doc_ = nullptr;
    std::unique_ptr<TvxPop> pop_;
    int popClicked_ = -1;
};

}  // namespace trevix
