// The symbol library's lists: naming a symbol from outside the library, pictures that are gone,
// and the editor's character merge.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/figures/ui/vxBaseSymLV.h"
#include "trevix/figures/ui/vxEdSymLV.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxEdColorLV.h"

namespace trevix {
namespace {

// The toolkit for the suite, as the program's frame makes it.
class SymLists : public TappFrameSuite {
protected:
};

struct TsymFile {
    QTemporaryDir dir;
    std::string path;
    explicit TsymFile(const std::string& lines) {
        TsingleFileLV::installServices();
        path = dir.path().toStdString() + "/list.txt";
        std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << lines;
    }
};

TEST_F(SymLists, BestMatchPrefersFontAndColourAndTheFirstOfEquals) {
    TsymFile f("c:Other font;DejaVu Serif;2192;000000\r\n"
               "c:First;DejaVu Sans;2192;000000\r\n"
               "c:Second;DejaVu Sans;2192;000000\r\n"
               "c:Red one;DejaVu Sans;2192;FF0000\r\n"
               "c:Star;DejaVu Sans;2605;000000\r\n");
    TselSymLV list;
    list.openFile(f.path);
    ASSERT_EQ(list.getCount(), 5);
    TselSymLvUser1& part = *list.selectorPart();
    TobjSym s;
    s.setFontChar("outside", "DejaVu Sans", 0x2192);
    EXPECT_EQ(part.bestMatchName(&s), "First");
    s.setColor(0xFFFF0000);
    EXPECT_EQ(part.bestMatchName(&s), "Red one");
    s.setFontChar("outside", "DejaVu Sans", 0x2193);
    EXPECT_EQ(part.bestMatchName(&s), "");
    EXPECT_EQ(part.bestMatchName(nullptr), "");
}

TEST_F(SymLists, AGonePictureIsNamedSoAndMergeJoinsCharacters) {
    TsymFile f("i:Gone;no-such-icon\r\n"
               "c:A;DejaVu Sans;0041;000000\r\n"
               "c:B;DejaVu Serif;0042;000000\r\n");
    TedSymLV list;
    list.openFile(f.path);
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.itemAltText(list.itemAt(0)), "Gone (icon not available)");
    EXPECT_EQ(list.itemAltText(list.itemAt(1)), "A");

    TedSymLvUser1& part = *list.editorPart();
    for (int i : {0, 1, 2}) list.itemAt(i)->setSelected(true);
    part.buildMenu(list.itemAt(1), false);
    ASSERT_NE(part.popup->find(450), nullptr);
    EXPECT_EQ(part.popup->find(276), nullptr);  // colour and font only for one symbol
    ASSERT_TRUE(part.popup->clickCommand(450));
    ASSERT_EQ(list.getCount(), 4);
    const TobjSym* merged = list.itemSymbol(list.itemAt(1));
    EXPECT_EQ(merged->codes, u"AB");  // the picture is passed over
    EXPECT_EQ(merged->font->name, "DejaVu Sans");
    EXPECT_TRUE(list.modified);

    // A renamed item renames its symbol, which is what the file keeps.
    QString text = "Alpha;";
    list.onCaptionEdited(list.itemAt(2), text);
    EXPECT_EQ(list.itemSymbol(list.itemAt(2))->name, "Alpha");
}

// Symbols dragged into another list of the library move as copies above the target; a list of
// another library is refused.
TEST_F(SymLists, DroppedSymbolsMoveIntoAnotherListOfTheLibrary) {
    TsymFile fa("c:A;DejaVu Sans;0041;000000\r\nc:B;DejaVu Sans;0042;000000\r\nc:C;DejaVu Sans;0043;000000\r\n");
    TsymFile fb("c:X;DejaVu Sans;0058;000000\r\n");
    TedSymLV a, b;
    a.openFile(fa.path);
    b.openFile(fb.path);
    a.itemAt(0)->setSelected(true);
    a.itemAt(2)->setSelected(true);
    const TobjSym* original = a.itemSymbol(a.itemAt(0));
    ASSERT_TRUE(b.editorPart()->acceptsDrag(&a, b.itemAt(0)));
    b.editorPart()->drop(&a, b.itemAt(0));
    QStringList names;
    for (int i = 0; i < b.getCount(); ++i) names << QString::fromStdString(b.itemSymbol(b.itemAt(i))->name);
    EXPECT_EQ(names, QStringList({"A", "C", "X"}));
    EXPECT_NE(b.itemSymbol(b.itemAt(0)), original);
    ASSERT_EQ(a.getCount(), 1);
    EXPECT_EQ(a.itemSymbol(a.itemAt(0))->name, "B");
    EXPECT_TRUE(a.modified && b.modified);
    EXPECT_EQ(b.getSelectedText(), "A");

    TedColorLV colours;
    colours.addItem("Red", reinterpret_cast<const void*>(uintptr_t(0xFFFF0000)));
    colours.itemAt(0)->setSelected(true);
    EXPECT_FALSE(b.editorPart()->acceptsDrag(&colours, nullptr));
    b.editorPart()->drop(&colours, nullptr);
    EXPECT_EQ(b.getCount(), 3);
}

}  // namespace
}  // namespace trevix
