// The doc history's host in tests that step through it: one doc of the library under test, saved
// and recorded whenever a step opens, in a window of its own.
#pragma once

#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"

#include <string>

namespace trevix::testing {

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

}  // namespace trevix::testing
