// Shape tests that step through the doc history: one doc of the library under test, saved and
// recorded whenever a step opens, and items with a text of a given size placed in it.
#pragma once

#include "shapesTestSupport.h"

#include "trevix/core/vxHistory.h"
#include "trevix/model/vxDocLibrary.h"

#include <memory>
#include <string>

namespace trevix::testing {

// The history's doc and window: the one doc under test, saved and recorded when a step opens.
class TdocHistoryHost : public ThistoryHost {
public:
    TObject view;
    Tfocus* doc = nullptr;
    std::string recordedBytes;  // the doc's file as the last step recorded it

    TObject* currentView() override { return &view; }
    void recordState(TObject*, TtimeJump& step) override {
        if (!doc) return;
        doc->save();
        step.docFileName = doc->fileName();
        step.shownDocId = doc->id;
        recordedBytes = readBytes(doc->filePath().empty() ? "" : vx->resolveDocPath(doc->filePath()));
    }
    void markShownChanged(TObject*, bool) override {
        if (doc) doc->markChanged();
    }
};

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
    Tfocus* newLibraryDoc(const std::string& id) {
        auto doc = std::make_unique<Tfocus>();
        doc->id = id;
        doc->initNew(nullptr, {});
        Tfocus* raw = doc.get();
        library().adoptDoc(std::move(doc));
        raw->materializeFile();
        return raw;
    }
    std::string fileBytes(Tfocus& doc) { return readBytes(vx->resolveDocPath(doc.filePath())); }
};

}  // namespace trevix::testing
