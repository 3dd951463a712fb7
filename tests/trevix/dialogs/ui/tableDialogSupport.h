// Shared by the tests of the table dialogs: the table their commands open the dialogs of.
#pragma once

// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsGrid.h"
#pragma pop_macro("slots")

#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxFocus.h"
#include "trevix/tables/vxTablesInit.h"

namespace trevix::testing {

// Installs the figures and tables, and adds a table "Table" of two rows and two columns to the doc.
inline TosGrid* addTwoByTwoTable(Tfocus& doc) {
    installFigures();
    installTables();
    TosGrid* table = TosGrid::createWithTitle(u"Table", 2, 2).release();
    doc.addObject(table);
    return table;
}

}  // namespace trevix::testing
