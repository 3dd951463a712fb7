#include "trevix/tables/vxTablesInit.h"

#include <algorithm>

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCursors.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTableScripting.h"
#include "trevix/text/vxRichHooks.h"

namespace trevix {

TtableScripting& tableScripting() {
    static TtableScripting hooks;
    return hooks;
}

void installTables() {
    registerObjectClass(classId::table, [] { return std::make_unique<TosGrid>(); });
    registerObjectClass(classId::panel, [] { return std::make_unique<TosPanel>(); });
    // The row and column handles: any vertical and horizontal pictures serve.
    registerCursorLoader("TosGrid", [](TvxAppFrame& frame) {
        frame.setStandardCursor(gridCursorRow, TcursorShape::sizeNS);
        frame.setStandardCursor(gridCursorCol, TcursorShape::sizeWE);
    });
    mframePanelHooks().newPanel = [](TCSystem& cs, const TcoRect& inner) -> T2obj* {
        TosPanel* p = TosPanel::createCaptioned(u"Panel").release();
        cs.addObject(p);
        p->setInnerRect(inner);
        p->recalc();
        return p;
    };
    itemMakers().table = [](const TimportEvent& e) -> std::unique_ptr<T2obj> { return TosGrid::createPasted(e); };
    TtreeKinds& kinds = treeKinds();
    kinds.panel = []() -> std::unique_ptr<T2obj> { return TosPanel::createDefault(u"Panel"); };
    kinds.table = []() -> std::unique_ptr<T2obj> { return TosGrid::createWithTitle(u"Table", 2, 2); };
    kinds.plainTable = [](int32_t n, bool asSub) -> std::unique_ptr<T2obj> {
        std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"", 1, n);
        t->setCaptionMode(captionMode::none);
        if (asSub)
            if (TosGridCell* c = t->cell(0, 0)) c->clearLeftEdge();
        return t;
    };
    // A table pasted into text gives the objects of its cells, row by row.
    richTextHooks().tableCells = [](T2obj& table, std::vector<T2obj*>& cellObjects) {
        auto* t = dynamic_cast<TosGrid*>(&table);
        if (!t) return false;
        for (int32_t r = 0; r < t->rowCount(); ++r)
            for (int32_t c = 0; c < t->colCount(); ++c)
                if (TosGridCell* cell = t->cell(r, c))
                    if (T2obj* content = cell->content();
                        content && std::find(cellObjects.begin(), cellObjects.end(), content) == cellObjects.end())
                        cellObjects.push_back(content);
        return true;
    };
    kinds.columnCount = [](T2obj& table) -> int32_t {
        auto* t = dynamic_cast<TosGrid*>(&table);
        return t ? t->colCount() : 0;
    };
}

namespace {

// The module's initialisation: the program links the tables whole, so this runs before main.
const bool installed = (installTables(), true);

}  // namespace

}  // namespace trevix
