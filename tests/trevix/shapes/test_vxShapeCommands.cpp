// The fragment commands of a shape's menu that add a rectangle, circle, ellipse, arc or star, and
// the dialogs of the kinds: each opens one history step that a step back undoes byte for byte.
#include "docHistoryHost.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix::testing {

class TshapeCommands : public ThistoryShapesHome {
protected:
    TSL sl{nullptr};
};

TEST_F(TshapeCommands, FragmentsOfEveryKindStartAsHolesInOneStep) {
    struct Tcase {
        int32_t command;
        int32_t classId;
        uint8_t form;
    };
    const std::vector<Tcase> cases = {{383, classId::rect, 2},
                                      {382, classId::ellipse, TgeEllipse::formCircle},
                                      {356, classId::ellipse, TgeEllipse::formEllipse},
                                      {394, classId::arc, TgeArc::formCircularSegment},
                                      {901, classId::star, TgeStar::formCircular}};
    int32_t n = 0;
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.command);
        std::string id = "S" + std::to_string(n++);
        id += std::string(36 - id.size() - 1, '0') + "S";
        Tfocus& doc = *newLibraryDoc(id);
        host.doc = &doc;
        TgeRect* r = newRect(doc);
        doc.save();
        vx->history->dropAllSteps();
        r->signal = &sl;
        EXPECT_TRUE(insertShapeFragmentCmd(*r, k.command));
        ASSERT_EQ(vx->history->stepCount(), 1);
        EXPECT_EQ(lastStepCaption(), "Insert Fragment");
        TgeFillGroup* g = r->fillGroup();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->memberCount(), 2);
        TgeCurve* fresh = g->curve(1);
        EXPECT_EQ(fresh->u_classid(), k.classId);
        EXPECT_EQ(fresh->form, k.form);
        EXPECT_FALSE(fresh->isSolid());
        const std::string before = host.recordedBytes;
        EXPECT_TRUE(vx->history->goBack(&host.view));
        EXPECT_EQ(fileBytes(doc), before);
        host.doc = nullptr;
        freeDeferredObjects();
    }
    Tfocus& doc = *newLibraryDoc("T0000000000000000000000000000000000T");
    EXPECT_FALSE(insertShapeFragmentCmd(*newRect(doc), 355));
}

TEST_F(TshapeCommands, PropertyDialogsOpenTheirStepUnderTheTypeCaption) {
    Tfocus& doc = *newLibraryDoc("D0000000000000000000000000000000000D");
    host.doc = &doc;
    int32_t shown = 0;
    shapeDialogs().arc = [&](T2obj& o) {
        ++shown;
        dynamic_cast<TgeArc&>(o).setStartAngle(1);
    };
    TgeArc* a = newEllipticSector(doc);
    doc.save();
    vx->history->dropAllSteps();
    a->visualPropsCmd();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lastStepCaption(), "Elliptic Sector/Visual Properties");
    doc.checkedOut = true;
    a->visualPropsCmd();
    EXPECT_EQ(shown, 1) << "a read-only doc opens no dialog";
    shapeDialogs().arc = nullptr;
    host.doc = nullptr;
}

}  // namespace trevix::testing
