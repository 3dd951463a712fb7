// List markers: their texts, stored records, geometry on the baseline, SVG and HTML, and the
// numbering of the markers of a tree's sub-items.
#include "trevix/shapes/docHistoryHost.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/figures/vxMarkerDialog.h"
#include "trevix/figures/vxPosMarker.h"
#include "trevix/foundation/vxHash.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix::testing {

namespace {

constexpr double pt = TvxSysBase::unitsPerPt;

std::unique_ptr<TposMarker> readMarker(const std::string& bytes, int32_t version = docFormatVersion) {
    auto m = std::make_unique<TposMarker>(nullptr);
    auto f = fileOver(bytes, version);
    m->u_read(*f);
    return m;
}

template <class T>
std::string raw(T v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// ---- the marker on its own ---------------------------------------------------------------------

TEST(TposMarkerTexts, KindsGiveTheirNumberTexts) {
    const struct {
        uint8_t kind;
        int32_t n;
        const char* text;
    } cases[] = {
        {12, 1, "1."},  {14, 3, "3)"},    {16, 4, "iv."},  {18, 9, "ix)"},  {20, 4, "IV."},    {22, 1994, "MCMXCIV)"},
        {24, 1, "a."},  {26, 702, "zz)"}, {28, 28, "AB."}, {30, 27, "AA)"}, {28, 703, "AAA."}, {16, 0, "?."},
        {28, -3, "?."}, {4, 5, ""},       {6, 5, ""},      {0, 1, ""},      {13, 7, "7."},
    };
    for (const auto& c : cases) EXPECT_EQ(TposMarker::kindText(c.kind, c.n), c.text) << int(c.kind) << " " << c.n;
}

TEST(TposMarkerTexts, NestedMarkersCarryTheirParentsTextOnlyUnderDecimalKinds) {
    TposMarker parent(nullptr), child(nullptr);
    parent.kind = 12;
    parent.number = 2;
    parent.remakeText(nullptr);
    child.kind = 13;
    child.number = 3;
    child.remakeText(&parent);
    EXPECT_EQ(child.text, "2.3.");
    // HTML drops the last point; the intermediate doc learns its level.
    EXPECT_EQ(child.htmlText(), u"2.3");
    EXPECT_EQ(child.markerListLevel(), 2);
    parent.kind = 14;
    parent.remakeText(nullptr);
    child.remakeText(&parent);
    EXPECT_EQ(child.text, "3.");
    // Symbols write their character, or a footnote number.
    child.kind = 32;
    EXPECT_EQ(child.htmlText(), u"\u00BB");
    EXPECT_EQ(child.markerText(), u"(3) ");
    child.kind = 5;  // the nested hyphen
    EXPECT_EQ(child.htmlText(), u"-");
}

class TposMarkerRecord : public ::testing::Test {};

// A symbol kind stores a compact font, a text kind its number, text and the whole font; both
// read back to the same bytes, and a stream before version 42 has neither the reserved byte nor
// the colour mode.
TEST_F(TposMarkerRecord, SymbolAndTextKindsReadBackToTheSameBytes) {
    TposMarker disc(nullptr);
    disc.left = 100;
    disc.top = 250;
    disc.kind = 6;
    disc.font->size = 12 * pt;
    disc.colorMode = 1;
    const std::string bytes = streamOf(disc);
    const std::string expected = raw<uint8_t>(0) + raw(100.0) + raw(250.0) + raw<uint8_t>(6) + raw<uint8_t>(0x28) +
        raw(12 * pt) + raw<uint8_t>(1);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(streamOf(*readMarker(bytes)), bytes);

    TposMarker coloured(nullptr);
    coloured.kind = 10;
    coloured.font->color = 0xFF112233;
    coloured.font->background = 0xFFFFFFFF;
    const std::string cb = streamOf(coloured);
    EXPECT_EQ(cb.size(), 1 + 16 + 1 + 1 + 4 + 4 + 8 + 1u);
    auto back = readMarker(cb);
    EXPECT_EQ(back->font->color, 0xFF112233u);
    EXPECT_EQ(back->font->background, 0xFFFFFFFFu);
    EXPECT_EQ(streamOf(*back), cb);

    TposMarker number(nullptr);
    number.kind = 20;
    number.number = 14;
    number.remakeText(nullptr);
    number.font->style = TvxFont::styleBold;
    number.font->size = 9 * pt;
    const std::string nb = streamOf(number);
    back = readMarker(nb);
    EXPECT_EQ(back->text, "XIV.");
    EXPECT_EQ(back->number, 14);
    EXPECT_TRUE(back->font->isBold());
    EXPECT_EQ(back->boxChanged, 1);
    EXPECT_EQ(streamOf(*back), nb);

    // Version 41: the same record without its first and last byte.
    const std::string old = nb.substr(1, nb.size() - 2);
    back = readMarker(old, 41);
    EXPECT_EQ(back->text, "XIV.");
    EXPECT_EQ(streamOf(*back, 41), nb);
}

TEST_F(TposMarkerRecord, DamagedRecordsRaiseTheProgramsException) {
    TposMarker m(nullptr);
    m.kind = 12;
    m.remakeText(nullptr);
    const std::string good = streamOf(m);
    // Cut short anywhere.
    for (size_t n : {size_t(0), size_t(5), size_t(18), good.size() - 1})
        EXPECT_THROW(readMarker(good.substr(0, n)), TvxException) << n;
    // A text length far beyond the record.
    std::string longText = good;
    const int32_t huge = 0x7FFFFFF0;
    longText.replace(1 + 16 + 1 + 4, 4, raw(huge));
    EXPECT_THROW(readMarker(longText), TvxException);
    // A box that is no number.
    std::string nan = good;
    nan.replace(1, 8, raw(std::nan("")));
    EXPECT_THROW(readMarker(nan), TvxException);
}

// The marker stands on the baseline: its top is the baseline plus its height less the descent;
// the symbols fill a square centred in the marker above the baseline.
TEST(TposMarkerGeometry, MarkersStandOnTheBaseline) {
    for (uint8_t kind : {uint8_t(6), uint8_t(12)}) {
        TposMarker m(nullptr);
        m.kind = kind;
        m.font->size = 12 * pt;
        m.remakeText(nullptr);
        m.setPosAtBase(1000, 5000);
        EXPECT_GT(m.width, 0) << int(kind);
        EXPECT_GT(m.height, 0) << int(kind);
        EXPECT_GT(m.baselineOffset, 0) << int(kind);
        EXPECT_DOUBLE_EQ(m.left, 1000);
        EXPECT_NEAR(m.baseline(), 5000, 1e-9);
        EXPECT_DOUBLE_EQ(m.advance(), m.width + m.height / 3);
        if (kind == 6) {
            const TcoRect sq = m.symbolSquare();
            const double c = std::min(m.width, m.height / 3);
            EXPECT_NEAR(sq.right - sq.left, c, 1e-9);
            EXPECT_NEAR(sq.left, 1000 + (m.width - c) / 2, 1e-9);
            EXPECT_NEAR(sq.top, 5000 + c * 9 / 7, 1e-9);
        }
    }
    // The nested kind leaves a tenth of its height more room than its text.
    TposMarker plain(nullptr), nested(nullptr);
    plain.kind = 12;
    nested.kind = 13;
    for (TposMarker* m : {&plain, &nested}) {
        m->font->size = 12 * pt;
        m->number = 4;
        m->remakeText(nullptr);
        m->recalc();
    }
    EXPECT_NEAR(nested.width, plain.width + plain.height / 10, 1e-9);
}

TEST(TposMarkerExport, SvgAndHtmlWriteTheMarkersTexts) {
    TwritersSys sys(0.1);
    TposMarker m(nullptr);
    m.font->size = 12 * pt;
    m.kind = 28;
    m.number = 28;
    m.remakeText(nullptr);
    m.setPosAtBase(0, 0);
    std::string svg = bytesOf([&](TvxFile& f) { m.writeSvg(f); });
    EXPECT_NE(svg.find(">AB.<"), std::string::npos) << svg;
    EXPECT_NE(svg.find("scale(1,-1)"), std::string::npos) << svg;
    // The default font writes plain text; another font a run in its class.
    std::string html = bytesOf([&](TvxFile& f) { m.writeHtml(f, true); });
    EXPECT_NE(html.find("AB. "), std::string::npos) << html;
    m.font->style = TvxFont::styleBold;
    html = bytesOf([&](TvxFile& f) { m.writeHtml(f, false); });
    EXPECT_NE(html.find("<span"), std::string::npos) << html;
    // The symbols: a circle, a polygon, a filled rectangle, a line.
    const struct {
        uint8_t kind;
        const char* element;
    } shapes[] = {{6, "<circle"}, {8, "<path"}, {10, "<rect"}, {4, "<line"}};
    for (const auto& s : shapes) {
        m.kind = s.kind;
        m.boxChanged = 1;
        svg = bytesOf([&](TvxFile& f) { m.writeSvg(f); });
        EXPECT_NE(svg.find(s.element), std::string::npos) << int(s.kind) << svg;
    }
    // A background comes first as a rectangle of the bounds.
    m.kind = 12;
    m.font->background = 0xFFFFFF00;
    svg = bytesOf([&](TvxFile& f) { m.writeSvg(f); });
    EXPECT_EQ(svg.find("<rect"), svg.find_first_not_of("\r\n"));
}

// Disc, triangle and square go into HTML as pictures: a white disc is drawn on black, and equal
// pictures share one file.
TEST(TposMarkerExport, PictureKindsShareTheirPictureFiles) {
    TempFolder tmp;
    TwritersSys sys(0.1);
    sys.html.outputFileName = tmp / "page.html";
    ASSERT_TRUE(sys.html.createFilesFolder());
    auto srcOf = [](const std::string& html) {
        const size_t at = html.find("src=\"");
        return at == std::string::npos ? std::string() : html.substr(at + 5, html.find('"', at + 5) - at - 5);
    };
    TposMarker white(nullptr), again(nullptr), black(nullptr);
    for (TposMarker* m : {&white, &again, &black}) {
        m->kind = 6;
        m->font->size = 24 * pt;
        m->font->color = m == &black ? 0xFF000000 : 0xFFFFFFFF;
        m->setPosAtBase(0, 0);
    }
    const std::string a = bytesOf([&](TvxFile& f) { white.writeHtml(f, false); });
    const std::string b = bytesOf([&](TvxFile& f) { again.writeHtml(f, false); });
    const std::string c = bytesOf([&](TvxFile& f) { black.writeHtml(f, false); });
    EXPECT_EQ(a.rfind("<img", 0), 0u) << a;
    EXPECT_NE(a.find("vertical-align: -3%;"), std::string::npos) << a;
    ASSERT_FALSE(srcOf(a).empty()) << a;
    EXPECT_EQ(srcOf(a), srcOf(b));
    EXPECT_NE(srcOf(a), srcOf(c));
    // The file is a GIF under "symbols", named by the checksum of its bytes.
    EXPECT_EQ(srcOf(a).rfind("symbols/s", 0), 0u) << a;
    const std::string gif = tmp.read(srcOf(a));
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", crc32(gif.data(), gif.size()));
    EXPECT_EQ(srcOf(a), std::string("symbols/s") + hex + ".gif");
}

// ---- numbering in a tree -----------------------------------------------------------------------

class TmarkerNumbering : public ThistoryShapesHome {
protected:
    void SetUp() override {
        ThistoryShapesHome::SetUp();
        installFigures();
    }
    static std::string markerTextOf(T2obj* o) {
        const TmarkerPart* m = o ? o->listMarker() : nullptr;
        return m ? m->text : std::string("-");
    }
    // New items of the texts joined to the root's tree, each after the one before.
    static std::vector<Tbitem*> joinedSubs(Tfocus& doc, Tbitem* root, std::initializer_list<std::u16string> names) {
        std::vector<Tbitem*> subs;
        for (const std::u16string& name : names) {
            subs.push_back(newItem(doc, name, 0, 0));
            subs.back()->joinTree(root, subs.size() > 1 ? subs[subs.size() - 2] : nullptr);
        }
        return subs;
    }
    static std::vector<std::string> texts(TosTree& t) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < t.subCount(); ++i) out.push_back(markerTextOf(t.sub(i)));
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST_F(TmarkerNumbering, TreeStylesNumberTheSubItemsAndNestedLevelsCarryTheirParents) {
    Tfocus& doc = *newLibraryDoc("M0000000000000000000000000000000000M");
    Tbitem* root = newItem(doc, u"R", 0, 0);
    const std::vector<Tbitem*> subs = joinedSubs(doc, root, {u"s", u"s", u"s"});
    root->setSubListMode(12);
    EXPECT_EQ(texts(*root), (Texts{"1.", "2.", "3."}));
    // The item lays its marker out in front of its text, on the text's first baseline.
    Tbitem* second = subs[1];
    second->boxChanged = 1;
    second->recalc();
    const auto* marker = dynamic_cast<const TposMarker*>(second->listMarker());
    ASSERT_NE(marker, nullptr);
    const TtextPart& text = *second->quantity;
    EXPECT_GT(marker->width, 0);
    EXPECT_LE(marker->right(), text.left + 1e-6);
    EXPECT_NEAR(marker->baseline(), text.top - text.firstAscent(), 1e-6);
    // A second level of the nested kind.
    Tbitem* a = newItem(doc, u"a", 0, 0);
    Tbitem* b = newItem(doc, u"b", 0, 0);
    a->joinTree(subs[1], nullptr);
    b->joinTree(subs[1], a);
    subs[1]->setSubListMode(13);
    EXPECT_EQ(texts(*subs[1]), (Texts{"2.1.", "2.2."}));
    // Other styles.
    root->setSubListMode(16);
    EXPECT_EQ(texts(*root), (Texts{"i.", "ii.", "iii."}));
    // The nested kind under a roman parent has no parent text.
    EXPECT_EQ(texts(*subs[1]), (Texts{"1.", "2."}));
    root->setSubListMode(28);
    EXPECT_EQ(texts(*root), (Texts{"A.", "B.", "C."}));
    // A place-independent item shows no marker and is not counted.
    subs[0]->setMarkerFlag(true);
    EXPECT_EQ(texts(*root), (Texts{"-", "A.", "B."}));
    subs[0]->setMarkerFlag(false);
    // Mode 0 removes the markers of the default look.
    root->setSubListMode(0);
    EXPECT_EQ(texts(*root), (Texts{"-", "-", "-"}));
}

TEST_F(TmarkerNumbering, InsertDeleteAndMoveRenumber) {
    Tfocus& doc = *newLibraryDoc("N0000000000000000000000000000000000N");
    Tbitem* root = newItem(doc, u"R", 0, 0);
    const std::vector<Tbitem*> xy = joinedSubs(doc, root, {u"x", u"y"});
    Tbitem *x = xy[0], *y = xy[1];
    root->setSubListMode(14);
    EXPECT_EQ(texts(*root), (Texts{"1)", "2)"}));
    // Inserted first: the others move down.
    Tbitem* w = newItem(doc, u"w", 0, 0);
    w->joinTree(root, nullptr);
    EXPECT_EQ(texts(*root), (Texts{"1)", "2)", "3)"}));
    EXPECT_EQ(markerTextOf(y), "3)");
    // Moved to the end.
    x->joinTree(root, y);
    EXPECT_EQ(root->sub(2), x);
    EXPECT_EQ(texts(*root), (Texts{"1)", "2)", "3)"}));
    EXPECT_EQ(markerTextOf(y), "2)");
    // Taken out: the rest close up.
    w->leaveHolders();
    EXPECT_EQ(texts(*root), (Texts{"1)", "2)"}));
    EXPECT_EQ(markerTextOf(y), "1)");
}

// Own markers (style 2): the object sets its kind and number; a kind of 0 keeps the marker only
// while its look differs from the default.
TEST_F(TmarkerNumbering, OwnMarkersKeepTheirNumberAndDropWithTheDefaultLook) {
    Tfocus& doc = *newLibraryDoc("O0000000000000000000000000000000000O");
    Tbitem* item = newItem(doc, u"i", 0, 0);
    item->setMarkerStyle(20);
    ASSERT_NE(item->listMarker(), nullptr);
    item->setMarkerNumber(4);
    EXPECT_EQ(markerTextOf(item), "IV.");
    EXPECT_DOUBLE_EQ(item->listMarker()->font->size, testing::textOf(*item).fontSize());
    item->setMarkerStyle(0);
    EXPECT_EQ(item->listMarker(), nullptr);
    item->setMarkerStyle(12);
    item->listMarker()->font->color = 0xFFFF0000;
    item->setMarkerStyle(0);
    ASSERT_NE(item->listMarker(), nullptr);
    EXPECT_EQ(item->listMarker()->kind, 0);
    // A copy gets its own marker with the same values.
    std::unique_ptr<Tdim> made = item->u_createCopy();
    auto* copy = dynamic_cast<T2obj*>(made.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->listMarker(), nullptr);
    EXPECT_NE(copy->listMarker(), item->listMarker());
    EXPECT_EQ(copy->listMarker()->font->color, 0xFFFF0000u);
}

// A colour on the selected marker opens a history step; stepping back restores the doc file.
TEST_F(TmarkerNumbering, MarkerColourStepRestoresTheDocByteExact) {
    Tfocus& doc = *newLibraryDoc("P0000000000000000000000000000000000P");
    host.doc = &doc;
    Tbitem* item = newItem(doc, u"i", 0, 0);
    item->setMarkerStyle(6);
    TSL sl(nullptr);
    item->signal = &sl;
    item->setMode(422);
    sl.kind = 6;
    sl.color = 0xFF0000FF;
    item->onModes421to422();
    EXPECT_EQ(item->listMarker()->font->color, 0xFF0000FFu);
    const std::string before = host.recordedBytes;
    ASSERT_FALSE(before.empty());
    ASSERT_GT(vx->history->stepCount(), 0);
    EXPECT_EQ(vx->history->step(vx->history->stepCount() - 1)->caption, "Change Listmarker color");
    item->signal = nullptr;
    doc.save();
    EXPECT_NE(fileBytes(doc), before);
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), before);
    host.doc = nullptr;
}

// The dialog offers the holder's kind where the holder decides, else every kind; its choices
// set the place-independent flag, the kind, the number and the colours.
TEST_F(TmarkerNumbering, TheDialogOffersAndSetsTheKinds) {
    Tfocus& doc = *newLibraryDoc("Q0000000000000000000000000000000000Q");
    Tbitem* root = newItem(doc, u"R", 0, 0);
    const std::vector<Tbitem*> ab = joinedSubs(doc, root, {u"a", u"b"});
    Tbitem *a = ab[0], *b = ab[1];
    TobjPosmaDlg rootDlg(*root);
    EXPECT_EQ(rootDlg.formCaption(), "Listmarkers   (Ctrl+M)");
    EXPECT_EQ(rootDlg.groupCaption(), "Listmarker for Item:");
    EXPECT_TRUE(rootDlg.containedShown());
    rootDlg.chooseContainedKind(2);  // refused
    EXPECT_EQ(root->subListMode, 0);
    rootDlg.chooseContainedKind(12);
    EXPECT_EQ(markerTextOf(b), "2.");

    TobjPosmaDlg dlg(*b);
    ASSERT_TRUE(dlg.kindDictated());
    const auto choices = dlg.markerChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].caption, "Decimal point: 1.");
    EXPECT_EQ(choices[1].caption, "Place-independent: no marker");
    EXPECT_EQ(dlg.selectedKind(), 12);
    EXPECT_TRUE(dlg.numberShown());
    EXPECT_FALSE(dlg.numberEnabled());
    dlg.chooseKind(1);
    EXPECT_TRUE(b->markerFlag);
    EXPECT_EQ(dlg.selectedKind(), 1);
    EXPECT_EQ(markerTextOf(b), "-");
    dlg.chooseKind(12);
    EXPECT_FALSE(b->markerFlag);
    EXPECT_EQ(markerTextOf(b), "2.");

    // A free item chooses any kind and its number.
    Tbitem* free = newItem(doc, u"f", 0, 0);
    TobjPosmaDlg own(*free);
    EXPECT_FALSE(own.kindDictated());
    EXPECT_EQ(own.markerChoices().size(), 18u);
    EXPECT_EQ(own.selectedKind(), 0);
    own.chooseKind(26);
    own.setNumber(3);
    EXPECT_EQ(markerTextOf(free), "c)");
    own.setNumber(1001);  // beyond the dialog's range
    EXPECT_EQ(markerTextOf(free), "c)");

    // The colour goes to the siblings and onto the clipboard, from where it pastes.
    b->listMarker()->font->background = 0xFF000000;
    dlg.setColorMode(1);
    EXPECT_EQ(b->listMarker()->font->color, 0xFFFFFFFFu);
    dlg.setColor(0xFF00FF00);
    EXPECT_EQ(dlg.colorMode(), 0);
    dlg.copyColorToSiblings();
    EXPECT_EQ(a->listMarker()->font->color, 0xFF00FF00u);
    dlg.copyColorToClipboard();
    EXPECT_EQ(vx->clipboard->content(), 23);
    EXPECT_TRUE(free->pasteMarkerColor());
    EXPECT_EQ(free->listMarker()->font->color, 0xFF00FF00u);
}

}  // namespace trevix::testing
