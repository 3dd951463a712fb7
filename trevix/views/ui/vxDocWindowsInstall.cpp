// The doc windows of the running program: the application frame makes its main window through
// the factory installed here, and with it the system's window section, which makes the windows
// of the other slots through this maker, shows the select-document view modally and runs the
// library picker. The slide-doc editor and the objects' library search are installed here too.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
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
    int32_t showModal(TfocWindow& window, TfocWindow* owner, const std::function<void()>& onShow) override {
        auto* w = dynamic_cast<TvxView*>(&window);
        if (!w) return 2;
        return runModal(*w, owner, onShow);
    }
    std::string runLibraryPicker(uint8_t mode, int32_t value, const std::u16string& filter, TformPlacement& placement,
                                 TfocWindow* owner, bool& followGate) override {
        followGate = false;
        if (!libraryPickerDialog()) return {};
        return libraryPickerDialog()(mode, value, filter, placement, ownerWidget(owner), followGate);
    }

    // The window of the owner, else the active one.
    static QWidget* ownerWidget(TfocWindow* owner) {
        if (auto* w = dynamic_cast<QWidget*>(owner)) return w;
        return QApplication::activeWindow();
    }
    // Shows the window modally over the owner until it closes; 1 when it closed with a selection
    // (its close button of result 1), else 2.
    static int32_t runModal(TvxView& w, TfocWindow* owner, const std::function<void()>& onShow) {
        w.setWindowModality(Qt::ApplicationModal);
        // Four fifths of the main window, centred on the owner.
        TvxWindows* windows = TvxWindows::current();
        auto* main = windows ? dynamic_cast<QWidget*>(windows->slotWindow(1)) : nullptr;
        if (main) w.resize(std::max(640, main->width() * 4 / 5), std::max(420, main->height() * 4 / 5));
        if (QWidget* over = ownerWidget(owner))
            w.move(over->window()->geometry().center() - QPoint(w.width() / 2, w.height() / 2));
        w.show();
        if (onShow) onShow();
        while (w.isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return w.modalResult() == 1 ? 1 : 2;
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

// The slide-doc editor: a doc window of mode 2 on the slide's doc, shown modally. Closing it
// saves the doc (the print preview, when shown, only ends).
bool editSlideDoc(Tfocus& doc) {
    TvxWindows* windows = TvxWindows::current();
    if (!windows) return false;
    TfocWindow* made = section().maker.createWindow(-1, 2);
    auto* w = dynamic_cast<TvxView*>(made);
    if (!w) return false;
    std::unique_ptr<TvxView> window(w);
    window->setSlideDoc(&doc);
    windows->addWindow(*window);
    window->setCloseQuery([&doc](TfocWindow& view) {
        if (view.inPrintPreview()) {
            view.endPrintPreview();
            return 0;
        }
        doc.saveWithLayers();
        view.beginClose("Slide-View is closing");
        return 2;
    });
    TqtWindowMaker::runModal(*window, nullptr, [&] {
        // A library doc is shown by its path, a doc the slide holds as it is.
        const uint16_t result = doc.isStandalone() ? windows->showDoc(doc.filePath(), window.get(), true)
                                                   : doc.showInView(*window);
        if (docOpened(result) && doc.isNew) newHistoryStep("First Doc-Save");
    });
    // Closed by the program rather than by the user: the doc leaves the window all the same.
    if (window->masterDoc()) window->beginClose("Slide-View is closing");
    window->setCloseQuery({});
    window->setMasterDoc(nullptr);
    return true;
}

// "Find gates" and a link's library search: the doc the user picks in the picker is shown in the
// view's window.
void pickForView(TdocView* view, const std::u16string& search) {
    TvxWindows* windows = TvxWindows::current();
    auto* docView = dynamic_cast<TfocView*>(view);
    TfocWindow* window = docView ? docView->focWindow() : nullptr;
    if (!windows) return;
    if (!window) window = windows->currentView();
    if (window) windows->pickAndShow(0, -1, search, *window);
}

}  // namespace

TlibraryPickerDialog& libraryPickerDialog() {
    static TlibraryPickerDialog dialog;
    return dialog;
}

void installDocWindows() {
    objectUi().openLibraryPicker = pickForView;
    slideEditHooks().editDocInWindow = editSlideDoc;
    TvxView::commandTable()[TvxView::cmdNLineDialog] = [](TvxView& window) { openWindowNLineDialog(window); };
    TvxView::commandTable()[TvxView::cmdMainText] = [](TvxView& window) {
        if (TfocEmbDocDlg* editor = openMainTextEditor(&window, window.masterDoc()))
            editor->onSaved = [&window] { window.showSaved(); };
    };
    docLaunchers().openNLine = [](const std::string& path) {
        auto* window = dynamic_cast<TvxView*>(TvxWindows::current() ? TvxWindows::current()->currentView() : nullptr);
        if (window) openNLineFile(*window, extractName(path));
    };
    secondaryWindowCloser() = [] {
        // The program is stopping: the windows close without their question.
        if (TvxWindows* windows = TvxWindows::current())
            for (int32_t n = 2; n <= Tvx::lastWindowSlot; ++n)
                if (auto* window = dynamic_cast<QWidget*>(windows->slotWindow(n)); window && window->isVisible())
                    window->close();
        closeHelpWindow(nullptr);
    };
    pendingViewPoster() = [] {
        if (TvxWindows* windows = TvxWindows::current()) windows->flushViewMessages();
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
