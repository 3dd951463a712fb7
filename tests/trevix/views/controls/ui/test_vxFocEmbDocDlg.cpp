// The main-text editor as a person uses it: typing into the box, the zoom buttons, F4 and closing.
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"

namespace trevix {
namespace {

std::u16string storedText(const Tfocus& doc) {
    std::u16string s(size_t(doc.noteText.byteCount() / 2), u'\0');
    std::memcpy(s.data(), doc.noteText.memory(), s.size() * 2);
    return s;
}

class MainTextEditor : public testing::TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
        TnewDocSpec spec;
        id = library().createDoc(spec);
        path = vx->libDocPath(id);
        doc = library().getDoc(path);
        ASSERT_NE(doc, nullptr);
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        TmodelHome::TearDown();
    }
    TfocEmbDocDlg* openEditor() {
        TfocEmbDocDlg* dlg = openMainTextEditor(window.get(), doc);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
        return dlg;
    }

    std::string id;
    std::string path;
    Tfocus* doc = nullptr;
    std::unique_ptr<QWidget> window;
};

TEST_F(MainTextEditor, closingStoresTheTextInTheDocFile) {
    QPointer<TfocEmbDocDlg> dlg = openEditor();
    EXPECT_EQ(openMainTextEditor(window.get(), doc), dlg.data());  // one editor per window
    dlg->editBox->setFocus();
    QTest::keyClicks(dlg->editBox, "Main text");
    QTest::keyClick(dlg->editBox, Qt::Key_Return);
    QTest::keyClicks(dlg->editBox, "second");
    QTest::keyClick(dlg->editBox, Qt::Key_F4);
    QTRY_VERIFY(dlg.isNull());
    EXPECT_EQ(storedText(*doc), u"Main text\r\nsecond");

    Tfocus reopened;
    ASSERT_TRUE(reopened.load(vx->resolveDocPath(path)));
    EXPECT_EQ(storedText(reopened), u"Main text\r\nsecond");

    // Opened again, the editor shows the stored text.
    TfocEmbDocDlg* again = openEditor();
    EXPECT_EQ(again->editBox->alpha().plainText(), u"Main textsecond");
    again->close();
}

// The tool bar takes the editors' tool-bar colour of the settings, not a colour of its own.
TEST_F(MainTextEditor, theToolBarTakesTheEditorsColourOfTheSettings) {
    uiBackground2 = argbToColor(0xFFDBE4F0);
    TfocEmbDocDlg* dlg = openEditor();
    EXPECT_EQ(dlg->topPanel->palette().color(QPalette::Window), QColor(0xDB, 0xE4, 0xF0));
    dlg->close();
    initUiColors();
}

TEST_F(MainTextEditor, f4InTheFontListDoesNotClose) {
    QPointer<TfocEmbDocDlg> dlg = openEditor();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    dlg->fontCombo->setFocus();
    QTRY_VERIFY(dlg->fontCombo->hasFocus());
    // The list takes the press for itself; the release must not close the editor.
    QTest::keyRelease(dlg->fontCombo, Qt::Key_F4);
    QTest::qWait(20);
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
    dlg->editBox->setFocus();
    QTest::keyClick(dlg->editBox, Qt::Key_F4);
    QTRY_VERIFY(dlg.isNull());
}

TEST_F(MainTextEditor, zoomOutStopsAtOneFifth) {
    TfocEmbDocDlg* dlg = openEditor();
    for (int i = 0; i < 12; ++i) QTest::mouseClick(dlg->zoomOutBtn, Qt::LeftButton);
    EXPECT_NEAR(dlg->editBox->alpha().zoom(), 0.2, 1e-9);
    for (int i = 0; i < 15; ++i) QTest::mouseClick(dlg->zoomInBtn, Qt::LeftButton);
    EXPECT_NEAR(dlg->editBox->alpha().zoom(), 1.7, 1e-9);  // no upper stop of its own
    dlg->close();
}

// The font list is the system object's list of shown fonts with the box font selected; a right
// press on larger or smaller asks for the size, and the answer, rounded, becomes the text's size.
TEST_F(MainTextEditor, fontListAndTheFontSizeDialog) {
    TfocEmbDocDlg* dlg = openEditor();
    ASSERT_NE(vx->systemFonts, nullptr);
    QStringList shown;
    for (int32_t i = 0; i < vx->systemFonts->count(); ++i)
        if (((*vx->systemFonts)[i].flags & 1) == 0) shown << QString::fromStdString((*vx->systemFonts)[i].name);
    QStringList listed;
    for (int i = 0; i < dlg->fontCombo->count(); ++i) listed << dlg->fontCombo->itemText(i);
    // A box font the list lacks is added at its end.
    if (!shown.contains(QString::fromStdString(TalphaBoxUser1::boxFontName())))
        shown << QString::fromStdString(TalphaBoxUser1::boxFontName());
    EXPECT_EQ(listed, shown);
    EXPECT_EQ(dlg->fontCombo->currentText().toStdString(), TalphaBoxUser1::boxFontName());

    const auto saved = TfocEmbDocDlg::fontSizeDialog();
    double offered = 0;
    bool answer = true;
    TfocEmbDocDlg::fontSizeDialog() = [&](double& points) {
        offered = points;
        points = 17.6;
        return answer;
    };
    dlg->editBox->setFocus();
    QTest::keyClicks(dlg->editBox, "ab");
    const double before = dlg->editBox->alpha().currentFont()->sizePtF();
    answer = false;  // Cancel changes nothing
    QTest::mousePress(dlg->smallerBtn, Qt::RightButton);
    QTest::mouseRelease(dlg->smallerBtn, Qt::RightButton);
    EXPECT_DOUBLE_EQ(offered, before);
    EXPECT_DOUBLE_EQ(dlg->editBox->alpha().currentFont()->sizePtF(), before);
    answer = true;
    QTest::mousePress(dlg->largerBtn, Qt::RightButton);
    QTest::mouseRelease(dlg->largerBtn, Qt::RightButton);
    TfocEmbDocDlg::fontSizeDialog() = saved;
    EXPECT_DOUBLE_EQ(dlg->editBox->alpha().currentFont()->sizePtF(), 18);
    dlg->close();
}

}  // namespace
}  // namespace trevix
