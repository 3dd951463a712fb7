// The table tests that go through a started system object: its doc history records one saved
// library doc, and its clipboard takes copied cells.
#pragma once

#include "tablesTestSupport.h"

#include "trevix/core/coreTestSupport.h"
#include "trevix/model/docHistoryTestHost.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxObjUi.h"

#include <memory>
#include <string>
#include <vector>

namespace trevix::testing {

// The one doc under test, with every recording kept in order.
class TgridHistoryHost : public TdocHistoryHost {
public:
    std::vector<std::string> recordings;

    void recordState(TObject* view, TtimeJump& step) override {
        TdocHistoryHost::recordState(view, step);
        if (doc) recordings.push_back(recordedBytes);
    }
};

class TgridHistoryHome : public TcoreHome {
protected:
    TgridHistoryHost host;

    void SetUp() override {
        TcoreHome::SetUp();
        installModel();
        registerTestParts();
        installShapes();
        installText();
        installFigures();
        installTables();
        startTvx();
        vx->history->host = &host;
        objectUi().chooseInteger = [](const std::string&, int32_t, int32_t, int32_t) { return 2; };
    }
    void TearDown() override {
        objectUi().chooseInteger = nullptr;
        if (vx && vx->history) vx->history->host = nullptr;
        if (vx) stopAndDestroy();
        freeDeferredObjects();
        unregisterTestParts();
        TcoreHome::TearDown();
    }

    // A saved library doc with a 3 x 3 table and an item in its middle cell.
    Tfocus& docWithTable(TosGrid*& table) {
        auto owned = std::make_unique<Tfocus>();
        owned->id = std::string(35, '0') + "T";
        owned->initNew(nullptr, {});
        Tfocus* doc = owned.get();
        TdocLibrary::current()->adoptDoc(std::move(owned));
        doc->materializeFile();
        table = addTable(*doc, 3, 3);
        addItemInCell(*doc, *table, 1, 1, u"middle");
        doc->save();
        host.doc = doc;
        return *doc;
    }
    std::string fileBytes(Tfocus& doc) { return readBytes(vx->resolveDocPath(doc.filePath())); }
};


}  // namespace trevix::testing
