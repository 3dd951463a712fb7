// The links bar: the links of the doc in the master view as a row of cards above the status bar.
// A click on a card (or F2 on the selected one) follows its link in the window; the letter O
// gives the focus back to the doc.
#pragma once

#include <functional>
#include <string>

#include "trevix/uikit/ui/vxCV.h"

namespace trevix {

class Tfocus;
class TNLink;

class TfxLinksCv : public TvxCV {
public:
    explicit TfxLinksCv(QWidget* parent = nullptr);

    // The doc whose links the bar shows (nullptr: none); the doc keeps its links, the cards refer
    // to them.
    void showDoc(Tfocus* doc);
    Tfocus* doc() const { return doc_; }
    TNLink* linkAt(int index) const;
    // Follows a link; the window sets it.
    std::function<void(TNLink& link, bool gate)> onFollow;
    std::function<void()> onFocusDoc;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    Tfocus* doc_ = nullptr;
};

}  // namespace trevix
