// The items of the table's cell popup with the rules that enable them; the table UI shows them.
#include <string>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

void TosGrid::buildCellMenu(TvxPopModel& menu, bool captionVariant) {
    const TColor back = TvxMenuItem{}.backColor;
    const bool editable = !readOnly();
    const bool selection = hasSelection();
    const bool several = isMultiSelection();
    const bool emptyOne = editable && isEmptySingleSelection();
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    const bool ranged = selectedRange(r0, c0, n, m);
    const bool mergeable = ranged && rows->canMerge(r0, c0, n, m);
    const bool rectangular = selection && isRangeRectangular();

    TvxMenuItem* top = nullptr;
    if (captionVariant) top = menu.addItem(nullptr, "Caption Cell", 320, back);
    auto item = [&](TvxMenuItem* parent, const std::string& caption, int32_t id, bool enabled) {
        return menu.addItemEnabled(parent ? parent : top, caption, id, back, enabled);
    };
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    const bool lineBreaking = cb && cb->content() == 24;
    auto pasteItem = [&] {
        if (canPasteInto(hoverRow, hoverCol))
            item(nullptr, "Paste into Cell", 642, editable);
        else if (lineBreaking && !captionVariant)
            item(nullptr, "Paste Linebreaking-Mode", 760, editable && selectedCellHoldsObject());
        else
            item(nullptr, "Paste", 90, editable);
    };
    auto insertItems = [&](TvxMenuItem* parent) {
        item(parent, "Insert Rows above", 188, editable && selection);
        item(parent, "Insert Rows below", 189, editable && selection);
        item(parent, "Insert Columns left", 190, editable && selection);
        item(parent, "Insert Columns right", 191, editable && selection);
    };
    if (captionVariant) {
        item(nullptr, "Cell Properties", 335, editable);
        menu.addSeparator(top, back);
        pasteItem();
        menu.addMenuItem(top, "Insert New Item", "Ins", 593, back, emptyOne);
        menu.addSeparator(top, back);
        item(nullptr, "Select Rows", 197, true);
        item(nullptr, "Select Columns", 198, true);
        menu.addSeparator(top, back);
        insertItems(nullptr);
        menu.addSeparator(top, back);
        item(nullptr, "Split Cell into two Rows", 194, editable && (isSingleSelection() || mergeable));
        item(nullptr, "Split Cell into two Columns", 195, editable && (isSingleSelection() || mergeable));
        return;
    }
    pasteItem();
    menu.addMenuItem(nullptr, "Insert New Item", "Ins", 593, back, emptyOne);
    const TtreeKinds& kinds = treeKinds();
    if (u_classid() == classId::table) {
        static const char* const kestKinds[] = {"1 (minimal, dataless)", "2 (minimal row, dataless)", "3 (two columns)",
                                                "4 (three columns)", "5 (named columns)", "6 (named sections)"};
        TvxMenuItem* kests = item(nullptr, "Insert New Kest", 700, emptyOne && kinds.kest != nullptr);
        for (int32_t k = 0; k < 6; ++k) item(kests, kestKinds[k], 701 + k, emptyOne && kinds.kest != nullptr);
        static const char* const chartKinds[] = {"Line chart",        "Bar chart",          "Stacked-bar chart",
                                                 "Bar-cluster chart", "Pie chart",          "Curve: y(x)",
                                                 "Curve: x(t), y(t)", "Curve: r(theta)",    "Curve: theta(t), r(t)"};
        TvxMenuItem* charts = item(nullptr, "Insert New Chart", 839, emptyOne && kinds.chart != nullptr);
        for (int32_t k = 0; k < 9; ++k) item(charts, chartKinds[k], 840 + k, emptyOne && kinds.chart != nullptr);
        menu.addSeparator(nullptr, back);
    }
    TvxMenuItem* add = item(nullptr, "Add New Cells", 254, editable && !several);
    insertItems(add);
    TvxMenuItem* select = item(nullptr, "Select Cells", 257, true);
    item(select, "Select Rows", 197, true);
    item(select, "Select Columns", 198, true);
    TvxMenuItem* split = item(nullptr, "Split or merge Cells", 256, editable);
    item(split, "Split selected Cell into two Rows", 194, editable && (isSingleSelection() || mergeable));
    item(split, "Split selected Cell into two Columns", 195, editable && (isSingleSelection() || mergeable));
    item(split, "Merge selected Cells", 196, editable && mergeable);
    TvxMenuItem* copy = item(nullptr, "Copy Cells", 315, true);
    item(copy, "Copy selected Cells", 317, rectangular);
    item(copy, "Copy selected Cells, leave empty", 316, rectangular && editable);
    TvxMenuItem* del = item(nullptr, "Delete Cells", 255, editable);
    item(del, "Empty selected Cells", 318, editable && selection);
    item(del, "Delete selected Rows", 192, editable && selection);
    item(del, "Delete selected Columns", 193, editable && selection);
    menu.addSeparator(nullptr, back);
    item(nullptr, "Table / Properties", 334, editable);
    if (isSingleSelection()) item(nullptr, "Selected Cell / Properties", 335, editable);
    if (several) {
        item(nullptr, "Selected Cells / Border", 438, editable);
        item(nullptr, "Selected Cells / Back", 436, editable);
        item(nullptr, "Selected Cells / Objects", 437, editable);
    }
}

}  // namespace trevix
