#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxColorField.h"
#include "trevix/uikit/ui/vxHSLDlg.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxBaseColorLV.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "tempLibrary.h"
#include "uiShots.h"

namespace trevix {
namespace {

// Types a whole number into a spin edit as a person does: select all, type, Enter.
void typeInto(TvxSpinEditInteger* edit, int value) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(value));
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(HSLDlg, TypedRgbShowsHslAndEmptiesTheName) {
    THSLDlg dlg;
    dlg.spectrumColor = lclRgb(0, 0, 255);
    dlg.spectrumColorName = "Blue";
    int mapChanges = 0;
    auto forward = dlg.HSLMap->onChange;
    dlg.HSLMap->onChange = [&](THSLMap* m) {
        if (!dlg.updating) ++mapChanges;  // the map reports the dialog's own settings too
        forward(m);
    };
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.hEdit->rules.MaxValue, 3599);  // the model's scales replace the form's
    EXPECT_EQ(dlg.lEdit->rules.MaxValue, 1000);
    EXPECT_EQ(dlg.spectrumColorName, "Blue");  // showing alone keeps the name
    typeInto(dlg.rEdit, 255);
    typeInto(dlg.gEdit, 0);
    typeInto(dlg.bEdit, 0);
    EXPECT_EQ(dlg.hEdit->Value(), 0);
    EXPECT_EQ(dlg.sEdit->Value(), 1000);
    EXPECT_EQ(dlg.lEdit->Value(), 500);
    EXPECT_EQ(dlg.spectrumColor, lclRgb(255, 0, 0));
    EXPECT_TRUE(dlg.spectrumColorName.isEmpty());
    EXPECT_EQ(mapChanges, 0);  // filling the edits never fires the map

    // Lightness down in its edit: red, green and blue follow.
    typeInto(dlg.lEdit, 250);
    EXPECT_EQ(dlg.rEdit->Value(), 128);
    EXPECT_EQ(dlg.gEdit->Value(), 0);

    // Up in an edit steps it and reacts like typing; letters are not taken.
    dlg.rEdit->setFocus();
    QTest::keyClick(dlg.rEdit, Qt::Key_Up);
    EXPECT_EQ(dlg.rEdit->Value(), 129);
    EXPECT_EQ(lclRed(dlg.spectrumColor), 129);
    QTest::keyClicks(dlg.rEdit, "x");
    EXPECT_EQ(dlg.rEdit->text(), "129");

    // A click in the map changes the colour and the edits: the press and the release each pick.
    QTest::mouseClick(dlg.HSLMap, Qt::LeftButton, Qt::NoModifier, QPoint(2, dlg.HSLMap->height() / 2));
    EXPECT_EQ(mapChanges, 2);
    EXPECT_EQ(dlg.spectrumColor, dlg.HSLMap->color());
    EXPECT_EQ(dlg.rEdit->Value(), lclRed(dlg.spectrumColor));

    // Cancel and OK as the picker's buttons.
    QTest::mouseClick(dlg.selCancelBtn, Qt::LeftButton);
    EXPECT_TRUE(dlg.cancelled);
    EXPECT_FALSE(dlg.isVisible());
    dlg.useAsTool();
    EXPECT_TRUE(dlg.copyBtn->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.selOkBtn->isVisibleTo(&dlg));
}

// A colour library of two folders, each with its colour file.
struct TcolorLibrary : TtempLibrary {
    TcolorLibrary() : TtempLibrary("colors") {}
    const std::string warm = folder("warm", "a.txt", "FF0000 Fire\r\nFFA500 Orange\r\n");
    const std::string cool = folder("cool", "b.txt", "0000FF Ocean\r\nFF0000 Signal red\r\n");
};

TColor runColorDlg(TcolorLibrary& lib, const std::string& folder, std::function<void(TvxColorDlg&)> act,
                   QString* name = nullptr, int* result = nullptr, std::string* current = nullptr) {
    TsingleFileLV::installServices();
    TvxColorDlg dlg;
    dlg.dirTree->selectorPart()->libraryFolder = lib.base;
    dlg.folder = folder;
    dlg.setColor(lclRgb(255, 0, 0), QStringLiteral("Red"));
    QTimer::singleShot(0, [&] { act(dlg); });
    const int r = dlg.exec();
    if (result) *result = r;
    if (name) *name = dlg.chosenColorName;
    if (current) *current = dlg.currentFolder;
    return dlg.chosenColor;
}

void selectFolder(TvxColorDlg& dlg, const std::string& folder) { dlg.dirTree->selectorPart()->selectPath(folder); }

TEST(ColorDlg, ChoosingCancellingTransparentAndTheSharedFolder) {
    TcolorLibrary lib;
    TvxColorDlg::lastColorFolder = lib.warm;
    QString name;
    int result = 0;
    std::string current;

    // Browsing then Cancel gives back exactly what was set.
    TColor c = runColorDlg(lib, "", [&](TvxColorDlg& d) {
        selectFolder(d, lib.cool);
        d.selColorLV->setCurrentRow(0);
        QTest::mouseClick(d.cancelBtn, Qt::LeftButton);
    }, &name, &result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(c, lclRgb(255, 0, 0));
    EXPECT_EQ(name, "Red");
    // The dialog without a folder recorded the folder chosen last.
    EXPECT_EQ(TvxColorDlg::lastColorFolder, lib.cool);

    // Opened again without a folder: it opens where the last one left off; a click chooses.
    c = runColorDlg(lib, "", [&](TvxColorDlg& d) {
        EXPECT_EQ(d.dirTree->selectorPart()->currentPath, lib.cool);
        // The previous colour is listed here under another name.
        EXPECT_EQ(d.prevColorField->colorName(), "Signal red");
        const QRect r = d.selColorLV->visualItemRect(d.selColorLV->item(0));
        QTest::mouseClick(d.selColorLV->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }, &name, &result, &current);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c, lclRgb(0, 0, 255));
    EXPECT_EQ(name, "Ocean");
    EXPECT_EQ(current, lib.cool);

    // A given folder: another folder chosen there does not move the shared one.
    runColorDlg(lib, lib.warm, [&](TvxColorDlg& d) {
        EXPECT_FALSE(d.folderIsShared);
        selectFolder(d, lib.cool);
        selectFolder(d, lib.warm);
        QTest::mouseClick(d.noColorBtn, Qt::LeftButton);
    }, &name, &result);
    EXPECT_EQ(TvxColorDlg::lastColorFolder, lib.cool);

    // "Transparent": no colour, no name, result 1.
    c = runColorDlg(lib, lib.warm, [&](TvxColorDlg& d) { QTest::mouseClick(d.noColorBtn, Qt::LeftButton); }, &name,
                    &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c, clNone);
    EXPECT_TRUE(name.isEmpty());

    // The spectrum: its OK closes the colour dialog with the spectrum's colour.
    c = runColorDlg(lib, lib.warm, [&](TvxColorDlg& d) {
        QTest::mouseClick(d.otherBtn, Qt::LeftButton);
        ASSERT_TRUE(d.hslDlg->isVisible());
        d.hslDlg->rEdit->setValue(10);
        QTest::mouseClick(d.hslDlg->selOkBtn, Qt::LeftButton);
    }, &name, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c, lclRgb(10, 0, 0));
    TvxColorDlg::lastColorFolder.clear();
}

// Callers set the dialog up once more before showing it: the spectrum dialog it owns stays the one.
TEST(ColorDlg, SettingUpAgainKeepsItsSpectrumDialog) {
    TvxColorDlg d;
    THSLDlg* spectrum = d.hslDlg;
    ASSERT_NE(spectrum, nullptr);
    d.initDlg();
    EXPECT_EQ(d.hslDlg, spectrum);
}

// A wheel turn over the dialog goes to the tree or the list under the pointer, which takes the
// focus; elsewhere the dialog leaves it.
TEST(ColorDlg, AWheelTurnGoesToTheControlUnderThePointer) {
    TcolorLibrary lib;
    const QPoint pointerBefore = QCursor::pos();  // later tests' pictures show no hover
    runColorDlg(lib, lib.warm, [&](TvxColorDlg& d) {
        auto turnAt = [&](QWidget* over) {
            const QPoint global = over->mapToGlobal(over->rect().center());
            QCursor::setPos(global);
            QWheelEvent wheel(d.mapFromGlobal(global), global, {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&d, &wheel);
            return wheel.isAccepted();
        };
        EXPECT_TRUE(turnAt(d.selColorLV));
        EXPECT_EQ(d.focusWidget(), d.selColorLV);
        EXPECT_TRUE(turnAt(d.dirTree));
        EXPECT_EQ(d.focusWidget(), d.dirTree);
        EXPECT_FALSE(turnAt(d.prevColorField));
        EXPECT_EQ(d.focusWidget(), d.dirTree);
        d.done(2);
    });
    QCursor::setPos(pointerBefore);
}

TEST(ColorDlg, AFolderWithoutAFileGetsOne) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    QDir().mkpath(QString::fromStdString(base + "empty"));
    TselColorDirTree tree;
    tree.selectorPart()->libraryFolder = base;
    tree.loaded();
    tree.selectorPart()->selectPath(base + "empty/");
    const std::string file = tree.selectorPart()->folderFile();
    EXPECT_EQ(file.size(), (base + "empty/").size() + 36 + 4);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    EXPECT_EQ(tree.selectorPart()->folderFile(), file);  // found, not made again
}

TEST(ColorDlg, PicturesOfTheSpectrumAndColorDialogs) {
    THSLDlg hsl;
    hsl.spectrumColor = lclRgb(40, 120, 200);
    hsl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hsl));
    EXPECT_EQ(testing::checkShot(hsl.grab().toImage(), "spectrum-dialog", 40), "");
    hsl.hide();

    TcolorLibrary lib;
    TsingleFileLV::installServices();
    TvxColorDlg dlg;
    dlg.dirTree->selectorPart()->libraryFolder = lib.base;
    dlg.folder = lib.warm;
    dlg.setColor(lclRgb(255, 165, 0), QStringLiteral("Orange"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(testing::checkShot(dlg.grab().toImage(), "color-dialog", 40), "");
}

}  // namespace
}  // namespace trevix
