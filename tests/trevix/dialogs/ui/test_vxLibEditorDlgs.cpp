// The library editors and the icon and texture library dialogs, on a temporary library: the tree
// showing files in the lists, the closing question, pastes into tree files, the tool windows, and
// the selection dialogs opening the editors in their place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxBitmapLibDlgs.h"
#include "trevix/dialogs/ui/vxLibEditorDlgs.h"
#include "trevix/figures/ui/vxEdSymLV.h"
#include "trevix/figures/ui/vxFontCharsDlg.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxEdColorLV.h"
#include "trevix/uikit/ui/vxHSLDlg.h"
#include "trevix/views/controls/ui/vxIconLibLV.h"
#include "trevix/views/controls/ui/vxTexLibLv.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

const std::string redsId = "11111111-2222-3333-4444-555555555555";
const std::string bluesId = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

std::vector<std::string> txtNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".txt") names.push_back(e.path().filename().string());
    return names;
}

// A started system object on a temporary home; the lists' save question is answered from a queue
// and every question is kept.
class LibEditorTest : public testing::TcoreHome {
protected:
    std::deque<int> answers;
    std::vector<std::string> questions;
    std::string colors, reds, blues;

    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        TsingleFileLV::installServices();
        TsingleFileLV::confirmService = [this](const std::string& q) {
            questions.push_back(q);
            if (answers.empty()) return 2;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        colors = vx->colorsDir();
        reds = colors + "Reds/";
        blues = colors + "Blues/";
        testing::writeBytes(reds + redsId + ".txt", "\xEF\xBB\xBF" "FF0000 Red\r\n800000 Maroon\r\n");
        testing::writeBytes(blues + bluesId + ".txt", "\xEF\xBB\xBF" "0000FF Blue\r\n");
    }
    void TearDown() override {
        TsingleFileLV::installServices();
        // The desktop clipboard renders through the system object's clipboard, which goes now.
        QGuiApplication::clipboard()->clear();
        TvxColorDlg::lastColorFolder.clear();
        TcoreHome::TearDown();
    }
    std::string redsFile() const { return reds + redsId + ".txt"; }
    std::string bluesFile() const { return blues + bluesId + ".txt"; }

    // The editor shown on a folder, as the selection dialog shows it, but not modally.
    template <class Editor>
    static void showOn(Editor& ed, const std::string& folder) {
        ed.libraryPath = folder;
        ed.show();
        QApplication::processEvents();
    }
    // The tree's menu command on a folder, as chosen from the folder's menu.
    template <class Editor>
    static void treeCommand(Editor& ed, const std::string& folder, int32_t command) {
        auto& part = *ed.dirTree->editorPart();
        part.expandToPath(folder);
        ASSERT_EQ(part.currentPath, folder);
        part.doCommand(command);
    }
};

TEST_F(LibEditorTest, TwoListFilesOfOneIdNameAreRenamedApartBeforeAnythingShows) {
    testing::writeBytes(blues + redsId + ".txt", testing::readBytes(bluesFile()));
    fs::remove(bluesFile());
    TvxEdColorDlg ed;
    showOn(ed, reds);
    const std::vector<std::string> inReds = txtNames(reds), inBlues = txtNames(blues);
    ASSERT_EQ(inReds.size(), 1u);
    ASSERT_EQ(inBlues.size(), 1u);
    EXPECT_NE(inReds[0], inBlues[0]);
    EXPECT_TRUE(inReds[0] == redsId + ".txt" || inBlues[0] == redsId + ".txt");
    EXPECT_EQ(inReds[0].size(), 40u);
    EXPECT_EQ(inBlues[0].size(), 40u);
    EXPECT_EQ(ed.dirTree->editorPart()->currentPath, reds);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(ed.list(i).getCount(), 0);
        EXPECT_EQ(ed.list(i).columnCaption(), QString::fromLatin1(noCategoryCaption));
    }
}

TEST_F(LibEditorTest, AFileShowsInOneListOnlyAndTheListsFollowTheTree) {
    TvxEdColorDlg ed;
    showOn(ed, reds);
    treeCommand(ed, reds, 279);
    EXPECT_EQ(ed.LvRT->filePath, redsFile());
    EXPECT_EQ(ed.LvRT->columnCaption(), "Reds");
    // The bottom-left list for the file the top list shows: the top list answers.
    EXPECT_EQ(ed.listForCommand(280, redsFile()), ed.LvRT);
    treeCommand(ed, reds, 280);
    EXPECT_TRUE(ed.LvLB->filePath.empty());
    EXPECT_EQ(ed.LvRT->getCount(), 2);
    treeCommand(ed, blues, 281);
    EXPECT_EQ(ed.LvRB->filePath, bluesFile());

    // Folders renamed and deleted: a list follows its file by name or lets it go.
    fs::rename(reds, colors + "Warm");
    fs::remove_all(blues);
    ed.dirTree->editorPart()->onFoldersChanged(*ed.dirTree);
    EXPECT_EQ(ed.LvRT->filePath, colors + "Warm/" + redsId + ".txt");
    EXPECT_EQ(ed.LvRT->columnCaption(), "Warm");
    EXPECT_EQ(ed.LvRT->getCount(), 2);
    EXPECT_TRUE(ed.LvRB->filePath.empty());
    EXPECT_TRUE(questions.empty());
}

TEST_F(LibEditorTest, AModifiedListAnsweredCancelKeepsTheEditorAndEveryList) {
    TvxEdColorDlg ed;
    showOn(ed, reds);
    treeCommand(ed, reds, 279);
    treeCommand(ed, blues, 281);
    ed.LvRT->itemAt(0)->setSelected(true);
    ed.LvRT->editorPart()->deleteSelected();
    TvxColorList navy;
    addColor(navy, "Navy", 0xFF000080);
    ed.LvRB->editorPart()->insertColors(-1, navy);
    const std::string redsBefore = testing::readBytes(redsFile()), bluesBefore = testing::readBytes(bluesFile());

    // Yes for the top list, Cancel for the bottom one: nothing is saved and nothing closes.
    answers = {6, 2};
    QTest::mouseClick(ed.closeBtn, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Save changes in Reds ?");
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(testing::readBytes(redsFile()), redsBefore);
    EXPECT_EQ(testing::readBytes(bluesFile()), bluesBefore);
    EXPECT_TRUE(ed.LvRT->modified && ed.LvRB->modified);
    EXPECT_EQ(ed.LvRT->filePath, redsFile());
    EXPECT_EQ(ed.LvRT->getCount(), 1);
    EXPECT_EQ(ed.LvRB->getCount(), 2);

    // Yes and No: the top list is saved, the bottom one's changes go, the editor closes with 1
    // and leaves its placement for the next editor.
    answers = {6, 7};
    vx->colorWindowPlacement = TformPlacement{};
    QTest::mouseClick(ed.closeBtn, Qt::LeftButton);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(ed.result(), 1);
    EXPECT_EQ(testing::readBytes(redsFile()), "\xEF\xBB\xBF" "800000 Maroon\r\n");
    EXPECT_EQ(testing::readBytes(bluesFile()), bluesBefore);
    EXPECT_GT(vx->colorWindowPlacement.right, vx->colorWindowPlacement.left);
}

TEST_F(LibEditorTest, PasteIntoATreeFileGoesToItsListOrToTheFile) {
    TvxEdColorDlg ed;
    showOn(ed, reds);
    treeCommand(ed, reds, 281);
    auto& tree = *ed.dirTree->editorPart();
    const std::string redsBefore = testing::readBytes(redsFile());

    // Nothing of the library's kind on the clipboard: nothing changes.
    vx->clipboard->clearContent();
    tree.expandToPath(blues);
    tree.paste();
    EXPECT_EQ(testing::readBytes(bluesFile()), "\xEF\xBB\xBF" "0000FF Blue\r\n");

    TvxColorList navy;
    addColor(navy, "Navy", 0xFF000080);
    copyToClipboard(navy);
    tree.expandToPath(blues);
    tree.paste();
    EXPECT_EQ(testing::readBytes(bluesFile()), "\xEF\xBB\xBF" "0000FF Blue\r\n000080 Navy\r\n");
    tree.expandToPath(reds);
    tree.paste();
    EXPECT_EQ(testing::readBytes(redsFile()), redsBefore);
    ASSERT_EQ(ed.LvRB->getCount(), 3);
    EXPECT_EQ(ed.LvRB->getTextAt(2), "Navy");
    EXPECT_TRUE(ed.LvRB->modified);
    ed.LvRB->modified = false;
}

TEST_F(LibEditorTest, TheColourToolFollowsTheColourClickedLast) {
    TvxEdColorDlg ed;
    showOn(ed, reds);
    treeCommand(ed, reds, 279);
    const auto clickRow = [&](int i) {
        const QRect r = ed.LvRT->visualItemRect(ed.LvRT->itemAt(i));
        QTest::mouseClick(ed.LvRT->viewport(), Qt::LeftButton, {}, r.center());
    };
    clickRow(1);
    EXPECT_FALSE(ed.colorTool->isVisible());
    EXPECT_EQ(ed.pickedColorName, "Maroon");
    QTest::mouseClick(ed.otherBtn, Qt::LeftButton);
    ASSERT_TRUE(ed.colorTool->isVisible());
    EXPECT_EQ(colorToArgb(ed.colorTool->spectrumColor) & 0xFFFFFF, 0x800000u);
    clickRow(0);
    EXPECT_EQ(colorToArgb(ed.colorTool->spectrumColor) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(ed.colorTool->spectrumColorName, "Red");
    // The tool's Close hides it and gives the focus back to the editor's button.
    QTest::mouseClick(ed.colorTool->closeBtn, Qt::LeftButton);
    EXPECT_FALSE(ed.colorTool->isVisible());
}

TEST_F(LibEditorTest, AvailableCharactersShowTheFocusedListsSymbolElseTheDefaultFontAtZero) {
    const std::string symbols = vx->symbolsDir() + "arrows/";
    testing::writeBytes(symbols + redsId + ".txt", "\xEF\xBB\xBF" "c:Right arrow;DejaVu Sans;2192;000000\r\n");
    TvxEdSymDlg ed;
    showOn(ed, symbols);
    treeCommand(ed, symbols, 279);
    ASSERT_EQ(ed.LvRT->getCount(), 1);

    // A default font the machine has, so that the map can show it.
    ASSERT_TRUE(vx->preferredFont);
    vx->preferredFont->name = "DejaVu Serif";
    ed.charsTool->selectFont("DejaVu Sans", true, 0x41);  // somewhere else first
    QTest::mouseClick(ed.availCharsBtn, Qt::LeftButton);
    ASSERT_TRUE(ed.charsTool->isVisible());
    EXPECT_EQ(ed.focusedList, nullptr);
    EXPECT_EQ(ed.charsTool->getFontName(), "DejaVu Serif");
    EXPECT_EQ(ed.charsTool->codePoint(), 0u);
    ed.charsTool->hide();

    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(ed.LvRT, &focusIn);
    EXPECT_EQ(ed.focusedList, ed.LvRT);
    ed.LvRT->itemAt(0)->setSelected(true);
    QTest::mouseClick(ed.availCharsBtn, Qt::LeftButton);
    EXPECT_EQ(ed.charsTool->getFontName(), "DejaVu Sans");
    EXPECT_EQ(ed.charsTool->codePoint(), 0x2192u);
}

TEST_F(LibEditorTest, TheColourDialogOpensTheEditorInItsPlaceAndClosesWith2) {
    TvxColorDlg::lastColorFolder.clear();
    TvxColorDlg dlg;
    dlg.folder = reds;
    vx->colorWindowPlacement = TformPlacement{};
    bool seen = false;
    // Waits for the editor to show modally, then looks at it and closes it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* ed = qobject_cast<TvxEdColorDlg*>(QApplication::activeModalWidget());
        if (!ed || !ed->isVisible()) return;
        poll.stop();
        seen = true;
        EXPECT_EQ(ed->windowTitle(), "Edit color-tree");
        EXPECT_EQ(ed->libraryPath, reds);
        EXPECT_FALSE(dlg.isVisible());
        QTest::mouseClick(ed->closeBtn, Qt::LeftButton);
    });
    QTimer::singleShot(0, &poll, [&] {
        poll.start(10);
        QTest::mouseClick(dlg.editBtn, Qt::LeftButton);
    });
    // A guard that goes with the test: the dialog never hangs the run.
    QTimer::singleShot(8000, &poll, [&] {
        poll.stop();
        if (QWidget* w = QApplication::activeModalWidget(); w && w != &dlg) w->close();
        dlg.done(0);
    });
    EXPECT_EQ(dlg.exec(), 2);
    EXPECT_TRUE(seen);
    EXPECT_GT(vx->colorWindowPlacement.right, vx->colorWindowPlacement.left);
}

// Copy and Import of both bitmap libraries: a picture file imported as a new bitmap, then copied
// as a symbol or a texture link naming it.
TEST_F(LibEditorTest, BitmapLibrariesCopyAndImport) {
    const std::string picture = root.string() + "/picture.png";
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    frame.fileToOpen = picture;

    // Imports the picture, copies every row and closes; the one bitmap's name, whose file is in
    // the library's folder.
    const auto importAndCopy = [](TbitmapLibDlg& dlg, TbitmapLibLV& list, const std::string& folder) {
        dlg.show();
        QApplication::processEvents();
        const int before = list.getCount();
        QTest::mouseClick(dlg.importBtn, Qt::LeftButton);
        EXPECT_EQ(list.getCount(), before + 1);
        list.clearSelection();
        for (int i = 0; i < list.getCount(); ++i) list.itemAt(i)->setSelected(true);
        QTest::mouseClick(dlg.copyBtn, Qt::LeftButton);
        QTest::mouseClick(dlg.closeBtn, Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), 2);
        if (list.getCount() != 1) return std::string();
        const std::string name = list.itemBitmap(list.itemAt(0))->baseName();
        EXPECT_TRUE(fs::exists(folder + name + ".bmp"));
        return name;
    };

    {
        TvxIconLibDlg icons;
        EXPECT_EQ(icons.windowTitle(), "Icon Library");
        const std::string name = importAndCopy(icons, *icons.LV, vx->iconLibDir());
        ASSERT_FALSE(name.empty());
        std::unique_ptr<TObject> got = vx->clipboard->symbolsFromClipboard();
        auto* symbols = dynamic_cast<TvxSymList*>(got.get());
        ASSERT_NE(symbols, nullptr);
        ASSERT_EQ(symbols->count(), 1);
        EXPECT_EQ(symbols->sym(0)->kind, TobjSym::kindPicture);
        EXPECT_EQ(symbols->sym(0)->fileName, name);
    }
    {
        TvxTexLibDlg textures;
        EXPECT_EQ(textures.windowTitle(), "Texture Library");
        const std::string name = importAndCopy(textures, *textures.LV, vx->textureLibDir());
        ASSERT_FALSE(name.empty());
        ASSERT_EQ(vx->clipboard->content(), 11);
        ASSERT_EQ(vx->clipboard->texLinks->count(), 1);
        EXPECT_EQ(vx->clipboard->texLinks->link(0)->id, name);
    }
}

}  // namespace
}  // namespace trevix
