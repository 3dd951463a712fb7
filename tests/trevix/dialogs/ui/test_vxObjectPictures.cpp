// Objects drawn before and after a change made in their property dialogs, compared with golden
// pictures: what the dialog wrote is what the doc shows. The canvas draws without the window
// system, so one set of pictures serves every platform.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsGrid.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"
#include "tableDialogSupport.h"

#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/dialogs/ui/vxArrowFrame.h"
#include "trevix/dialogs/ui/vxBitTreeDlg.h"
#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"
#include "trevix/dialogs/ui/vxGeRectPropsDlg.h"
#include "trevix/dialogs/ui/vxGridPropsDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxWrPropsDlg.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix::testing {

namespace {

constexpr double picUnitsPerPixel = 10;

// The world rectangle that a picture shows: the object's box with a margin, whole pixels.
struct TpictureArea {
    TcoRect world;
    int32_t w = 0;
    int32_t h = 0;
};

TpictureArea areaAround(const TcoRect& box, double margin) {
    TpictureArea a;
    a.world = {box.left - margin, box.top + margin, box.right + margin, box.bottom - margin, true};
    a.w = int32_t(std::ceil((a.world.right - a.world.left) / picUnitsPerPixel));
    a.h = int32_t(std::ceil((a.world.top - a.world.bottom) / picUnitsPerPixel));
    a.world.right = a.world.left + a.w * picUnitsPerPixel;
    a.world.bottom = a.world.top - a.h * picUnitsPerPixel;
    return a;
}

// The object as the view paints it once its pending layout is done.
Tpicture pictureOf(T2obj& obj, const TpictureArea& area) {
    obj.update();
    if (Tfocus* doc = obj.u_nextCFoc(); doc && doc->layers) doc->layers->update();
    TsmallWinDib dib;
    dib.mapWorldRect(area.world, area.w, area.h);
    dib.clear(0xFFFFFFFF);
    TcurrentCanvasScope scope(&dib);
    obj.drawBody(dib);
    Tpicture p;
    p.width = dib.width;
    p.height = dib.height;
    p.pixels.assign(dib.pixels, dib.pixels + dib.pixelCount());
    return p;
}

class ObjectPictures : public TdialogDocHome {
protected:
    // The object before its dialog, then after use worked it (with the dialog closed); command
    // opens the dialog, the object's "Visual Properties" when none is given.
    template <class D>
    void expectBeforeAndAfter(T2obj& obj, const TpictureArea& area, const std::string& name,
                              const std::function<void(D&)>& use, std::function<void()> command = nullptr) {
        if (!command) command = [&obj] { obj.visualPropsCmd(); };
        EXPECT_EQ(compareWithGolden(name + "-before", pictureOf(obj, area), 2), "");
        workDialogOf<D>(command, use);
        EXPECT_EQ(compareWithGolden(name + "-after", pictureOf(obj, area), 2), "");
    }
};

}  // namespace

// A plain connector gets a triangle at one end and a dot at the other, and a wider pen.
TEST_F(ObjectPictures, ConnectorArrows) {
    auto* w = new Twr();
    w->routing = 0;
    w->points->clear();
    w->points->add(300, 300);
    w->points->add(4300, 300);
    doc->addObject(w);
    const TpictureArea area = areaAround({300, 300, 4300, 300, true}, 300);
    expectBeforeAndAfter<TwrPropsDlg>(*w, area, "connector-arrows", [&](TwrPropsDlg& d) {
        d.LArrowFrame->typeChosen(TLineArrow::kindDot, false);
        d.RArrowFrame->typeChosen(TLineArrow::kindTriangle, false);
        d.penFrame->setWidthMm(1);
    });
}

// A rectangle's fill becomes orange and its corners round.
TEST_F(ObjectPictures, RectangleFillAndCorners) {
    TgeRect* r = newRect(*doc);
    r->setCorners({300, 1800}, {3300, 1800}, {3300, 300}, {300, 300}, nullptr);
    r->update();
    const TpictureArea area = areaAround({300, 1800, 3300, 300, true}, 200);
    expectBeforeAndAfter<TgeRectPropsDlg>(*r, area, "rectangle-fill", [&](TgeRectPropsDlg& d) {
        pickEntry(d.fillFrame->typeCBox, "Color");
        framePickColor(d.fillFrame->colorBtn, 0xFFFF8000);
        typeValue(d.cornerWEd, "3");
        typeValue(d.cornerHEd, "3");
    });
}

// A table's outline becomes a double border 3 and 2 standard lengths wide.
TEST_F(ObjectPictures, TableBorders) {
    TosGrid* table = addTwoByTwoTable(*doc);
    table->update();
    const TpictureArea area = areaAround(table->boundsRect(), 600);
    expectBeforeAndAfter<TgridPropsDlg>(*table, area, "table-borders", [&](TgridPropsDlg& d) {
        pickEntry(d.borderWCBox, "3");
        pickEntry(d.borderSpWCBox, "2");
    }, [table] { table->runTableCommand(334); });
}

// An item gets a rounded frame.
TEST_F(ObjectPictures, ItemFrame) {
    Tbitem* item = Tbitem::createWithText("Item").release();
    doc->addObject(item);
    item->recalc();
    item->update();
    const TpictureArea area = areaAround(item->boundsRect(), 600);
    expectBeforeAndAfter<TbitTreeDlg>(*item, area, "item-frame", [&](TbitTreeDlg& d) {
        pickEntry(d.frameKindCBox, "Rounded rectangle");
    });
}

}  // namespace trevix::testing
