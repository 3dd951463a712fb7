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

}  // namespace
}  // namespace trevix
