// Shared by the property dialog tests: a library doc whose history saves and records it, and the
// run of an object command whose modal dialog the test works while it is shown.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "connectorsTestSupport.h"
#include "docHistoryHost.h"

#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix::testing {

// Runs command while the first modal dialog of class D that it shows is worked by use; use
// closes the dialog (or the helper does when use returns with it still open, with a click on its
// close button as the mouse gives it: a dialog button ends the dialog only on a real click). Fails
// when no such dialog came up.
template <class D>
void workDialogOf(const std::function<void()>& command, const std::function<void(D&)>& use) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        use(*dlg);
        if (dlg->isVisible()) {
            if constexpr (requires { dlg->closeDlgBtn; })
                QTest::mouseClick(dlg->closeDlgBtn, Qt::LeftButton);
            else
                QTest::mouseClick(dlg->closeBtn, Qt::LeftButton);
        }
    });
    command();
    EXPECT_TRUE(seen) << "the command showed no dialog";
}

// Chooses the entry of a list as a click on it does: the list's current entry and its activation.
inline void pickEntry(TvxComboBox* box, const char* entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry;
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Types a value into a number field over what it shows and accepts it with Return.
inline void typeValue(TvxSpinEditFloat* ed, const char* text) {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Return);
}

class TdialogDocHome : public ThistoryShapesHome {
protected:
    Tfocus* doc = nullptr;
    void SetUp() override {
        ThistoryShapesHome::SetUp();
        installText();
        installConnectors();
        doc = newLibraryDoc("D0000000000000000000000000000000000D");
        host.doc = doc;
    }
    // The object added to the doc and laid out.
    template <class T>
    T* added(std::unique_ptr<T> made) {
        T* o = made.release();
        doc->addObject(o);
        o->recalc();
        return o;
    }
    // A default panel added to the doc and laid out, with the figures and tables it uses installed.
    TosPanel* addedPanel() {
        installFigures();
        installTables();
        return added(TosPanel::createDefault(u"Panel"));
    }
    // The doc before the step that the last command opened comes back with one step back.
    void expectOneStepBackRestores() {
        const std::string before = host.recordedBytes;
        ASSERT_FALSE(before.empty());
        doc->save();
        EXPECT_NE(fileBytes(*doc), before) << "the dialog changed nothing";
        ASSERT_TRUE(vx->history->goBack(&host.view));
        EXPECT_EQ(fileBytes(*doc), before);
    }
};

}  // namespace trevix::testing
