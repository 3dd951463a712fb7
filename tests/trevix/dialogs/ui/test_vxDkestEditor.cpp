// The DKest editor: editing an item's DKest opens its doc in a modal doc window of mode 4 and
// returns once the window has closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/dialogs/ui/vxDkestEditor.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/model/vxWindowSlots.h"

namespace trevix::testing {
namespace {

class TdkestNoWindowMaker : public TwindowMaker {
public:
    TfocWindow* createWindow(int32_t, uint8_t) override { return nullptr; }
    void releaseWindow(TfocWindow&) override {}
};

class DkestEditor : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        unregisterTestParts();
        installShapes();
        installText();
        installFigures();
        installTables();
        installCtrlUserHooks();
        installObjectActions();
        installDkestEditor();
        startTvx();
        auto made = std::make_unique<Tfocus>();
        made->id = "H0000000000000000000000000000000000H";
        made->initNew(nullptr, {});
        host = made.get();
        library().adoptDoc(std::move(made));
        host->materializeFile();
        main = std::make_unique<TvxView>();
        main->setSlot(1);
        windows = std::make_unique<TvxWindows>(maker, main.get());
        setFocWindows(windows.get());
    }
    void TearDown() override {
        dkestEditorUi() = TdkestEditorUi{};
        setFocWindows(nullptr);
        windows.reset();
        main.reset();
        freeDeferredObjects();
        stopAndDestroy();
        TmodelHome::TearDown();
    }
    Tfocus* host = nullptr;
    std::unique_ptr<TvxView> main;
    TdkestNoWindowMaker maker;
    std::unique_ptr<TvxWindows> windows;
};

TEST_F(DkestEditor, EditingShowsTheDocInAModalModeFourWindow) {
    Tbitem* item = Tbitem::createWithWideText(u"owner", nullptr, false).release();
    host->addObject(item);
    item->createActions();
    auto* action = new TvxoAction(nullptr);
    item->actions->add(action);

    int seenMode = 0;
    std::string seenDoc, editedId;
    bool modal = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* v = dynamic_cast<TvxView*>(w);
            if (!v || v == main.get() || !v->isVisible()) continue;
            seenMode = v->windowMode();
            modal = v->isModal();
            if (v->masterDoc()) seenDoc = v->masterDoc()->id;
            editedId = action->docId;
            v->close();
        }
    });
    poll.start();
    action->edit();
    poll.stop();
    EXPECT_EQ(seenMode, 4);
    EXPECT_TRUE(modal);
    ASSERT_FALSE(editedId.empty());
    EXPECT_EQ(seenDoc, editedId);
    EXPECT_FALSE(QApplication::activeModalWidget());
    // Nothing was added to the new DKest's doc: the action is left empty.
    EXPECT_EQ(action->kind, TvxoAction::kindNone);
}

}  // namespace
}  // namespace trevix::testing
