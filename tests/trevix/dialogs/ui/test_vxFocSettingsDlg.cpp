#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/uikit/ui/vxHelpBtn.h"

#include "trevix/core/coreTestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vxVac.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxAccessCheck.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {
namespace {

// The object whose note a doc is, held by a host doc.
class TnoteOwnerStandIn : public TObject, public TdocOwner {
public:
    explicit TnoteOwnerStandIn(Tfocus& host) : host_(host) {}
    Role docRole() const override { return Role::note; }
    bool storesDocInside() const override { return true; }
    void saveDocInside(Tfocus&) override {}
    Tfocus* hostDoc() const override { return &host_; }

private:
    Tfocus& host_;
};

class DocSettingsTest : public testing::TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        installModel();
        doc = std::make_unique<Tfocus>();
        doc->id = "D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4";
        doc->initNew(nullptr, {});
    }
    void TearDown() override {
        dlg.reset();
        doc.reset();
        stopAndDestroy();
        TcoreHome::TearDown();
    }
    TfocSettingsDlg& open() {
        dlg = std::make_unique<TfocSettingsDlg>();
        dlg->setDoc(*doc);
        dlg->show();
        return *dlg;
    }
    static void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        // Typing over the selection replaces it in one edit; an empty text clears the field.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    std::unique_ptr<Tfocus> doc;
    std::unique_ptr<TfocSettingsDlg> dlg;
};

// A port field's context menu offers the doc's suggestions: without ports of objects on an edge,
// 0.5 at the top and bottom and -0.5 on the left and right, and nothing more.
TEST_F(DocSettingsTest, portFieldsSuggestTheMiddleOfAnEdgeWithoutPorts) {
    TfocSettingsDlg& d = open();
    for (int i = 0; i < 4; ++i) {
        TvxsEdFloatUser1* u = d.portFields[i]->user1();
        ASSERT_NE(u, nullptr);
        long double value = 0;
        std::string caption;
        ASSERT_TRUE(u->namedValue(0, value, caption)) << i;
        EXPECT_EQ(double(value), i < 2 ? -0.5 : 0.5) << i;
        EXPECT_EQ(caption, i < 2 ? "-0.5" : "0.5");
        EXPECT_FALSE(u->namedValue(1, value, caption)) << i;
    }
    // The help buttons carry their pages' texts.
    EXPECT_NE(d.slideHelpBtn, nullptr);
    EXPECT_NE(d.coordsHelpBtn, nullptr);
}

TEST_F(DocSettingsTest, portFieldsClampInsertAndDeletePorts) {
    doc->ports.push_back({0.25, 0, 3});
    doc->ports.push_back({0.75, 0, 3});
    doc->ports.push_back({0.5, -1, 4});
    TfocSettingsDlg& d = open();
    EXPECT_EQ(d.portFields[2]->text(), "0.75");  // the later port of a side wins
    EXPECT_EQ(d.portFields[0]->text(), "");
    d.pages->setCurrentIndex(TfocSettingsDlg::pageSlide);

    retype(d.portFields[2], "2");  // both top ports move to the right edge
    ASSERT_EQ(doc->ports.size(), 3u);
    EXPECT_DOUBLE_EQ(doc->ports[0].x, 1.0);
    EXPECT_DOUBLE_EQ(doc->ports[1].x, 1.0);
    EXPECT_DOUBLE_EQ(doc->ports[2].x, 0.5);

    retype(d.portFields[0], "0.5");  // no left port yet: one is inserted at the front, y clamped
    ASSERT_EQ(doc->ports.size(), 4u);
    EXPECT_EQ(doc->ports[0].kind, 1);
    EXPECT_DOUBLE_EQ(doc->ports[0].x, 0.0);
    EXPECT_DOUBLE_EQ(doc->ports[0].y, 0.0);

    retype(d.portFields[2], "");  // clearing the field deletes every top port
    ASSERT_EQ(doc->ports.size(), 2u);
    EXPECT_EQ(doc->ports[0].kind, 1);
    EXPECT_EQ(doc->ports[1].kind, 4);
}

// The background colour button shows the canvas colour ("no colour" for none) and a colour
// chosen in its dialog becomes the canvas colour; choosing "no colour" clears it.
TEST_F(DocSettingsTest, theBackgroundColourButtonSetsTheCanvasColour) {
    ASSERT_TRUE(doc->placeholder);
    doc->placeholder->bgColor = 0xFF112233;
    TfocSettingsDlg& d = open();
    TvxColorBtnUser1* button = d.bgColorBtn->user1();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(colorToArgb(button->color), 0xFF112233u);
    EXPECT_TRUE(button->noColorAllowed);
    button->dialogClosed(true, argbToColor(0xFF00FF00), "", "");
    EXPECT_EQ(doc->placeholder->bgColor, 0xFF00FF00u);
    EXPECT_EQ(doc->placeholder->bgKind, 0);
    button->dialogClosed(true, clNone, "", "");
    EXPECT_EQ(doc->placeholder->bgColor, 0u);
    EXPECT_TRUE(doc->placeholder->isTransparent());
}

// User coordinates: switched on they start at one centimetre per print centimetre; typed left,
// top and scale move and stretch them (right and bottom follow); a unit choice re-expresses the
// same coordinates; switched off the coordinate set goes.
TEST_F(DocSettingsTest, userCoordinatesFollowTheCoordinatesPage) {
    TfocSettingsDlg& d = open();
    d.pages->setCurrentIndex(TfocSettingsDlg::pageCoordinates);
    EXPECT_FALSE(d.userCoordsBox->isChecked());
    EXPECT_FALSE(d.userCoordsPanel->isVisible());
    const double widthCm = doc->pageWidth / (TvxSysBase::unitsPerMm * 10);
    const double heightCm = doc->pageHeight / (TvxSysBase::unitsPerMm * 10);
    EXPECT_EQ(d.printCoordFields[2]->text(), QString::number(widthCm / 100, 'f', 3));

    d.userCoordsBox->click();
    ASSERT_TRUE(doc->coordSystem);
    EXPECT_TRUE(d.userCoordsPanel->isVisible());
    EXPECT_EQ(d.unitBox->currentText(), "cm");
    EXPECT_EQ(d.digitsBox->count(), 10);
    EXPECT_DOUBLE_EQ(d.perCmField->text().toDouble(), 1.0);

    retype(d.userLeftField, "5");
    retype(d.userTopField, "3");
    EXPECT_NEAR(d.userRightField->text().toDouble(), 5 + widthCm, 0.01);
    EXPECT_NEAR(d.userBottomField->text().toDouble(), 3 - heightCm, 0.01);
    retype(d.perCmField, "2");
    EXPECT_NEAR(d.userRightField->text().toDouble(), 5 + 2 * widthCm, 0.01);
    EXPECT_EQ(d.perCmField->text(), "2");  // kept as typed
    retype(d.perCmField, "abc");  // no number: nothing changes
    EXPECT_NEAR(d.userRightField->text().toDouble(), 5 + 2 * widthCm, 0.01);

    d.unitBox->setCurrentIndex(d.unitBox->findText("mm"));
    d.userCoordsFormatChosen();
    EXPECT_NEAR(d.userLeftField->text().toDouble(), 50, 0.01);
    EXPECT_NEAR(d.perCmField->text().toDouble(), 20, 1e-6);

    d.userCoordsBox->click();
    EXPECT_FALSE(doc->coordSystem);
    EXPECT_FALSE(d.userCoordsPanel->isVisible());
}

TEST_F(DocSettingsTest, namesModeAndLabelsAreStored) {
    doc->viewCfg->switches |= 1u << 7;
    TfocSettingsDlg& d = open();
    d.pages->setCurrentIndex(TfocSettingsDlg::pageNames);
    EXPECT_EQ(d.docIdField->text().toStdString(), doc->id);
    retype(d.exportNameField, "my page!");  // only letters, digits, + - _ stay
    EXPECT_EQ(doc->exportName, "mypage");
    d.exportNameField->setText(QString::fromUtf8("a\xc3\xa4-b"));
    d.exportNameEdited(d.exportNameField->text());
    EXPECT_EQ(doc->exportName, "a-b");
    EXPECT_EQ(d.exportNameField->text(), "a-b");
    retype(d.exportNameField, QString::fromStdString(doc->id));
    EXPECT_EQ(doc->exportName, "");
    EXPECT_EQ(doc->exportBaseName(), doc->id);

    EXPECT_EQ(d.editModeBox->currentIndex(), TfocSettingsDlg::standardEdit);
    d.chooseEditMode(TfocSettingsDlg::readOnlyEdit);
    EXPECT_TRUE(doc->hasReadOnlyMark());
    EXPECT_EQ(doc->viewCfg->switches & (1u << 7), 0u);
    d.chooseEditMode(TfocSettingsDlg::checkOutPlaceholder);
    EXPECT_FALSE(doc->hasReadOnlyMark());
    EXPECT_TRUE(doc->checkedOut);

    d.prefixField->setText("Pre ");
    setLines(*d.keywordsEdit, {u"alpha", u"", u"beta"});
    d.keywordsEdit->document()->setModified(true);
    d.close();
    EXPECT_EQ(doc->labelPrefix, u"Pre ");
    ASSERT_EQ(doc->keywords.count(), 2);
    EXPECT_EQ(unicodeCharsToWide(doc->keywords.getText(1)), u"beta");
}

TEST_F(DocSettingsTest, aNoteDocEditsItsOwnersModeNamesAndKeywords) {
    TnoteOwnerStandIn owner(*doc);
    Tfocus note(&owner);
    note.id = "E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5";
    note.initNew(nullptr, {});
    ASSERT_TRUE(note.isNoteDoc());
    doc->exportName = "host";
    dlg = std::make_unique<TfocSettingsDlg>();
    dlg->setDoc(note);
    dlg->show();
    EXPECT_EQ(dlg->settingsDoc(), doc.get());
    EXPECT_EQ(dlg->docIdField->text().toStdString(), doc->id);
    EXPECT_EQ(dlg->exportNameField->text(), "host");
    dlg->chooseEditMode(TfocSettingsDlg::readOnlyEdit);
    EXPECT_TRUE(doc->hasReadOnlyMark());
    EXPECT_FALSE(note.hasReadOnlyMark());
    QTest::mouseClick(dlg->animationsBox, Qt::LeftButton);  // the note's own flag
    EXPECT_FALSE(note.allowAnimations);
    EXPECT_TRUE(doc->allowAnimations);
    setLines(*dlg->keywordsEdit, {u"owner word"});
    dlg->keywordsEdit->document()->setModified(true);
    dlg->close();
    EXPECT_EQ(doc->keywords.count(), 1);
    EXPECT_EQ(note.keywords.count(), 0);
    dlg.reset();
}

TEST_F(DocSettingsTest, aMinimumWidthUpToTheContentWidthIsTaken) {
    doc->extentWidth = 1500 * TvxSysBase::unitsPerM;
    TfocSettingsDlg& d = open();
    EXPECT_DOUBLE_EQ(d.minWidthField->maximum(), 1500.0);
    d.minWidthField->setValue(1200);
    EXPECT_NEAR(doc->minPageWidth, 1200 * TvxSysBase::unitsPerM, 1e-6);
    d.minWidthField->setValue(2000);  // beyond the content: held at the field's limit
    EXPECT_NEAR(doc->minPageWidth, 1500 * TvxSysBase::unitsPerM, 1e-6);
    // The two "Min." fields tell width from height by their column: the widths stand in one
    // column, the heights in another.
    auto* grid = qobject_cast<QGridLayout*>(d.minWidthField->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    const auto column = [grid](QWidget* w) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rows, &cols);
        return col;
    };
    EXPECT_EQ(column(d.minWidthField), column(d.contentWidthField));
    EXPECT_EQ(column(d.minWidthField), column(d.canvasWidthField));
    EXPECT_EQ(column(d.minHeightField), column(d.contentHeightField));
    EXPECT_EQ(column(d.minHeightField), column(d.canvasHeightField));
    EXPECT_NE(column(d.minWidthField), column(d.minHeightField));
}

TEST_F(DocSettingsTest, theAuthorPageEditsTheDocsReferenceAndDropsAnEmptyOne) {
    TfocSettingsDlg& d = open();
    d.pages->setCurrentIndex(TfocSettingsDlg::pageAuthor);
    ASSERT_NE(d.authorCtrl(), nullptr);
    auto* title = qobject_cast<QLineEdit*>(d.authorCtrl()->fieldControl(2001, 0));
    ASSERT_NE(title, nullptr);
    title->setFocus();
    QTest::keyClicks(title, "Report");
    d.close();
    auto* tags = dynamic_cast<TvxTags*>(doc->docTags.get());
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->find(2001, 0)->text, u"Report");
    EXPECT_EQ(tags->count(), 1);

    // Opened and closed without an entry, a new list is not kept.
    doc->docTags.reset();
    open().close();
    EXPECT_EQ(doc->docTags, nullptr);
    // A placeholder edits the reference of its content.
    doc->editMode = 2;
    TfocSettingsDlg& p = open();
    EXPECT_EQ(p.pages->tabText(TfocSettingsDlg::pageAuthor), "Content Reference");
    EXPECT_TRUE(p.authorCtrl()->externalKinds);
}

}  // namespace
}  // namespace trevix
