// The object popup menus as data: the items each kind offers equal the stored menus, a read-only
// doc leaves only the harmless items enabled, and a chosen item becomes the popup-command signal
// of its class.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/dialogs/vxMainPops.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/docsHome.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocDimer.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxOsGroup.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix::testing {

namespace {

// One line per item: caption, shortcut in brackets, command, and what differs from an enabled
// white item; sub-items indented below their parent.
void dumpItems(const TvxMenuItem& parent, int depth, std::ostringstream& out) {
    for (int32_t i = 0; i < parent.count(); ++i) {
        const TvxMenuItem& it = *parent.item(i);
        out << std::string(size_t(depth) * 2, ' ');
        if (it.isSeparator()) {
            out << "-\n";
            continue;
        }
        out << '"' << it.caption << '"';
        if (!it.shortcutText.empty()) out << " [" << it.shortcutText << ']';
        out << ' ' << it.tag;
        if (!it.enabled) out << " off";
        if (it.checkMark) out << " checked";
        if (it.backColor != argbToColor(themeWhite)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " colour %06X", unsigned(it.backColor));
            out << hex;
        }
        if (it.data) out << " data " << it.data;
        out << '\n';
        dumpItems(it, depth + 1, out);
    }
}

std::string dumpMenu(const TvxPopModel& menu) {
    std::ostringstream out;
    if (menu.menu()) dumpItems(*menu.menu(), 0, out);
    return out.str();
}

std::string storedMenu(const std::string& name) {
    std::ifstream in(std::string(TREVIX_MENU_FIXTURES) + "/" + name + ".txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const TvxMenuItem* findCaption(const TvxMenuItem* menu, const std::string& caption) {
    if (!menu) return nullptr;
    for (int32_t i = 0; i < menu->count(); ++i) {
        const TvxMenuItem* item = menu->item(i);
        if (item->caption == caption) return item;
        if (const TvxMenuItem* inner = findCaption(item, caption)) return inner;
    }
    return nullptr;
}

void forEachItem(const TvxMenuItem* menu, const std::function<void(const TvxMenuItem&)>& f) {
    if (!menu) return;
    for (int32_t i = 0; i < menu->count(); ++i) {
        f(*menu->item(i));
        forEachItem(menu->item(i), f);
    }
}

class TmainPopsTest : public TrealPartsHome {
protected:
    TmainPopsTest() : TrealPartsHome({.moreParts = {installFigures, installTables}}) {}

public:
    template <class T>
    T* add(std::unique_ptr<T> obj) {
        T* raw = obj.release();
        doc->addObject(raw);
        return raw;
    }
    Tbitem* item(const std::string& text) { return add(Tbitem::createWithText(text)); }
    using TrealPartsHome::doc;
};

// The fixture objects, one of every kind that has a menu of its own, with the mode and hit kind
// they open it in.
struct TmenuCase {
    const char* name;
    std::function<void(TmainPopsTest&, TvxPopModel&)> build;
};

}  // namespace

class TmainPops : public TmainPopsTest {
protected:
    std::vector<TmenuCase> cases() {
        auto object = [](std::function<T2obj*(TmainPopsTest&)> make, int32_t hit) {
            return [make, hit](TmainPopsTest& t, TvxPopModel& m) {
                T2obj* o = make(t);
                ASSERT_NE(buildObjectMenu(m, *o, modePopupCommand, hit), nullptr);
            };
        };
        return {
            {"item", object([](TmainPopsTest& t) -> T2obj* { return t.item("leaf"); }, 95)},
            {"itemTree", object(
                             [](TmainPopsTest& t) -> T2obj* {
                                 Tbitem* root = t.item("root");
                                 Tbitem* mid = t.item("mid");
                                 mid->joinTree(root, nullptr);
                                 t.item("leaf")->joinTree(mid, nullptr);
                                 return mid;
                             },
                             124)},
            {"table", object([](TmainPopsTest& t) -> T2obj* { return t.add(TosGrid::createWithTitle(u"T", 2, 2)); },
                             TSL::noHit)},
            {"panel", object([](TmainPopsTest& t) -> T2obj* { return t.add(TosPanel::createDefault(u"P")); }, 98)},
            {"rectangle", object([](TmainPopsTest& t) -> T2obj* { return t.add(std::make_unique<TgeRect>()); },
                                 TSL::noHit)},
            {"group", object([](TmainPopsTest& t) -> T2obj* { return t.add(std::make_unique<TosGroup>()); },
                             TSL::noHit)},
            {"knot", object([](TmainPopsTest& t) -> T2obj* { return newKnot(*t.doc); }, TSL::noHit)},
            {"lineKnot",
             object([](TmainPopsTest& t) -> T2obj* { return t.add(TLineKnot::createHorizontal()); }, TSL::noHit)},
            {"ruler", object([](TmainPopsTest& t) -> T2obj* { return t.add(TLenRuler::createX()); }, TSL::noHit)},
            {"connector", object([](TmainPopsTest& t) -> T2obj* { return t.add(Twr::createStraight()); }, TSL::noHit)},
            {"vac", [](TmainPopsTest& t, TvxPopModel& m) { buildVacMenu(m, *t.doc->placeholder, false); }},
            // In the print preview with all three pages selected.
            {"vacPreview", [](TmainPopsTest& t, TvxPopModel& m) { buildVacMenu(m, *t.doc->placeholder, false, 3, 3); }},
            {"dimer", [](TmainPopsTest&, TvxPopModel& m) { buildDimerMenu(m); }},
        };
    }
};

TEST_F(TmainPops, EveryKindBuildsItsStoredMenu) {
    for (const TmenuCase& c : cases()) {
        SCOPED_TRACE(c.name);
        TvxPopModel menu;
        c.build(*this, menu);
        EXPECT_EQ(dumpMenu(menu), storedMenu(c.name));
    }
}

// Without a link under the pointer the link-run menu offers only copying and the text; its
// "Other ..." has no children, so a click sends its number.
TEST_F(TmainPops, ALinkRunMenuWithoutALink) {
    TvxPopModel menu;
    buildLinkRunMenu(menu, nullptr, true);
    EXPECT_EQ(dumpMenu(menu), storedMenu("linkRun"));
}

// On a read-only doc only copying, following links, showing folders, the tree's own view and the
// sub-menu parents stay enabled.
TEST_F(TmainPops, AReadOnlyDocDisablesEveryEditingItem) {
    doc->lockAccess();
    const std::set<int32_t> harmless = {128, 170, 13, 392, 526, 133, 134, 600, 320, 667};
    for (const TmenuCase& c : cases()) {
        SCOPED_TRACE(c.name);
        TvxPopModel menu;
        c.build(*this, menu);
        forEachItem(menu.menu(), [&](const TvxMenuItem& it) {
            if (it.isSeparator() || !it.items.empty()) return;
            // The print preview's page entries follow the page selection, not the doc.
            if (it.tag >= 575 && it.tag <= 577) return;
            EXPECT_EQ(it.enabled, harmless.count(it.tag) > 0) << it.caption;
        });
        if (const TvxMenuItem* go = findCaption(menu.menu(), "Go to Linked Doc")) {
            EXPECT_TRUE(go->enabled);
        }
    }
}

TEST_F(TmainPops, TheClipboardNounFollowsTheTree) {
    Tbitem* root = item("root");
    Tbitem* mid = item("mid");
    Tbitem* leaf = item("leaf");
    mid->joinTree(root, nullptr);
    leaf->joinTree(mid, nullptr);
    const struct {
        T2obj* obj;
        const char* cut;
    } cases[] = {{leaf, "Cut "}, {mid, "Cut Sub-Tree"}, {root, "Cut Tree"}};
    for (const auto& c : cases) {
        TvxPopModel menu;
        addObjectClipboardGroup(menu, {nullptr, true}, *c.obj);
        EXPECT_EQ(menu.menu()->item(0)->caption, c.cut);
        EXPECT_EQ(menu.menu()->item(1)->caption, std::string("Copy") + (c.cut + 3));
    }
}

TEST_F(TmainPops, ATableWithoutRowsOffersCells) {
    TvxPopModel withRows;
    buildTableMenu(withRows, *add(TosGrid::createWithTitle(u"T", 1, 1)), TSL::noHit);
    EXPECT_EQ(findCaption(withRows.menu(), "Insert Cells"), nullptr);
    TosGrid* empty = add(TosGrid::createWithTitle(u"E", 1, 1));
    empty->rows->deleteRows(0, 1);
    ASSERT_EQ(empty->rowCount(), 0);
    TvxPopModel noRows;
    buildTableMenu(noRows, *empty, TSL::noHit);
    const TvxMenuItem* cells = findCaption(noRows.menu(), "Insert Cells");
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->tag, 189);
}

// An item in the active cell of a table gets the owner table's menu; under "Caption Item" only
// "Go to Linked Doc" keeps its shortcut text, while the sub-menus inside keep theirs.
TEST_F(TmainPops, AnItemInTheActiveCellGetsTheOwnerTablesMenu) {
    TosGrid* table = add(TosGrid::createWithTitle(u"T", 2, 2));
    Tbitem* inCell = item("cell");
    inCell->putIntoCell(table, 0, 0);
    table->setSelection(0, 0, 0, 0);
    ASSERT_TRUE(inCell->inActiveCell());
    TvxPopModel menu;
    ASSERT_EQ(buildObjectMenu(menu, *inCell, modePopupCommand, 95), &mainPops::bitem);
    EXPECT_EQ(menu.menu()->item(0)->caption, "Cut Table");
    EXPECT_EQ(menu.menu()->item(0)->tag, 625);
    const TvxMenuItem* own = findCaption(menu.menu(), "Caption Item");
    ASSERT_NE(own, nullptr);
    std::vector<std::string> labelled;
    for (int32_t i = 0; i < own->count(); ++i)
        if (!own->item(i)->shortcutText.empty()) labelled.push_back(own->item(i)->caption);
    EXPECT_EQ(labelled, std::vector<std::string>{"Go to Linked Doc"});
    const TvxMenuItem* other = nullptr;
    for (int32_t i = 0; i < own->count(); ++i)
        if (own->item(i)->caption == "Other Properties") other = own->item(i);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(findCaption(other, "IDs")->shortcutText, "i");
    EXPECT_EQ(findCaption(other, "Link-Settings")->shortcutText, "Ctrl+F2");
}

namespace {

// A Kest and a chart as far as their menus see them: tables and panels of their class.
class TkestLike : public TosGrid {
public:
    int32_t u_classid() override { return classId::kest; }
};
class TchartLike : public TosPanel {
public:
    int32_t u_classid() override { return classId::chart; }
};

// The top-level items of a menu (or of one of its sub-menus) as "caption tag", separators as "-".
std::vector<std::string> levelOf(const TvxMenuItem* menu) {
    std::vector<std::string> out;
    for (int32_t i = 0; menu && i < menu->count(); ++i) {
        const TvxMenuItem& it = *menu->item(i);
        out.push_back(it.isSeparator() ? "-" : it.caption + " " + std::to_string(it.tag));
    }
    return out;
}

bool holdsRun(const std::vector<std::string>& level, const std::vector<std::string>& run) {
    return std::search(level.begin(), level.end(), run.begin(), run.end()) != level.end();
}

}  // namespace

// A Kest's solver is offered as three entries of their own, by the commands of the menu's object:
// its own on its table menu, its caption cell and under the "Caption Item" of a Kest in another
// table's active cell, the owner's for an item in a Kest's active cell.
TEST_F(TmainPops, AKestOffersItsSolverWhereverItsMenuShows) {
    auto solver = [](int run, int settings, int plain) {
        return std::vector<std::string>{"-", "Solver / Run " + std::to_string(run),
                                        "Solver / Settings " + std::to_string(settings),
                                        "Solver / Plain Script " + std::to_string(plain)};
    };
    auto kest = [this] {
        TkestLike* k = add(std::make_unique<TkestLike>());
        k->rows->appendRows(2, 2);
        return k;
    };
    struct Tcase {
        const char* name;
        std::function<const TvxMenuItem*(TvxPopModel&)> build;  // the level that holds the solver
        std::vector<std::string> expected;
    };
    const Tcase cases[] = {
        {"table menu",
         [&](TvxPopModel& m) {
             buildTableMenu(m, *kest(), TSL::noHit);
             return m.menu();
         },
         solver(187, 676, 666)},
        {"caption cell",
         [&](TvxPopModel& m) {
             buildCaptionCellMenu(m, *kest());
             return m.menu();
         },
         solver(187, 676, 666)},
        {"item in the Kest's active cell",
         [&](TvxPopModel& m) {
             TkestLike* k = kest();
             Tbitem* inCell = item("cell");
             inCell->putIntoCell(k, 0, 0);
             k->setSelection(0, 0, 0, 0);
             buildObjectMenu(m, *inCell, modePopupCommand, 95);
             return m.menu();
         },
         solver(720, 721, 722)},
        {"Kest in a table's active cell",
         [&](TvxPopModel& m) {
             TosGrid* table = add(TosGrid::createWithTitle(u"T", 2, 2));
             TkestLike* k = kest();
             k->putIntoCell(table, 0, 0);
             table->setSelection(0, 0, 0, 0);
             buildObjectMenu(m, *k, modePopupCommand, 95);
             return findCaption(m.menu(), "Caption Item");
         },
         solver(187, 676, 666)},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        TvxPopModel menu;
        const std::vector<std::string> level = levelOf(c.build(menu));
        EXPECT_TRUE(holdsRun(level, c.expected)) << ::testing::PrintToString(level);
        EXPECT_EQ(findCaption(menu.menu(), "Solver"), nullptr);
        const TvxMenuItem* run = findCaption(menu.menu(), "Solver / Run");
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->backColor, argbToColor(0xFFDFDFDF));
    }
}

// A chart in a table's active cell keeps its "Plots" under "Caption Item".
TEST_F(TmainPops, AChartInAnActiveCellOffersItsPlots) {
    TosGrid* table = add(TosGrid::createWithTitle(u"T", 2, 2));
    TchartLike* chart = add(std::make_unique<TchartLike>());
    chart->putIntoCell(table, 0, 0);
    table->setSelection(0, 0, 0, 0);
    TvxPopModel menu;
    buildObjectMenu(menu, *chart, modePopupCommand, 98);
    const std::vector<std::string> own = levelOf(findCaption(menu.menu(), "Caption Item"));
    EXPECT_TRUE(holdsRun(own, {"-", "Plots 780", "-"})) << ::testing::PrintToString(own);
}

// The caption cell stands for its table: the table's own commands around the cell's sub-menu.
TEST_F(TmainPops, ACaptionCellMenuHoldsTheTablesCommands) {
    TosGrid* table = add(TosGrid::createWithTitle(u"T", 2, 2));
    TvxPopModel menu;
    buildCaptionCellMenu(menu, *table);
    std::vector<int32_t> top;
    for (const std::string& entry : levelOf(menu.menu()))
        if (entry != "-") top.push_back(std::stoi(entry.substr(entry.rfind(' ') + 1)));
    EXPECT_EQ(top, (std::vector<int32_t>{127, 128, 135, 320, 136, 320, 320, 144, 143}));
    const TvxMenuItem* other = findCaption(menu.menu(), "Other Properties");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(levelOf(other), (std::vector<std::string>{"IDs 141", "Restrictions 402", "Sticky left side 561"}));
    const TvxMenuItem* cell = findCaption(menu.menu(), "Caption Cell");
    ASSERT_NE(cell, nullptr);
    const std::vector<std::string> cellItems = levelOf(cell);
    ASSERT_FALSE(cellItems.empty());
    EXPECT_EQ(cellItems.front(), "Cell Properties 335");
    EXPECT_EQ(std::count(cellItems.begin(), cellItems.end(), "-"), 4);
}

// "Show Folder containing Linked Doc" follows the link's kind: a gate doc's outside target (kind
// 4) or an outside path of the link's own (kind 6, not when empty); "Go to Gate-Doc" follows the
// gate kinds 4 and 5.
TEST_F(TmainPops, TheLinkKindDecidesOnShowingItsFolder) {
    const struct {
        uint8_t kind;
        const char16_t* outside;
        bool folder, gate;
    } cases[] = {{4, u"/tmp/a.txt", true, true},
                 {5, u"/tmp/a.txt", false, true},
                 {6, u"/tmp/a.txt", true, false},
                 {6, u"", false, false},
                 {2, u"", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Tbitem* linked = item("linked");
        linked->newLink();
        auto* link = dynamic_cast<TnFocLink*>(linked->linkPart.get());
        ASSERT_NE(link, nullptr);
        link->setKind(c.kind);
        link->setOutside(wideToUnicodeChars(c.outside));
        TvxPopModel itemMenu;
        buildObjectMenu(itemMenu, *linked, modePopupCommand, 95);
        TvxPopModel runMenu;
        buildLinkRunMenu(runMenu, link, true);
        for (const TvxPopModel* menu : {&itemMenu, &runMenu}) {
            EXPECT_EQ(findCaption(menu->menu(), "Show Folder containing Linked Doc") != nullptr, c.folder);
            EXPECT_EQ(findCaption(menu->menu(), "Go to Gate-Doc") != nullptr, c.gate);
        }
    }
}

// The line-breaking widths are checked to the unit: 15000 is the 10-cm entry, 15000.001 none.
TEST_F(TmainPops, TheLineBreakingWidthChecksOnlyAnExactEntry) {
    Tbitem* owner = item("words");
    auto* q = dynamic_cast<TvxQ*>(owner->text());
    ASSERT_NE(q, nullptr);
    TSL sl(nullptr);
    ASSERT_TRUE(q->startEditing(sl, false, true));
    TrichDoc& r = *q->richText;
    const struct {
        double width;
        const char* checked;
    } cases[] = {{-1, "Manual"}, {15000, "10 cm"}, {15000.001, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        r.wrapWidth = float(c.width);
        TvxPopModel menu;
        r.buildMenu(menu);
        std::vector<std::string> marked;
        forEachItem(findCaption(menu.menu(), "Line-Breaking"), [&](const TvxMenuItem& it) {
            if (it.checkMark) marked.push_back(it.caption);
        });
        EXPECT_EQ(marked, c.checked ? std::vector<std::string>{c.checked} : std::vector<std::string>{});
    }
    q->finishEditing(false);
}

namespace {

// A signal that keeps what it was sent with.
class TrecordingSignal : public TSL {
public:
    TrecordingSignal() : TSL(nullptr) {}
    void send() override {
        ++sends;
        sentTarget = target;
        sentWorld = world;
    }
    int sends = 0;
    TObject* sentTarget = nullptr;
    TcoP sentWorld;
};

}  // namespace

TEST(MainPopCommands, AChosenItemBecomesThePopupCommandOfItsClass) {
    struct Tcase {
        const TmainPopClass& cls;
        bool targetsObject;
        bool sendsData;
        bool backToOpening;
    };
    const Tcase cases[] = {
        {mainPops::geCurve, true, true, true},   {mainPops::edDoc, true, true, false},
        {mainPops::mframe, false, false, false}, {mainPops::bitem, true, false, true},
        {mainPops::vac, true, false, true},
    };
    TObject object, other;
    TvxMenuItem item;
    item.tag = 733;
    item.data = 4;
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.cls.name);
        TrecordingSignal s;
        s.target = &other;
        s.setPoint(70, 80);  // where the pointer is when the menu closes
        s.auxKind = -5;
        sendPopupCommand(s, c.cls, &object, item, 10, 20);
        EXPECT_EQ(s.sends, 1);
        EXPECT_EQ(s.kind, c.cls.kind);
        EXPECT_EQ(s.subKind, 733);
        EXPECT_EQ(s.byteParam, popupCommandSource);
        EXPECT_EQ(s.sentTarget, c.targetsObject ? &object : &other);
        EXPECT_EQ(s.auxKind, c.sendsData ? 4 : -5);
        EXPECT_EQ(s.sentWorld.x, c.backToOpening ? 10 : 70);
        EXPECT_EQ(s.sentWorld.y, c.backToOpening ? 20 : 80);
    }
}

}  // namespace trevix::testing
