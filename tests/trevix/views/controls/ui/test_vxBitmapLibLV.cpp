// The icon, texture, standard-symbol and pre-doc lists on screen, used through their menus as a
// person uses them, on a temporary bitmap library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/trevix/core/coreTestSupport.h"
#include "tests/trevix/uikit/ui/boxAnswerer.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/figures/vxStdSymData.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/views/controls/ui/vxIconLibLV.h"
#include "trevix/views/controls/ui/vxPreFocsLV.h"
#include "trevix/views/controls/ui/vxStdLibLV.h"
#include "trevix/views/controls/ui/vxTexLibLv.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

// Library bitmaps of a plain folder.
class TplainBmp : public Tdib32File {
public:
    TplainBmp(TObject* owner, std::string folder) : Tdib32File(owner), folder_(std::move(folder)) {}
    std::string filePath() const override { return folder_ + name; }

private:
    std::string folder_;
};

class TplainBmps : public Tdib32Files {
public:
    explicit TplainBmps(std::string folder) : folder_(std::move(folder)) {}
    Tdib32File* createItem(const std::string& fileName) override {
        const int32_t i = indexOf(fileName);
        if (i >= 0) return item(i);
        auto* b = new TplainBmp(this, folder_);
        b->name = fileName;
        addObject(fileName, b);
        return b;
    }

private:
    std::string folder_;
};

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A temporary library folder with its cache.
struct TbmpLib {
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/";
    TplainBmps cache{folder};

    // A 4 x 4 bitmap of one colour with another at its centre, as the libraries keep them (32 bits).
    void write(const std::string& name, Tcolor32 around, Tcolor32 middle, int ageHours) {
        std::vector<Tcolor32> px(16, around);
        px[5] = middle;
        TMemoryStream s;
        ASSERT_TRUE(TvxPixWriter::writePixels(px.data(), 4, 4, 2, s));
        std::ofstream(folder + name, std::ios::binary).write(reinterpret_cast<const char*>(s.memory()), s.size());
        fs::last_write_time(folder + name, fs::file_time_type::clock::now() - std::chrono::hours(ageHours));
    }
    void load() { cache.loadFolder(folder); }
};

template <class Part>
void useLibrary(Part& part, TbmpLib& lib) {
    part.cache = &lib.cache;
    part.hiddenFile = lib.folder + "hidden.txt";
}

QStringList rowNames(const TbitmapLibLV& list) {
    QStringList names;
    for (int i = 0; i < list.getCount(); ++i) names << QString::fromStdString(list.itemBitmap(list.itemAt(i))->baseName());
    return names;
}

// Keeps the list's picture beside the test program; an X server's ones apart as xvfb-<name>.png.
void keepShot(const QImage& shot, const QString& name) {
    shot.save((QGuiApplication::platformName() == QLatin1String("xcb") ? "xvfb-" : "") + name + ".png");
}

void clickRow(TvxLV& list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, mods, list.visualItemRect(list.itemAt(row)).center());
}

// Opens the list's context menu with the mouse over the point and clicks the entry of that
// caption; the entries the menu showed, with their enabled state, are given back.
struct TmenuSeen {
    QStringList captions;
    QStringList disabled;
};
TmenuSeen rightClickAndChoose(TvxLV& list, const QPoint& at, const QString& caption) {
    TmenuSeen seen;
    bool done = false;
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            QTimer::singleShot(5, pick);
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            const QString text = QString::fromStdString(TvxPop::itemOf(a) ? TvxPop::itemOf(a)->caption : "");
            seen.captions << text;
            if (!a->isEnabled()) seen.disabled << text;
            if (text == caption) chosen = a;
        }
        if (chosen && chosen->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
        else
            menu->close();
        done = true;
    };
    QTimer::singleShot(0, pick);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_TRUE(done);
    return seen;
}

TEST(IconLibLv, RowsLeaveOutHiddenNamesAndAMissingBitmapDrawsWhite) {
    TbmpLib lib;
    lib.write("old.bmp", 0xFF00FF00, 0xFFFF0000, 3);
    lib.write("new.bmp", 0xFF0000FF, 0xFFFF0000, 1);
    lib.write("Gone.bmp", 0xFF000000, 0xFF000000, 2);
    lib.write("Secret.bmp", 0xFF000000, 0xFF000000, 2);
    std::ofstream(lib.folder + "hidden.txt") << "SECRET\r\n";
    lib.load();
    // A file that is no bitmap keeps its row.
    std::ofstream(lib.folder + "Gone.bmp", std::ios::trunc) << "not a bitmap";
    fs::last_write_time(lib.folder + "Gone.bmp", fs::file_time_type::clock::now() - std::chrono::hours(2));

    TiconLibLv list;
    useLibrary(*list.iconPart(), lib);
    list.resize(320, 260);
    list.show();
    list.reload();
    EXPECT_EQ(rowNames(list), (QStringList{"old", "Gone", "new"}));
    EXPECT_EQ(list.getTextAt(0).size(), 10);  // the file's day
    QApplication::processEvents();
    const QImage shot = list.grab().toImage();
    keepShot(shot, "iconLibLv");
    const QRect gone = list.visualItemRect(list.itemAt(1)).translated(list.viewport()->pos());
    const QRect old = list.visualItemRect(list.itemAt(0)).translated(list.viewport()->pos());
    EXPECT_EQ(shot.pixelColor(gone.left() + 5, gone.top() + 1), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(old.left() + 5, old.top() + 1), QColor(0, 255, 0));
}

TEST(IconLibLv, TheMenuTogglesTheCornerColourAndRefusesSemiTransparentIcons) {
    TbmpLib lib;
    lib.write("k.bmp", 0xFFFF0000, 0xFF0000FF, 2);
    lib.write("s.bmp", 0xFFFF0000, 0x800000FF, 1);
    lib.load();
    TiconLibLv list;
    TiconLibLvUser1& part = *list.iconPart();
    useLibrary(part, lib);
    std::vector<std::string> told;
    part.showInformation = [&](const std::string& text) { told.push_back(text); };
    list.resize(300, 240);
    list.show();
    list.reload();
    ASSERT_EQ(rowNames(list), (QStringList{"k", "s"}));

    clickRow(list, 0);
    const QPoint at = list.visualItemRect(list.itemAt(0)).center();
    const TmenuSeen seen = rightClickAndChoose(list, at, "Toggle visibility of left-bottom color");
    EXPECT_EQ(seen.captions, (QStringList{"Copy", "Delete", "Toggle visibility of left-bottom color",
                                          "Replace icon content by import", "Export"}));
    EXPECT_TRUE(seen.disabled.isEmpty());
    Tdib32File& k = *list.itemBitmap(list.itemAt(0));
    EXPECT_EQ(k.pixels[0] >> 24, 0u);
    rightClickAndChoose(list, at, "Toggle visibility of left-bottom color");
    for (Tcolor32 c : k.pixels) EXPECT_EQ(c >> 24, 0xFFu);

    clickRow(list, 1);
    const std::string before = fileBytes(lib.folder + "s.bmp");
    rightClickAndChoose(list, list.visualItemRect(list.itemAt(1)).center(), "Toggle visibility of left-bottom color");
    EXPECT_EQ(told, (std::vector<std::string>{"is already semi-transparent"}));
    EXPECT_EQ(fileBytes(lib.folder + "s.bmp"), before);

    // Over empty space nothing can be chosen.
    list.clearSelection();
    list.setCurrentItem(nullptr);
    const TmenuSeen empty = rightClickAndChoose(list, QPoint(5, list.viewport()->height() - 5), "Delete");
    EXPECT_EQ(empty.disabled, empty.captions);
    EXPECT_EQ(list.getCount(), 2);
}

// A system object for the while of a test, holding the raster writer that the lists export with.
struct TsystemWithWriter {
    testing::TtestFrame frame;
    TsystemWithWriter() {
        vx = new Tvx(frame);
        vx->pixWriter = std::make_unique<TvxPixWriter>();
    }
    ~TsystemWithWriter() {
        delete vx;
        vx = nullptr;
    }
};

TEST(IconLibLv, DeleteReplaceAndExportChangeTheFilesAtOnce) {
    TsystemWithWriter system;
    TbmpLib lib;
    lib.write("a.bmp", 0xFF112233, 0xFF112233, 3);
    lib.write("b.bmp", 0x00FF0000, 0xFF0000FF, 2);
    lib.write("c.bmp", 0xFF445566, 0xFF445566, 1);
    lib.write("d.bmp", 0xFF778899, 0xFF778899, 0);
    lib.load();
    TiconLibLv list;
    TiconLibLvUser1& part = *list.iconPart();
    useLibrary(part, lib);
    list.resize(300, 300);
    list.show();
    list.reload();

    // Export: PNG keeps the alpha; cancel writes nothing.
    std::string target = lib.folder + "out.png";
    part.askExportFile = [&] { return target; };
    clickRow(list, 1);
    rightClickAndChoose(list, list.visualItemRect(list.itemAt(1)).center(), "Export");
    const std::string png = fileBytes(target);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(int(png[25]), 6);
    target.clear();
    rightClickAndChoose(list, list.visualItemRect(list.itemAt(1)).center(), "Export");

    // Replace: the chosen row takes the imported content under its own name; the import goes.
    lib.write("import.bmp", 0xFFABCDEF, 0xFFABCDEF, 0);
    part.importBitmap = [&] { return lib.cache.createItem("import.bmp"); };
    rightClickAndChoose(list, list.visualItemRect(list.itemAt(1)).center(), "Replace icon content by import");
    EXPECT_FALSE(fs::exists(lib.folder + "import.bmp"));
    EXPECT_EQ(lib.cache.indexOf("import.bmp"), -1);
    Tdib32File& replaced = *list.itemBitmap(list.itemAt(1));
    ASSERT_TRUE(replaced.hasPixels());
    EXPECT_EQ(replaced.pixels[0], 0xFFABCDEFu);
    // An import that is the chosen bitmap itself leaves its file alone.
    part.importBitmap = [&] { return lib.cache.createItem("b.bmp"); };
    rightClickAndChoose(list, list.visualItemRect(list.itemAt(1)).center(), "Replace icon content by import");
    EXPECT_TRUE(fs::exists(lib.folder + "b.bmp"));

    // Delete: the selected files go without a question and the list refills.
    clickRow(list, 2, Qt::ControlModifier);
    rightClickAndChoose(list, list.visualItemRect(list.itemAt(2)).center(), "Delete");
    EXPECT_EQ(rowNames(list), (QStringList{"a", "d"}));
    EXPECT_FALSE(fs::exists(lib.folder + "b.bmp"));
    EXPECT_FALSE(fs::exists(lib.folder + "c.bmp"));
    EXPECT_TRUE(fs::exists(lib.folder + "d.bmp"));
}

TEST(TexLibLv, TheMenuHasNoToggleAndExportsBmpAsBmp) {
    TsystemWithWriter system;
    TbmpLib lib;
    lib.write("t.bmp", 0xFF102030, 0xFF405060, 1);
    lib.load();
    TtexLibLv list;
    TtexLibLvUser1& part = *list.texturePart();
    useLibrary(part, lib);
    part.askExportFile = [&] { return lib.folder + "out.bmp"; };
    list.resize(300, 200);
    list.show();
    list.reload();
    ASSERT_EQ(list.getCount(), 1);
    clickRow(list, 0);
    const TmenuSeen seen = rightClickAndChoose(list, list.visualItemRect(list.itemAt(0)).center(), "Export");
    EXPECT_EQ(seen.captions, (QStringList{"Copy", "Delete", "Replace texture content by import", "Export"}));
    EXPECT_EQ(fileBytes(lib.folder + "out.bmp").substr(0, 2), "BM");
    keepShot(list.grab().toImage(), "texLibLv");
}

TEST(StdLibLV, AGroupFillsItsRowsAndAnEmptyOneNone) {
    TstdLibLV list;
    list.resize(300, 400);
    list.show();
    list.reload();
    const int32_t expected = stdSymGroupSize(0, 0);
    EXPECT_EQ(list.getCount(), expected);
    ASSERT_GT(list.getCount(), 0);
    EXPECT_FALSE(list.getTextAt(0).isEmpty());
    QApplication::processEvents();
    keepShot(list.grab().toImage(), "stdLibLv");
    list.stdPart()->groupIndex = stdSymGroupCount(0);  // past the last group
    list.reload();
    EXPECT_EQ(list.getCount(), 0);
}

TEST(PreFocsLv, TitlesAreCentredAndADocWithoutTitleShowsItsId) {
    TupLink titled, bare;
    titled.label = u"Overview";
    titled.docId = std::string(36, 'a');
    bare.docId = "0123456789abcdef0123456789abcdef0123";
    titled.pin = 1;
    titled.rank = 1;
    TpreFocsLv list;
    list.addItem(QString(), &titled);
    list.addItem(QString(), &bare);
    list.resize(300, 120);
    list.show();
    EXPECT_EQ(list.itemAltText(list.itemAt(0)), "Overview");
    EXPECT_EQ(list.itemAltText(list.itemAt(1)), "<0123456789abcdef0123456789abcdef0123>");
    QApplication::processEvents();
    const QImage shot = list.grab().toImage();
    keepShot(shot, "preFocsLv");
    // The title's ink sits around the middle of the row, none at its left.
    const QRect r = list.visualItemRect(list.itemAt(0)).translated(list.viewport()->pos());
    int left = r.right(), right = r.left();
    for (int x = r.left(); x < r.right() - r.height(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (qGray(shot.pixel(x, y)) < 128) left = std::min(left, x), right = std::max(right, x);
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2, r.center().x(), 6);
}

}  // namespace
}  // namespace trevix
