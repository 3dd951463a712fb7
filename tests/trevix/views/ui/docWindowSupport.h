// The doc window the view and dialog tests open on a doc.
#pragma once

#include <memory>

#include "trevix/model/vxFocus.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

// A doc window of slot 1 on the doc, 800 by 500 pixels, shown; the caller waits until it is
// exposed.
inline std::unique_ptr<TvxView> shownDocWindow(Tfocus& doc) {
    auto window = std::make_unique<TvxView>();
    window->setSlot(1);
    window->setMasterDoc(&doc);
    window->resize(800, 500);
    window->show();
    return window;
}

}  // namespace trevix
