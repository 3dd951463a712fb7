// The DKest editor: editing an item's DKest opens its doc in a modal doc window of mode 4 and
// returns once the window has closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "mainWindowHome.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/dialogs/ui/vxDkestEditor.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/views/ui/vxView.h"

namespace trevix::testing {
namespace {

class DkestEditor : public TmainWindowHome {
protected:
    void installDialogs() override {
        installObjectActions();
        installDkestEditor();
    }
    void SetUp() override {
        TmainWindowHome::SetUp();
        host = newLibraryDoc("H0000000000000000000000000000000000H");
        openMainWindow();
    }
    void TearDown() override {
        dkestEditorUi() = TdkestEditorUi{};
        TmainWindowHome::TearDown();
    }
    Tfocus* host = nullptr;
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
            if (!v || v == window.get() || !v->isVisible()) continue;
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

// A library doc's DKest opens no editor while a doc window shows that doc, and says so.
TEST_F(DkestEditor, ALibraryDocShownByAnotherWindowIsNotEdited) {
    Tfocus* shared = newLibraryDoc("L0000000000000000000000000000000000L");
    Tbitem* item = Tbitem::createWithWideText(u"owner", nullptr, false).release();
    host->addObject(item);
    item->createActions();
    auto* action = new TvxoAction(nullptr);
    item->actions->add(action);
    action->setLibraryDoc(shared->id);
    ASSERT_EQ(action->resolve(), shared);
    std::vector<std::string> told;
    int32_t editors = 0;
    dkestEditorUi().showInformation = [&](const std::string& text) { told.push_back(text); };
    dkestEditorUi().runEditor = [&](TvxoAction&, Tfocus&) { ++editors; };
    action->edit();
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(told.empty());
    windows->addWindow(*window);
    ASSERT_TRUE(docOpened(windows->showDoc(shared->filePath(), window.get(), true)));
    action->edit();
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(told, std::vector<std::string>{"Doc is already shown by other Window."});
}

}  // namespace
}  // namespace trevix::testing
