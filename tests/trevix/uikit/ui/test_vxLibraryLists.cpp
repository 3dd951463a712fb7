// The colour and texture library lists and the library folder trees, on temporary libraries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "boxAnswerer.h"
#include "tempLibrary.h"
#include "uiShots.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxEdColorLV.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/uikit/ui/vxTexBtn.h"
#include "trevix/uikit/ui/vxTexDlg.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A colour library root with its lists; the lists below take it as their root.
struct TcolorRoot {
    QTemporaryDir dir;
    std::string root;
    TcolorRoot() {
        root = dir.path().toStdString() + "/colors/";
        TsingleFileLV::installServices();
    }
    std::string file(const std::string& relative, const std::string& lines) const {
        writeFile(root + relative, lines);
        return root + relative;
    }
};

template <class List>
struct Trooted : List {
    std::string root;
    std::string libraryRoot() const override { return root; }
};

// Starts an in-place edit and types the text as a person does, then Enter.
void typeInPlace(QAbstractItemView& view, const std::function<void()>& start, const QString& text) {
    // The editor of the last edit goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start();
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : view.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) edit = e;
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();  // the edit ends after the key
}

QStringList shownTexts(const TvxLV& list) {
    QStringList texts;
    for (int i = 0; i < list.getCount(); ++i) texts << list.itemAltText(list.itemAt(i));
    return texts;
}

QStringList storedTexts(const TvxLV& list) {
    QStringList texts;
    for (int i = 0; i < list.getCount(); ++i) texts << list.getTextAt(i);
    return texts;
}

TEST(SingleFileLV, CaptionsFollowTheFolderBelowTheRoot) {
    TcolorRoot lib;
    Trooted<TselColorLV> list;
    list.root = lib.root;
    EXPECT_EQ(list.captionText(), QString::fromLatin1(noCategoryCaption));
    list.openFile(lib.file("Reds/Dark/a.txt", "FF0000 Fire\r\n"));
    EXPECT_EQ(list.captionText(), "Reds/Dark");
    list.openFile(lib.file("b.txt", "FF0000 Fire\r\n"));
    EXPECT_EQ(list.captionText(), "");
    EXPECT_EQ(list.columnCaption(), "");
}

TEST(SingleFileLV, TitleEntriesShowWithoutTheirTagAndKeepItEverywhereElse) {
    TcolorRoot lib;
    const std::string path = lib.file("warm/a.txt", "FF8000 Warm;s\r\nFF0000 Fire\r\nFF0000 Red\r\n");
    Trooted<TselColorLV> list;
    list.root = lib.root;
    list.openFile(path);
    EXPECT_EQ(shownTexts(list), QStringList({"Warm", "Fire", "Red"}));
    EXPECT_EQ(storedTexts(list), QStringList({"Warm;s", "Fire", "Red"}));
    EXPECT_EQ(list.colorName(lclRgb(0xFF, 0x80, 0)), "Warm;s");
    EXPECT_EQ(list.colorName(lclRgb(0xFF, 0, 0)), "Fire");  // the first of two
    EXPECT_EQ(list.colorName(lclRgb(1, 2, 3)), "");
    QString picked;
    list.selectorPart()->onPick = [&](TColor, const QString& name) { picked = name; };
    list.setCurrentRow(0);
    EXPECT_EQ(picked, "Warm;s");
    list.modified = true;
    list.saveItems();
    EXPECT_FALSE(list.modified);
    EXPECT_NE(readFile(path).find("FF8000 Warm;s"), std::string::npos);
}

TEST(SingleFileLV, PictureOfColourRowsWithTheEditorsHeader) {
    TcolorRoot lib;
    Trooted<TedColorLV> list;
    list.root = lib.root;
    list.openFile(lib.file("Reds/a.txt", "FF8000 Warm;s\r\nFF0000 Fire\r\n00A000 Leaf\r\n"));
    list.resize(220, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.itemAt(1)->setSelected(true);
    list.clearFocus();
    EXPECT_EQ(testing::checkShot(list.grab().toImage(), "color-rows", 40), "");
}

TEST(SingleFileLV, LeavingAModifiedFileAsksFirst) {
    TcolorRoot lib;
    const std::string a = lib.file("a/x.txt", "FF0000 Fire\r\n");
    const std::string b = lib.file("b/y.txt", "0000FF Ocean\r\n");
    const std::string before = readFile(a);
    Trooted<TedColorLV> list;
    list.root = lib.root;
    std::vector<std::string> questions;
    int answer = 7;
    TsingleFileLV::confirmService = [&](const std::string& q) {
        questions.push_back(q);
        return answer;
    };
    list.openFile(a);
    list.editorPart()->deleteSelected();
    TvxColorList lime;
    addColor(lime, "Lime", 0xFF00FF00);
    list.editorPart()->insertColors(-1, lime);
    ASSERT_TRUE(list.modified);

    // The same file in other letter case: no question, nothing reloaded.
    std::string upper = a;
    upper.replace(upper.size() - 5, 5, "X.TXT");
    list.openFile(upper);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(list.getCount(), 2);

    answer = 2;  // Cancel keeps everything
    list.openFile(b);
    EXPECT_EQ(questions, std::vector<std::string>({"Save changes in a ?"}));
    EXPECT_EQ(list.filePath, a);
    EXPECT_TRUE(list.modified);
    EXPECT_EQ(list.getCount(), 2);

    answer = 7;  // No: the old file stays byte for byte, the new one shows
    list.openFile(b);
    EXPECT_EQ(readFile(a), before);
    EXPECT_EQ(storedTexts(list), QStringList({"Ocean"}));
    EXPECT_FALSE(list.modified);

    answer = 6;  // Yes writes the change
    list.editorPart()->deleteSelected();
    list.setCurrentRow(0);
    list.editorPart()->deleteSelected();
    list.openFile(a);
    EXPECT_EQ(readFile(b).find("Ocean"), std::string::npos);
    TsingleFileLV::installServices();
}

TEST(EdColorLV, PasteAndDropInsertInOrderAboveTheTarget) {
    TcolorRoot lib;
    std::string lines;
    for (const char* n : {"c1", "c2", "c3", "c4", "c5", "c6", "c7"}) lines += std::string("102030 ") + n + "\r\n";
    Trooted<TedColorLV> list;
    list.root = lib.root;
    list.openFile(lib.file("a/x.txt", lines));
    TvxColorList clip;
    addColor(clip, "p1", 0xFF000001);
    addColor(clip, "p2", 0xFF000002);
    list.editorPart()->insertColors(2, clip);  // what "Paste above" the third item does
    EXPECT_EQ(storedTexts(list), QStringList({"c1", "c2", "p1", "p2", "c3", "c4", "c5", "c6", "c7"}));
    list.editorPart()->deleteSelected();
    for (int i : {2, 3}) list.itemAt(i)->setSelected(false);
    delete list.takeItem(2);
    delete list.takeItem(2);

    // The second and third dragged onto the sixth stand above it.
    list.modified = false;
    list.itemAt(1)->setSelected(true);
    list.itemAt(2)->setSelected(true);
    EXPECT_FALSE(list.editorPart()->acceptsDrag(&list, list.itemAt(1)));  // not onto itself
    ASSERT_TRUE(list.editorPart()->acceptsDrag(&list, list.itemAt(5)));
    list.editorPart()->drop(&list, list.itemAt(5));
    EXPECT_EQ(storedTexts(list), QStringList({"c1", "c4", "c5", "c2", "c3", "c6", "c7"}));
    EXPECT_TRUE(list.modified);
    EXPECT_EQ(list.getSelectedText(), "c2");

    // Into another list of the library: the source loses them.
    Trooted<TedColorLV> other;
    other.root = lib.root;
    other.openFile(lib.file("b/y.txt", "FFFFFF White\r\n"));
    list.clearSelection();
    list.itemAt(0)->setSelected(true);
    list.modified = false;
    other.editorPart()->drop(&list, nullptr);
    EXPECT_EQ(storedTexts(other), QStringList({"White", "c1"}));
    EXPECT_EQ(list.getCount(), 6);
    EXPECT_TRUE(list.modified && other.modified);
    // A list that shows no file, and a selector list, take nothing.
    TedColorLV empty;
    EXPECT_FALSE(empty.editorPart()->acceptsDrag(&list, nullptr));
    TselColorLV selector;
    EXPECT_FALSE(other.editorPart()->acceptsDrag(&selector, nullptr));
}

TEST(EdColorLV, NamesLoseSemicolonsAndTitlesKeepTheirName) {
    TcolorRoot lib;
    Trooted<TedColorLV> list;
    list.root = lib.root;
    list.openFile(lib.file("a/x.txt", "FF8000 Warm;s\r\nFF0000 Fire\r\n"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    typeInPlace(list, [&] { list.editCaption(list.itemAt(1)); }, "Fi;re");
    EXPECT_EQ(list.getTextAt(1), "Fire");
    EXPECT_FALSE(list.modified);  // the same name
    // A pasted ";" is taken out when the edit ends.
    QString text = "Blaze;";
    list.onCaptionEdited(list.itemAt(1), text);
    EXPECT_EQ(text, "Blaze");
    EXPECT_TRUE(list.modified);
    list.modified = false;
    typeInPlace(list, [&] { list.editCaption(list.itemAt(1)); }, "Bla;ze");
    EXPECT_EQ(list.getTextAt(1), "Blaze");
    EXPECT_TRUE(list.modified);

    TedColorLvUser1& part = *list.editorPart();
    part.buildMenu(list.itemAt(0), false);
    EXPECT_FALSE(part.popup->find(273)->enabled);  // a title's name is not edited
    EXPECT_EQ(part.popup->find(405), nullptr);      // "Paste below" only on the last item
    part.buildMenu(list.itemAt(1), true);
    EXPECT_TRUE(part.popup->find(273)->enabled);
    ASSERT_NE(part.popup->find(405), nullptr);
    part.buildMenu(nullptr, false);
    EXPECT_FALSE(part.popup->find(269)->enabled);
    EXPECT_EQ(part.popup->find(271)->caption, "Paste");
    // "Close category" leaves the file (saving after the question's default Yes).
    TsingleFileLV::confirmService = nullptr;
    EXPECT_TRUE(part.popup->clickCommand(282));
    EXPECT_TRUE(list.filePath.empty());
    EXPECT_NE(readFile(lib.root + "a/x.txt").find("Blaze"), std::string::npos);
    TsingleFileLV::installServices();
}

TEST(BaseTexLV, AMissingBitmapIsNamedAndLeftWhite) {
    QTemporaryDir dir;
    TsingleFileLV::installServices();
    const std::string path = dir.path().toStdString() + "/t.txt";
    writeFile(path, "0123456789abcdef0123456789abcdef0123 Bricks\r\n");
    TselTexLV list;
    list.openFile(path);
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.itemAltText(list.itemAt(0)), "Bricks (texture not available)");
    list.resize(200, 80);
    const QImage shot = list.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(8, 6), QColor(Qt::white));
}

TEST(TexDlg, TheSecondOpeningStartsAtTheFirstChoiceAndCancelKeepsThePrevious) {
    TtempLibrary lib("textures");
    TsingleFileLV::installServices();
    const std::string idA(36, 'a'), idB(36, 'b');
    const std::string diverse = lib.folder("diverse", "d.txt", idA + " Sand\r\n");
    const std::string stone = lib.folder("stone", "s.txt", idB + " Granite\r\n");
    TvxTexDlg::texturesFolder = lib.base;
    TvxTexDlg::lastTexFolder.clear();
    const auto run = [](TvxTexDlg& dlg, std::function<void(TvxTexDlg&)> act) {
        QTimer::singleShot(0, [&] { act(dlg); });
        return dlg.exec();
    };
    {
        TvxTexDlg dlg;
        const int r = run(dlg, [&](TvxTexDlg& d) {
            EXPECT_EQ(d.dirTree->selectorPart()->currentPath, diverse);
            d.dirTree->selectorPart()->selectPath(stone);
            const QRect item = d.selTexLV->visualItemRect(d.selTexLV->item(0));
            QTest::mouseClick(d.selTexLV->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        });
        EXPECT_EQ(r, 1);
        EXPECT_EQ(dlg.resultId, idB);
        EXPECT_EQ(dlg.resultName, "Granite");
    }
    {
        TvxTexDlg dlg;
        dlg.prevTexField->setTexture(idA, "Sand");
        const int r = run(dlg, [&](TvxTexDlg& d) {
            EXPECT_EQ(d.dirTree->selectorPart()->currentPath, stone);
            EXPECT_EQ(d.selTexLV->getCount(), 1);
            QTest::mouseClick(d.cancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(r, 2);
        EXPECT_EQ(dlg.resultId, idA);
    }
    {
        TvxTexDlg dlg;
        dlg.prevTexField->setTexture(idA, "Sand");
        EXPECT_EQ(run(dlg, [&](TvxTexDlg& d) { QTest::mouseClick(d.noTexBtn, Qt::LeftButton); }), 1);
        EXPECT_TRUE(dlg.resultId.empty() && dlg.resultName.empty());
    }
    TvxTexDlg::texturesFolder.clear();
    TvxTexDlg::lastTexFolder.clear();
}

TEST(TexBtn, FacesAndAPickThroughTheChooser) {
    QWidget form;
    form.resize(160, 40);
    auto* find = new TvxTexBtn(&form);
    find->setGeometry(4, 4, 70, 30);
    auto* gone = new TvxTexBtn(&form);
    gone->setGeometry(84, 4, 70, 30);
    gone->setTexture(std::string(36, 'x'), "");
    EXPECT_EQ(find->faceText(), "Find");
    EXPECT_EQ(gone->faceText(), "n.a.");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testing::checkShot(form.grab().toImage(), "texture-buttons", 40), "");

    // A click asks first, then takes the chooser's id and tells whether it changed.
    auto saved = TvxTexBtn::chooseTexture();
    TvxTexBtn::chooseTexture() = [](QWidget*, std::string& id) {
        id = std::string(36, 'y');
        return true;
    };
    bool allow = false, changed = false;
    find->canPick = [&](bool& a) { a = allow; };
    find->onTextureChange = [&](TvxTexBtn&, bool c) { changed = c; };
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_TRUE(find->textureId().empty());
    allow = true;
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_EQ(find->textureId(), std::string(36, 'y'));
    EXPECT_TRUE(changed);
    EXPECT_EQ(find->faceText(), "n.a.");
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_FALSE(changed);
    TvxTexBtn::chooseTexture() = saved;

    // A right click asks for the id; only 36 characters are taken.
    const auto typeId = [&](const QString& text) {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Texture-ID (36 characters)");
            EXPECT_EQ(box->textValue().toStdString(), find->textureId());
            box->setTextValue(text);
            box->accept();
        });
        QTest::mouseClick(find, Qt::RightButton);
    };
    typeId("too short");
    EXPECT_EQ(find->textureId(), std::string(36, 'y'));
    typeId(QString(36, QLatin1Char('z')));
    EXPECT_EQ(find->textureId(), std::string(36, 'z'));
    EXPECT_TRUE(changed);
}

TEST(HelpWindow, OneWindowFollowsTheFormThatAsks) {
    TvxDlg first, second;
    auto* help1 = new TvxHelpBtn(&first);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    // An empty paragraph shows nothing.
    TuiTextParagraph paragraph;
    showHelpWindow(help1, &first, "Options:", paragraph);
    EXPECT_EQ(helpWindow(), nullptr);

    paragraph.add(3);
    showHelpWindow(help1, &first, "Options:", paragraph);
    TvxHelpDlg* window = helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "?   Options");
    EXPECT_TRUE(window->paragraph().equals(paragraph));
    // Another form's request moves the window there; closing for the first form then does nothing.
    auto* help2 = new TvxHelpBtn(&second);
    paragraph.setText(4);
    showHelpWindow(help2, &second, "Colors", paragraph);
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_EQ(helpWindow()->form, &second);
    EXPECT_EQ(helpWindow()->windowTitle(), "?   Colors");
    closeHelpWindow(&first);
    ASSERT_NE(helpWindow(), nullptr);
    delete help2;  // a destroyed button is forgotten
    EXPECT_EQ(helpWindow()->helpButton, nullptr);
    closeHelpWindow(&second);
    EXPECT_EQ(helpWindow(), nullptr);
}

// ---- folder trees

struct TtreeRoot {
    QTemporaryDir dir;
    std::string root;
    TedColorDirTree tree;
    TedColorDirTreeUser1& part;
    TtreeRoot() : part(*tree.editorPart()) {
        root = dir.path().toStdString() + "/colors/";
        writeFile(root + "Reds/r.txt", "FF0000 Fire\r\n");
        writeFile(root + "Reds/Dark/d.txt", "800000 Maroon\r\n");
        writeFile(root + "Blues/b.txt", "0000FF Ocean\r\n");
        part.libraryFolder = root;
        tree.loaded();
    }
    TvxTv::Tnode* node(const std::string& path) {
        part.expandToPath(path);
        return tree.selectedNode();
    }
    // Every file below the root with its size: what a refused operation must leave alone.
    std::string diskState() const {
        std::string s;
        for (const auto& e : fs::recursive_directory_iterator(root)) s += e.path().string() + "\n";
        return s;
    }
};

// A caption is being edited in place.
bool captionEditing(const TvxTv& tree) {
    const auto* edit = tree.viewport()->findChild<QLineEdit*>();
    return edit && edit->isVisible();
}

bool isLibraryFileName(const std::string& name) { return name.size() == 36 + 4 && name.ends_with(".txt"); }

TEST(DirTree, AddNewMakesAFolderWithAnEmptyLibraryFileAndStartsEditing) {
    TtreeRoot t;
    t.tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.tree));
    EXPECT_EQ(t.tree.firstNode()->text(0), "colors");
    EXPECT_EQ(t.tree.firstNode()->child(0)->text(0), "Blues");  // sorted
    std::string selected;
    t.part.onFolderSelect = [&](TdirTree&) { selected = t.part.currentPath; };
    ASSERT_TRUE(t.part.newFolder(t.node(t.root + "Reds/"), "New"));
    EXPECT_EQ(t.part.currentPath, t.root + "Reds/New/");
    EXPECT_EQ(selected, t.part.currentPath);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(t.root + "Reds/New")) files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(isLibraryFileName(files[0]));
    EXPECT_EQ(fs::file_size(t.root + "Reds/New/" + files[0]), 0u);
    EXPECT_TRUE(captionEditing(t.tree));
    // The folder's library file is the one there, not a second one.
    EXPECT_EQ(t.part.folderFile(), t.root + "Reds/New/" + files[0]);
}

TEST(DirTree, RefusedNamesLeaveTreeAndDiskAsTheyWere) {
    TtreeRoot t;
    TvxTv::Tnode* reds = t.node(t.root + "Reds/");
    const std::string disk = t.diskState();
    testing::TboxAnswerer boxes;
    t.tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.tree));
    const auto rename = [&](const QString& text) {
        typeInPlace(t.tree, [&] { t.tree.editNode(reds); }, text);
        QApplication::processEvents();
    };
    for (const char* bad : {"a,b", "a;b", "a+b", "a=b", "a/b", "a\\b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b",
                            "a:b", "a^b"}) {
        rename(QString::fromUtf8(bad));
        EXPECT_EQ(reds->text(0), "Reds") << bad;
        EXPECT_FALSE(t.part.newFolder(reds, bad)) << bad;
    }
    EXPECT_EQ(t.diskState(), disk);
    ASSERT_EQ(boxes.seen.size(), 28u);
    EXPECT_EQ(boxes.seen[0].text, "Invalid Directory Name\ra,b");
    EXPECT_EQ(boxes.seen[1].text, "Folder Name contains invalid characters");
    // An empty name goes back quietly; the same name does nothing.
    rename("");
    EXPECT_EQ(reds->text(0), "Reds");
    EXPECT_EQ(boxes.seen.size(), 28u);
    // A good name renames the folder on disk.
    rename("Crimson");
    EXPECT_EQ(reds->text(0), "Crimson");
    EXPECT_TRUE(fs::exists(t.root + "Crimson/Dark/d.txt"));
    EXPECT_EQ(t.part.currentPath, t.root + "Crimson/");
    // The boxes shown from inside the edits leave no window without its activation.
    t.tree.close();
    QApplication::processEvents();
}

TEST(DirTree, CopiedFoldersGetNewLibraryNamesMovedOnesKeepThem) {
    TtreeRoot t;
    testing::TboxAnswerer boxes;
    t.node(t.root + "Reds/");
    t.part.copyFolder();
    ASSERT_TRUE(t.part.canPaste());
    t.node(t.root + "Blues/");
    t.part.paste();
    EXPECT_TRUE(fs::exists(t.root + "Reds/r.txt"));
    std::vector<std::string> copied;
    for (const auto& e : fs::recursive_directory_iterator(t.root + "Blues/Reds"))
        if (e.is_regular_file()) copied.push_back(e.path().filename().string());
    ASSERT_EQ(copied.size(), 2u);
    for (const std::string& name : copied) EXPECT_TRUE(isLibraryFileName(name)) << name;

    // A cut folder pasted into itself or below it is refused.
    t.node(t.root + "Reds/");
    t.part.cutFolder();
    t.node(t.root + "Reds/Dark/");
    const std::string disk = t.diskState();
    t.part.paste();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Append to itself is not allowed");
    EXPECT_EQ(t.diskState(), disk);

    // Moved: the library file keeps its name; onto a taken name the folder takes another.
    t.node(t.root + "Blues/");
    int changed = 0;
    t.part.onFoldersChanged = [&](TdirTree&) { ++changed; };
    t.part.paste();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(fs::exists(t.root + "Blues/Reds (2)/r.txt"));
    EXPECT_FALSE(fs::exists(t.root + "Reds"));
}

TEST(DirTree, SelectPathOnceAndOnlyArrowKeysMove) {
    TtreeRoot t;
    t.tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.tree));
    int selections = 0;
    t.part.onFolderSelect = [&](TdirTree&) { ++selections; };
    t.part.selectPath(t.root + "Reds/Dark/");
    EXPECT_EQ(t.part.currentPath, t.root + "Reds/Dark/");
    t.part.expandToPath(t.root + "Blues/");
    t.part.selectPath(t.root + "reds/dark/");  // asked for before, in other letter case
    EXPECT_EQ(t.part.currentPath, t.root + "Blues/");
    EXPECT_EQ(selections, 2);
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_F2, Qt::Key_A}) QTest::keyClick(&t.tree, key);
    EXPECT_EQ(t.part.currentPath, t.root + "Blues/");
    EXPECT_FALSE(captionEditing(t.tree));
    QTest::keyClick(&t.tree, Qt::Key_Up);
    EXPECT_EQ(t.part.currentPath, t.root);
    EXPECT_EQ(selections, 3);
}

TEST(DirTree, DeleteMovesToTheTrashAndAMissingFolderIsReported) {
    TtreeRoot t;
    ::setenv("XDG_DATA_HOME", (t.dir.path().toStdString() + "/data").c_str(), 1);
    testing::TboxAnswerer boxes;
    TvxTv::Tnode* blues = t.node(t.root + "Blues/");
    ASSERT_TRUE(t.part.deleteFolder(blues));
    EXPECT_FALSE(fs::exists(t.root + "Blues"));
    EXPECT_EQ(t.part.currentPath, t.root);
    TvxTv::Tnode* reds = t.node(t.root + "Reds/");
    fs::remove_all(t.root + "Reds");
    EXPECT_FALSE(t.part.deleteFolder(reds));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text.toStdString(), t.root + "Reds/not found");
    EXPECT_FALSE(t.part.deleteFolder(t.tree.firstNode()));  // never the root
}

}  // namespace
}  // namespace trevix
