// Kest tables: their stored form, the layouts a user inserts, the import list, and runs that
// bind the table's named quantities to a script and write its results back.
#include "kestTestSupport.h"

#include "trevix/model/docStandIns.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/scripting/types/vxPiQ.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix::testing {
namespace {

std::u16string cellText(TosGrid& t, int32_t r, int32_t c) {
    TosGridCell* cell = t.cell(r, c);
    T2obj* o = cell ? cell->contentObj() : nullptr;
    auto* q = o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr;
    return q ? q->plainText() : u"<none>";
}

// The characters of a quantity's first line that show in superscript.
std::u16string raisedChars(TvxQ& q) {
    TQLine* line = q.richText->line(0);
    std::u16string raised;
    for (int32_t i = 0; i < int32_t(line->chars.size()); ++i)
        if (const Tcatt* run = line->runAt(i); run && run->baselineShiftKind() == 1) raised += line->chars[size_t(i)];
    return raised;
}

void setCell(Tfocus& doc, TosGrid& t, int32_t r, int32_t c, const std::u16string& text) {
    if (TosGridCell* cell = t.cell(r, c); cell && cell->contentObj()) {
        auto* q = dynamic_cast<TvxQ*>(cell->contentObj()->quantity.get());
        q->setWideText(text, nullptr);
        q->parseText(2);
        return;
    }
    addItemInCell(doc, t, r, c, text);
}

class Kests : public TkestHome {
protected:
    // "Kest 6 (named sections)" with a = 2 m, b = 3 m given, c as result and the script.
    Tkest& namedSections(const std::u16string& script) {
        auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", 5));
        EXPECT_NE(k, nullptr);
        setCell(*doc, *k, 1, 1, u"a");
        setCell(*doc, *k, 1, 2, u"2 m");
        setCell(*doc, *k, 2, 1, u"b");
        setCell(*doc, *k, 2, 2, u"3 m");
        setCell(*doc, *k, 5, 1, u"c");
        setCell(*doc, *k, 3, 1, script);
        return *k;
    }
    // What the script of the named sections leaves in c (row 5, column 2) when run for owner.
    std::u16string resultOf(const std::u16string& script, T2obj* owner = nullptr) {
        Tkest& k = namedSections(script);
        k.runFor(owner);
        return cellText(k, 5, 2);
    }
};

TEST_F(Kests, LayoutsHaveTheirShapesAndTheNamedSectionsTheirTexts) {
    struct Tcase {
        int32_t layout;
        int32_t rows, cols;
        int32_t scriptRow, scriptCol;
    };
    const Tcase cases[] = {{0, 1, 1, 0, 0}, {1, 1, 2, 0, 1}, {2, 7, 2, 3, 0}, {3, 7, 3, 3, 0},
                           {4, 7, 3, 3, 0}, {5, 7, 4, 3, 1}};
    for (const Tcase& c : cases) {
        auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", c.layout));
        ASSERT_NE(k, nullptr) << c.layout;
        EXPECT_EQ(k->rowCount(), c.rows) << c.layout;
        EXPECT_EQ(k->colCount(), c.cols) << c.layout;
        TosGridCell* sc = k->scriptCell();
        ASSERT_NE(sc, nullptr) << c.layout;
        EXPECT_EQ(sc->rowIndex, c.scriptRow) << c.layout;
        EXPECT_EQ(sc->colIndex, c.scriptCol) << c.layout;
        // Only the one-row layout runs its label cell into the script beside it.
        uint8_t kind = 0;
        Tcolor32 color = 0;
        k->cell(0, 0)->getBorder(TosGridCell::sideLeft, kind, color);
        EXPECT_EQ(kind == cellBorder::none && !(k->cell(0, 0)->paddingSides & 1), c.layout == 1) << c.layout;
    }
    auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", 5));
    EXPECT_EQ(cellText(*k, 0, 0), u"Given");
    EXPECT_EQ(cellText(*k, 4, 0), u"Result");
    EXPECT_EQ(cellText(*k, 4, 3), u"Description");
    EXPECT_EQ(k->typeCaption(), "Kest");
    T2obj* ref = createKestLayout(*doc, u"", 6);
    EXPECT_EQ(ref->u_classid(), classId::kestRef);
    EXPECT_EQ(cellText(*static_cast<TosGrid*>(ref), 0, 0), u"Kest in:");
    EXPECT_EQ(static_cast<TosGrid*>(ref)->cell(0, 0)->paddingSides & 1, 0);
}

// A DKest's Kest reference leads to the doc that the item in its first cell links to; without a
// link it names none.
TEST_F(Kests, AKestReferenceNamesTheDocItsFirstCellLinksTo) {
    auto* ref = static_cast<TosGrid*>(createKestLayout(*doc, u"", 6));
    const auto& referenced = kestServices().referencedDocId;
    ASSERT_TRUE(referenced);
    EXPECT_EQ(referenced(*ref), "");
    T2obj* label = ref->cellObj(0, 0);
    ASSERT_NE(label, nullptr);
    label->newLink();
    auto* link = dynamic_cast<TnFocLink*>(label->linkPart.get());
    ASSERT_NE(link, nullptr);
    const std::string id(36, 'k');
    link->setDocTarget(id, false);
    EXPECT_EQ(referenced(*ref), id);
    // The cell beside the label does not count.
    label->linkPart.reset();
    addItemInCell(*doc, *ref, 0, 1, u"beside")->newLink();
    EXPECT_EQ(referenced(*ref), "");
}

TEST_F(Kests, ARunWritesTheResultIntoTheTable) {
    startEngine();
    Tkest& k = namedSections(u"c.set(a * b)");
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"6 m2");
    // The power shows raised.
    EXPECT_EQ(raisedChars(*dynamic_cast<TvxQ*>(k.cell(5, 2)->contentObj()->quantity.get())), u"2");
    EXPECT_FALSE(k.isRunning());
    EXPECT_FALSE(k.interrupted);
    // A second run finds the result cell filled and sets it again.
    setCell(*doc, k, 1, 2, u"4 m");
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"12 m2");
}

// The results a script names as it assigns them: c = a * b writes c's cell as c.set(a * b) does,
// in the two-column Kest as in the named sections; a number or a text assigned is written as
// such, an input name bound to something else leaves the given value as it was.
TEST_F(Kests, AResultAssignedByNameIsWrittenIntoTheTable) {
    startEngine();
    EXPECT_EQ(resultOf(u"c = a * b"), u"6 m2");
    EXPECT_EQ(resultOf(u"c = 7"), resultOf(u"c.set(7)"));
    EXPECT_EQ(resultOf(u"c = '4 s'"), u"4 s");
    // Deleted, or set through the quantity and then bound again to itself: nothing more happens.
    EXPECT_EQ(resultOf(u"c.set(a + b); del c"), u"5 m");
    Tkest& given = namedSections(u"a = b; c = a * b");
    given.runFor(nullptr);
    EXPECT_EQ(cellText(given, 1, 2), u"2 m");
    EXPECT_EQ(cellText(given, 5, 2), u"9 m2");

    // "Kest 3 (two columns)": given rows above the script row, results below it.
    auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", 2));
    ASSERT_NE(k, nullptr);
    setCell(*doc, *k, 0, 0, u"a");
    setCell(*doc, *k, 0, 1, u"2 m");
    setCell(*doc, *k, 1, 0, u"b");
    setCell(*doc, *k, 1, 1, u"3 m");
    setCell(*doc, *k, 3, 0, u"c = a * b; d = a + b");
    setCell(*doc, *k, 4, 0, u"c");
    setCell(*doc, *k, 5, 0, u"d");
    k->runFor(nullptr);
    EXPECT_EQ(cellText(*k, 4, 1), u"6 m2");
    EXPECT_EQ(cellText(*k, 5, 1), u"5 m");
    EXPECT_FALSE(k->isRunning());
}

// A script that fails leaves its error in the run's log, which the run shows; a value that a
// result cannot take is such an error too. The run ends, and the next one runs again.
TEST_F(Kests, AFailingScriptLeavesItsErrorInTheLog) {
    startEngine();
    struct Tcase {
        std::u16string script;
        std::string error;
    };
    const Tcase cases[] = {{u"c.set(a * zz)", "NameError"}, {u"c.set(a + ", "SyntaxError"}, {u"c = [a, b]", "wrong args"}};
    for (const Tcase& c : cases) {
        Tkest& k = namedSections(c.script);
        k.runFor(nullptr);
        EXPECT_FALSE(k.isRunning());
        EXPECT_EQ(cellText(k, 5, 2), u"<none>") << c.error;
        EXPECT_NE(fileBytes(log(0)).find(utf16le(c.error)), std::string::npos) << c.error;
    }
    EXPECT_EQ(resultOf(u"c = a * b"), u"6 m2");
}

// Which characters of a value text show raised: unit powers only, never the number's exponent.
TEST_F(Kests, UnitPowersShowRaised) {
    struct Tcase {
        std::u16string text;
        std::u16string raised;
    };
    const Tcase cases[] = {
        {u"6 m2", u"2"},          {u"5 kg m2/s2", u"22"},   {u"1.50e16 m3", u"3"},
        {u"4 m/(kg s2)", u"2"},   {u"7 m0.5", u"0.5"},       {u"USD 5.00", u""},
        {u"5 1/s", u""},          {u"2 m\u2212" u"2", u"\u2212" u"2"},
    };
    Tkest& k = namedSections(u"");
    for (const Tcase& c : cases) {
        setCell(*doc, k, 1, 2, c.text);
        auto* q = dynamic_cast<TvxQ*>(k.cell(1, 2)->contentObj()->quantity.get());
        raiseUnitPowers(*q);
        EXPECT_EQ(q->plainText(), c.text);
        EXPECT_EQ(raisedChars(*q), c.raised) << std::string(c.text.begin(), c.text.end());
    }
}

// The script reaches the doc through the Kest's functions; what it finds is written into c.
TEST_F(Kests, ScriptFunctionsReachTablesAndTheirSeries) {
    startEngine();
    TosGrid* owner = addTable(*doc, 3, 1, u"Owner");
    addItemInCell(*doc, *owner, 0, 0, u"3 m");
    addItemInCell(*doc, *owner, 1, 0, u"4 m");
    const std::u16string script =
        u"m = []; t = getTable('Owner'); s = t.mainQs(); "
        u"m += [str(s.count), s.sum.text, str(t.mainQCount), str(t.mainQ(-4)), t.mainQ(-1).text]; "
        u"m += [str(getRunOwner().isNBounding), str(getGrid('nobody'))]; "
        u"exec(\"try:\\n    getQ(5)\\nexcept TypeError as x:\\n    m.append(str(x))\"); "
        u"exec(\"try:\\n    getRowQ('a', 1, 2)\\nexcept TypeError as x:\\n    m.append(str(x))\"); "
        u"c.text = '|'.join(m)";
    EXPECT_EQ(resultOf(script, owner), u"3|7 m|3|None||True|None|Required: Label or Watermark|wrong args");
}

// Series over mixed columns, a merged cell and a row label, each found through its table.
TEST_F(Kests, SeriesAndLabelsOfTables) {
    startEngine();
    TosGrid* mixed = addTable(*doc, 2, 1, u"Mixed");
    addItemInCell(*doc, *mixed, 0, 0, u"2 m");
    addItemInCell(*doc, *mixed, 1, 0, u"5 s");
    TosGrid* texts = addTable(*doc, 2, 1, u"Texts");
    addItemInCell(*doc, *texts, 0, 0, u"1 m");
    addItemInCell(*doc, *texts, 1, 0, u"abc");
    TosGrid* merged = addTable(*doc, 3, 2, u"Merged");
    merged->rows->merge(0, 0, 2, 1);
    TosGrid* labels = addTable(*doc, 1, 4, u"Labels");
    for (int32_t c = 0; c < 4; ++c) addItemInCell(*doc, *labels, 0, c, c ? std::u16string(1, char16_t(u'0' + c)) : u"w");
    const std::u16string script =
        u"m = []; l = getTable('Labels'); "
        u"exec(\"try:\\n    getTable('Mixed').mainQs().sum\\nexcept TypeError as x:\\n    m.append(str(x))\"); "
        u"m += [str(getTable('Texts').mainQs().sum), str(getTable('Merged').mainQCount)]; "
        u"m += [l.rowQ('w').text, l.rowQ('w', 0).text, l.rowQ('w', 2).text, str(l.rowQ('nothing'))]; "
        u"exec(\"try:\\n    l.mainQ(1.5)\\nexcept TypeError as x:\\n    m.append(str(x))\"); "
        u"exec(\"try:\\n    l.mainQCount = 3\\nexcept TypeError as x:\\n    m.append(str(x))\"); "
        u"c.text = '|'.join(m)";
    EXPECT_EQ(resultOf(script),
              u"Required: Compatible Q-type|NotImplemented|2|1|1|3|None|wrong args|table.mainQCount protected");
}

// Labels of every kind: a watermark (the object's name), a quantity, a cell and a text; the
// row and column forms that search through a quantity's own column or row.
TEST_F(Kests, LabelsOfEveryKindAndTheRowAndColumnForms) {
    startEngine();
    TosGrid* grid = addTable(*doc, 3, 3, u"Grid");
    grid->u_set_name(u"gridMark");
    const char16_t* texts[3][3] = {{u"x", u"p", u"q"}, {u"1 m", u"2 m", u"3 m"}, {u"4 m", u"5 m", u"6 m"}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            Tbitem* item = addItemInCell(*doc, *grid, r, c, texts[r][c]);
            if (r == 2 && c == 1) item->u_set_name(u"five");
        }
    const std::u16string script =
        u"m = []; t = getTable(wm('gridMark')); q = t.cellQ(2, 0); r = t.cellQ(1, 0); "
        u"m += [t.cellQ(wm('five')).text, t.rowQ(wm('five')).text, t.rowQ(r).text, t.rowQ(r.ownerCell, 1).text]; "
        u"m += [q.nyRowQ('x').text, q.nyColQ('x').text, q.nyColQ('x', 1).text, str(q.nxRowQ('6 m'))]; "
        u"m += [r.nxColQ('3 m').text, r.nxRowQ('1 m', 0).text, str(r.nyRowQ('nothing'))]; "
        u"m += [r.nyColQs('x', 0, 1).sum.text, r.nxRowQs('1 m', 0, 1).sum.text, r.nxColQs('2 m', 0, 0).sum.text]; "
        u"m += [str(getGrid(wm('nobody'))), repr(t).split('\\r\\n')[2]]; "
        u"exec(\"try:\\n    r.nyRowQ(1.5)\\nexcept TypeError as x:\\n    m.append(str(x))\"); "
        u"c.text = '|'.join(m)";
    EXPECT_EQ(resultOf(script), u"5 m|6 m|2 m|3 m|p|1 m|4 m|None|6 m|2 m|None|5 m|5 m|5 m|None|Watermark: gridMark|wrong args");
}

// Counting past a table's last cell goes on in its tree: a later table is entered at its first
// cell and walked down, then the items after it; a table bounded for the run stops the walk.
TEST_F(Kests, StepsBeyondATableGoOnThroughLaterSiblings) {
    startEngine();
    Tbitem* root = Tbitem::createWithWideText(u"root", nullptr, false).release();
    doc->addObject(root);
    TosGrid* first = addTable(*doc, 2, 1, u"First");
    TosGrid* second = addTable(*doc, 2, 1, u"Second");
    Tbitem* after = Tbitem::createWithWideText(u"9 s", nullptr, false).release();
    doc->addObject(after);
    for (T2obj* o : std::initializer_list<T2obj*>{first, second, after}) o->attachToTree(root, -1);
    ASSERT_EQ(first->nextSibling(), second);
    for (int32_t r = 0; r < 2; ++r) {
        addItemInCell(*doc, *first, r, 0, r ? u"2 m" : u"1 m");
        addItemInCell(*doc, *second, r, 0, r ? u"4 m" : u"3 m");
    }
    const std::u16string script =
        u"m = []; exec(\"try:\\n    t = getTable('First'); last = t.mainQ(-1); s = getTable('Second'); after = s.mainQ(-1)\\n"
        u"    t.isNBounding = False; s.isNBounding = False\\n"
        u"    tx = lambda v: 'None' if v is None else v.text\\n"
        u"    m.extend([tx(last.nyQ(1)), tx(last.nyQ(2)), tx(last.nyQ(3)), tx(last.nyQ(4)), tx(after.nyQ(-2))])\\n"
        u"    t.isNBounding = True; m.append(str(last.nyQ(1)))\\nexcept Exception as x:\\n    m.append(repr(x))\"); "
        u"c.text = '|'.join(m)";
    EXPECT_EQ(resultOf(script), u"3 m|4 m|9 s|None|2 m|None");
}

// A script of several lines runs line by line.
TEST_F(Kests, AScriptOfSeveralLinesRunsLineByLine) {
    startEngine();
    Tkest& k = namedSections(u"x = a * b");
    auto* script = dynamic_cast<TvxQ*>(k.scriptObject()->quantity.get());
    ASSERT_NE(script, nullptr);
    script->richDoc()->appendLineChars(u"c.set(x)", nullptr);
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"6 m2");
}

// "New Sub-Kest" of a tree makes the layout with its texts.
TEST_F(Kests, ASubKestOfATreeHasItsTexts) {
    Tbitem* root = Tbitem::createWithWideText(u"root", nullptr, false).release();
    doc->addObject(root);
    auto* sub = dynamic_cast<Tkest*>(root->newSubKest(5, -1, false));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(cellText(*sub, 0, 0), u"Given");
    EXPECT_EQ(cellText(*sub, 4, 3), u"Description");
}

// setTextColor colours the whole text of the doc's quantity.
TEST_F(Kests, TextColourReachesTheCell) {
    startEngine();
    Tkest& k = namedSections(u"c.set(a * b); c.setTextColor(255, 0, 0)");
    k.runFor(nullptr);
    TosGridCell* cell = k.cell(5, 2);
    auto* q = cell && cell->contentObj() ? dynamic_cast<TvxQ*>(cell->contentObj()->quantity.get()) : nullptr;
    ASSERT_NE(q, nullptr);
    TrichDoc* rich = q->richDoc();
    ASSERT_TRUE(rich && rich->lineCount() > 0 && rich->line(0)->runs.count() > 0);
    EXPECT_EQ(rich->line(0)->runs.run(0)->color, 0xFFFF0000u);
}

TEST_F(Kests, ARunStartedInsideARunDoesNothing) {
    startEngine();
    Tkest& k = namedSections(u"c.set(a * b)");
    k.running = 1;
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"<none>");
    k.running = 0;
}

// The cancel window of a run stands at the top left of the window showing the Kest, kept 10
// pixels inside the screen, a bar high (30) and 14 bars wide; without a window at 10, 10 in 300 x 40.
TEST_F(Kests, TheCancelWindowStandsAtTheWindowShowingTheKest) {
    class TplacedWindow : public TtestWindow {
    public:
        explicit TplacedWindow(const TRect& r) : TtestWindow(1), r(r) {}
        TRect r;
        TRect bounds() const override { return r; }
    };
    struct Tcase {
        bool shown;
        TRect window;
        int32_t left, top, width, height;
    };
    const Tcase cases[] = {
        {true, {200, 150, 900, 700}, 200, 150, 420, 30},
        {true, {-8, 4, 600, 500}, 10, 10, 420, 30},
        {false, {}, 10, 10, 300, 40},
    };
    startEngine();
    Tkest& k = namedSections(u"c.set(a * b)");
    for (const Tcase& c : cases) {
        TtestWindows windows;
        if (c.shown) {
            windows.windows.push_back(std::make_unique<TplacedWindow>(c.window));
            windows.current = windows.windows.back().get();
            windows.current->doc = doc.get();
        }
        engine->cancelCfg = {};
        k.runFor(nullptr);
        const TcaDlgCfg& cfg = engine->cancelCfg;
        EXPECT_EQ(cfg.left, c.left) << c.window.Left;
        EXPECT_EQ(cfg.top, c.top) << c.window.Left;
        EXPECT_EQ(cfg.width, c.width) << c.window.Left;
        EXPECT_EQ(cfg.height, c.height) << c.window.Left;
    }
}

// A sum shows the precision its operands carry, in the unit of the larger one.
TEST_F(Kests, ASumShowsThePrecisionOfItsOperands) {
    startEngine();
    struct Tcase {
        std::u16string b, shown;
    };
    const Tcase cases[] = {{u"50 cm", u"6.5 m"}, {u"0.25 m", u"6.25 m"}, {u"-150 cm", u"4.5 m"}, {u"1 m", u"7 m"}};
    for (const Tcase& c : cases) {
        Tkest& k = namedSections(u"c.set(a*x+b)");
        setCell(*doc, k, 1, 2, u"2 m/s");
        setCell(*doc, k, 2, 2, c.b);
        setCell(*doc, k, 6, 1, u"x");
        setCell(*doc, k, 6, 2, u"3 s");
        k.runFor(nullptr);
        EXPECT_EQ(cellText(k, 5, 2), c.shown) << std::string(c.b.begin(), c.b.end());
    }
}

TEST_F(Kests, AMissingModuleSetsTheImportMarkAndTheRunGoesOn) {
    startEngine();
    Tkest& k = namedSections(u"c.set(a + b)");
    TpiImport& imp = k.imports.add();
    imp.moduleText = "noSuchModuleHere";
    imp.kind = 5;
    k.runFor(nullptr);
    EXPECT_TRUE(k.importFailed);
    // The interpreter is reset completely after such a run.
    EXPECT_FALSE(pyIsInitialized(*engine));
    EXPECT_EQ(cellText(k, 5, 2), u"5 m");
}

TEST_F(Kests, StoredKestReadsBackByteExact) {
    Tkest& k = namedSections(u"c.set(a * b)");
    k.set2 = 0x01020304;
    k.set7 = 0xBEEF;
    TpiImport& imp = k.imports.add();
    imp.moduleText = "math as m";
    imp.attrList = "sqrt";
    imp.kind = 2;
    const std::string bytes = recordBytes([&](TvxFile& f) { k.u_write(f); });
    std::unique_ptr<TvxFile> in = streamOver(bytes);
    std::unique_ptr<T2obj> back = TCSystem::readObject(*in);
    auto* kb = dynamic_cast<Tkest*>(back.get());
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->set2, 0x01020304u);
    ASSERT_EQ(kb->imports.count(), 1);
    EXPECT_EQ(kb->imports.at(0).attrList, "sqrt");
    EXPECT_EQ(recordBytes([&](TvxFile& f) { kb->u_write(f); }), bytes);

    // An import count that the bytes cannot hold is the stream's damage, not an allocation.
    std::string damaged = bytes;
    const std::string countAndFirst = std::string("\x01\x00", 2) + std::string("\x09\x00\x00\x00", 4) + "math as m";
    const size_t at = damaged.find(countAndFirst);
    ASSERT_NE(at, std::string::npos);
    damaged[at] = '\x7F';
    std::unique_ptr<TvxFile> bad = streamOver(damaged);
    EXPECT_THROW(TCSystem::readObject(*bad), TvxException);
}

TEST_F(Kests, ImportTextsParseInTwoFormsOnly) {
    struct Tcase {
        const char* text;
        bool ok;
        const char* module;
        const char* alias;
    };
    const Tcase cases[] = {
        {"math", true, "math", ""},         {"m as  x", true, "m", "x"},   {"m   as x y", true, "m", "x"},
        {"m as", false, "", ""},            {"m x", false, "", ""},        {" m", false, "", ""},
        {"", false, "", ""},                {"m ", false, "", ""},
    };
    for (const Tcase& c : cases) {
        std::string module, alias;
        EXPECT_EQ(parseImportText(c.text, module, alias), c.ok) << c.text;
        EXPECT_EQ(module, c.module) << c.text;
        EXPECT_EQ(alias, c.alias) << c.text;
    }
    TpiImports imports;
    for (const char* text : {"math", "os", "math as m"}) {
        TpiImport& i = imports.add();
        i.moduleText = text;
        i.kind = 5;
    }
    removeDuplicateImports(imports);
    EXPECT_EQ(imports.at(1).kind, 5);
    EXPECT_EQ(imports.at(2).kind, 0);
}

}  // namespace
}  // namespace trevix::testing
