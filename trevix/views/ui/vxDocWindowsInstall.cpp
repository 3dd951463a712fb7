// The doc windows of the running program: the application frame makes its main window through
// the factory installed here, and with it the system's window section, which makes the windows
// of the other slots through this maker.
#include <memory>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"
#include "trevix/views/ui/vxNLineWindow.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

namespace {

class TqtWindowMaker : public TwindowMaker {
public:
    TfocWindow* createWindow(int32_t slot, uint8_t mode) override {
        auto* w = new TvxView();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The program ends with its main window: one of these still open does not keep it
        // running, also when the main window closes on a request to end, which asks nothing.
        w->setAttribute(Qt::WA_QuitOnClose, false);
        w->setMode(mode);
        w->setSlot(slot);
        return w;
    }
    void releaseWindow(TfocWindow& window) override {
        if (auto* w = dynamic_cast<TvxView*>(&window)) w->deleteLater();
    }
};

struct TdocWindowSection {
    TqtWindowMaker maker;
    std::unique_ptr<TvxWindows> windows;
    ~TdocWindowSection() {
        if (focWindows() == windows.get()) setFocWindows(nullptr);
    }
};

TdocWindowSection& section() {
    static TdocWindowSection s;
    return s;
}

}  // namespace

void installDocWindows() {
    TvxView::commandTable()[TvxView::cmdNLineDialog] = [](TvxView& window) { openWindowNLineDialog(window); };
    TvxView::commandTable()[TvxView::cmdMainText] = [](TvxView& window) {
        if (TfocEmbDocDlg* editor = openMainTextEditor(&window, window.masterDoc()))
            editor->onSaved = [&window] { window.showSaved(); };
    };
    docLaunchers().openNLine = [](const std::string& path) {
        auto* window = dynamic_cast<TvxView*>(TvxWindows::current() ? TvxWindows::current()->currentView() : nullptr);
        if (window) openNLineFile(*window, extractName(path));
    };
    mainWindowFactory() = []() -> std::unique_ptr<QWidget> {
        auto view = std::make_unique<TvxView>();
        view->setSlot(1);
        TdocWindowSection& s = section();
        s.windows = std::make_unique<TvxWindows>(s.maker, view.get());
        setFocWindows(s.windows.get());
        return view;
    };
}

}  // namespace trevix
