// Shape tests that step through the doc history: one doc of the library under test, saved and
// recorded whenever a step opens, and items with a text of a given size placed in it.
#pragma once

#include <gtest/gtest.h>

#include "shapesTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/model/docHistoryTestHost.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/vxDocLibrary.h"

#include <memory>
#include <string>

namespace trevix::testing {

inline Tbitem* newItem(TCSystem& cs, const std::u16string& text, double left, double top) {
    auto item = Tbitem::createRichText();
    textOf(*item).text = text;
    setTextSize(*item, 600, 300);
    item->left = left;
    item->top = top;
    Tbitem* raw = item.release();
    cs.addObject(raw);
    raw->recalc();
    return raw;
}

class ThistoryShapesHome : public TshapesHome {
protected:
    TdocHistoryHost host;

    void SetUp() override {
        TshapesHome::SetUp();
        startTvx();
        vx->history->host = &host;
    }
    void TearDown() override {
        if (vx && vx->history) vx->history->host = nullptr;
        TshapesHome::TearDown();
    }
    std::string fileBytes(Tfocus& doc) { return readBytes(vx->resolveDocPath(doc.filePath())); }
    // The last step's record is the doc before the change; a step back brings those bytes back.
    void expectStepBackRestores(Tfocus& doc) {
        const std::string before = host.recordedBytes;
        ASSERT_FALSE(before.empty());
        doc.save();
        EXPECT_NE(fileBytes(doc), before);
        EXPECT_TRUE(vx->history->goBack(&host.view));
        EXPECT_EQ(fileBytes(doc), before);
    }
};

// A doc of the library shown in a test window, and the signals the view sends its objects.
class TshownDocHome : public ThistoryShapesHome {
protected:
    TtestWindows windows;
    TtestWindow* window = nullptr;
    TSL sl{nullptr};

    Tfocus& shownDoc(const std::string& id) {
        Tfocus* doc = newLibraryDoc(id);
        window = &windows.add(1);
        window->doc = doc;
        host.doc = doc;
        return *doc;
    }
    void TearDown() override {
        host.doc = nullptr;
        ThistoryShapesHome::TearDown();
    }
    // A pointer signal as the view sends it: the object in charge is the target, and a hit code
    // names the part of it under the pointer, which makes it the hit object too.
    void sendTo(T2obj& o, uint8_t action, const TcoP& at, int32_t hitCode, int32_t shift = 0) {
        sl.clear();
        sl.setPoint(at.x, at.y);
        sl.local = at;
        sl.pointerAction = action;
        sl.hitObject = hitCode == TSL::noHit ? nullptr : &o;
        sl.hitCode = hitCode;
        sl.shiftState = shift;
        sl.setTarget(&o);
        o.u_actOnSignal(sl);
    }
    // The open popup runs a command: it comes back as a popup-command signal in the menu's mode.
    void chooseIn(T2obj& o, std::unique_ptr<TobjPopup>& popup, int32_t command, int32_t data = TSL::noKind) {
        ASSERT_TRUE(popup);
        popup->menuShown = false;
        popup->commandRunning = true;
        sl.clear();
        sl.kind = 259;
        sl.subKind = command;
        sl.auxKind = data;
        sl.byteParam = 2;
        sl.setTarget(&o);
        o.u_actOnSignal(sl);
        if (popup) popup->commandRunning = false;
    }
};

}  // namespace trevix::testing
