// Kest tables: their stored form, the layouts a user inserts, the import list, and runs that
// bind the table's named quantities to a script and write its results back.
#include "kestTestSupport.h"

#include "trevix/model/vxCSystem.h"
#include "trevix/scripting/types/vxPiQ.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/text/vxQuantity.h"

namespace trevix::testing {
namespace {

std::u16string cellText(TosGrid& t, int32_t r, int32_t c) {
    TosGridCell* cell = t.cell(r, c);
    T2obj* o = cell ? cell->contentObj() : nullptr;
    auto* q = o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr;
    return q ? q->plainText() : u"<none>";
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
    }
    auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", 5));
    EXPECT_EQ(cellText(*k, 0, 0), u"Given");
    EXPECT_EQ(cellText(*k, 4, 0), u"Result");
    EXPECT_EQ(cellText(*k, 4, 3), u"Description");
    EXPECT_EQ(k->typeCaption(), "Kest");
    T2obj* ref = createKestLayout(*doc, u"", 6);
    EXPECT_EQ(ref->u_classid(), classId::kestRef);
    EXPECT_EQ(cellText(*static_cast<TosGrid*>(ref), 0, 0), u"Kest in:");
}

TEST_F(Kests, ARunWritesTheResultIntoTheTable) {
    startEngine();
    Tkest& k = namedSections(u"c.set(a * b)");
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"6 m2");
    EXPECT_FALSE(k.isRunning());
    EXPECT_FALSE(k.interrupted);
    // A second run finds the result cell filled and sets it again.
    setCell(*doc, k, 1, 2, u"4 m");
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"12 m2");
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
    Tkest& k = namedSections(script);
    k.runFor(owner);
    EXPECT_EQ(cellText(k, 5, 2), u"3|7 m|3|None||True|None|Required: Label or Watermark|wrong args");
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
    Tkest& k = namedSections(script);
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2),
              u"Required: Compatible Q-type|NotImplemented|2|1|1|3|None|wrong args|table.mainQCount protected");
}

TEST_F(Kests, ARunStartedInsideARunDoesNothing) {
    startEngine();
    Tkest& k = namedSections(u"c.set(a * b)");
    k.running = 1;
    k.runFor(nullptr);
    EXPECT_EQ(cellText(k, 5, 2), u"<none>");
    k.running = 0;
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
