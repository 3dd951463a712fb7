// The identifiers dialog: the label mode of an object's text and its name.
#include "trevix/model/modelTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "trevix/dialogs/textui/vxObjNameDlg.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxShapesInit.h"

namespace trevix::testing {

using IdentifiersDialog = TmodelHome;

namespace {

// A text that keeps its label mode.
class TlabelText : public TtestText {
public:
    uint8_t mode = 0;
    uint8_t labelMode() const override { return mode; }
    void setLabelMode(uint8_t value) override { mode = value; }
};

}  // namespace

// An item whose label mode is 2 opens with "Row-Label"; a choice takes effect at once, and a
// name typed into the field is the object's once the field is left.
TEST_F(IdentifiersDialog, AnItemShowsItsLabelModeAndTakesItsName) {
    auto item = std::make_unique<TtestItem>();
    item->quantity = std::make_unique<TlabelText>();
    item->setLabelMode(2);
    TobjNameDlg dlg;
    dlg.setObject(item.get());
    EXPECT_TRUE(dlg.labelGroup->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.QLmCBox->count(), 4);
    EXPECT_EQ(dlg.QLmCBox->currentText(), "Row-Label");
    dlg.QLmCBox->setCurrentIndex(1);
    dlg.QLmCBox->activated(1);
    EXPECT_EQ(item->labelMode(), 1);

    QTest::keyClicks(dlg.nameEd, "mark");
    QTest::mouseClick(dlg.closeDlgBtn, Qt::LeftButton);
    EXPECT_EQ(item->u_name(), u"mark");
}

// A knot has no text labels: the dialog shows only its name.
TEST_F(IdentifiersDialog, AKnotHasNoLabelGroup) {
    installShapes();
    Tknot knot;
    TobjNameDlg dlg;
    dlg.setObject(&knot);
    EXPECT_FALSE(dlg.labelGroup->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.nameGroup->isVisibleTo(&dlg));
}

}  // namespace trevix::testing
