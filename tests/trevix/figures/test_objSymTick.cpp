#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/convert/svgWriterSys.h"

#include "dibCanvas.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/figures/vxObjTick.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace trevix::testing {

namespace {

constexpr double pt = TvxSysBase::unitsPerPt;

std::string partBytes(const TobjPart& part) {
    return bytesOf([&](TvxFile& f) { part.writePart(f); });
}

std::string fontBytes(TvxFont& font) {
    return bytesOf([&](TvxFile& f) { font.write(f); });
}

std::string colorBytes(Tcolor32 c) { return int32Bytes(int32_t(c)); }

std::string boxBytes(double l, double t, double w, double h) {
    return doubleBytes(l) + doubleBytes(t) + doubleBytes(w) + doubleBytes(h);
}

template <class T>
std::unique_ptr<T> readPartFrom(const std::string& bytes, TObject* owner = nullptr) {
    auto p = std::make_unique<T>(owner);
    p->readPart(*fileOver(bytes));
    return p;
}

std::unique_ptr<Tbitem> readItem(const std::string& bytes) {
    std::unique_ptr<T2obj> obj = TCSystem::readObject(*fileOver(bytes));
    auto* item = dynamic_cast<Tbitem*>(obj.get());
    if (item) obj.release();
    return std::unique_ptr<Tbitem>(item);
}

std::unique_ptr<TvxFont> fontOf(const std::string& name, double sizePt, uint8_t style = 0) {
    auto f = std::make_unique<TvxFont>();
    f->setName(name);
    f->size = sizePt * pt;
    f->style = style;
    return f;
}

TobjSym* symbolOf(T2obj& obj) { return dynamic_cast<TobjSym*>(obj.symbol.get()); }
TobjTick* tickOf(T2obj& obj) { return dynamic_cast<TobjTick*>(obj.tick.get()); }


}  // namespace

class Tfigures : public TtextParts {
protected:
    void SetUp() override {
        TtextParts::SetUp();
        installFigures();
    }
};

// ---- stream records -----------------------------------------------------------------------------

TEST_F(Tfigures, SymbolRecordsCarryBoxKindAndContent) {
    TobjSym chars;
    chars.setChars("Right Arrow", "DejaVu Sans", u"\u2192\xD83D\xDE00");
    withBox(chars, 10, 20, 30, 40);
    chars.font->color = 0xFF112233;
    const std::string written = partBytes(chars);
    const std::string units("\x92\x21\x3D\xD8\x00\xDE", 6);
    EXPECT_EQ(written,
              std::string(1, '\0') + boxBytes(10, 20, 30, 40) + std::string(1, '\0') + int32Bytes(3) + units +
                  fontBytes(*chars.font));
    auto back = readPartFrom<TobjSym>(written);
    EXPECT_EQ(back->codes, chars.codes);
    EXPECT_EQ(back->font->name, "DejaVu Sans");
    EXPECT_EQ(back->font->color, 0xFF112233u);
    EXPECT_EQ(back->height, 40);
    EXPECT_TRUE(back->name.empty());  // names are not stored
    EXPECT_EQ(partBytes(*back), written);

    // A picture stores its file name and background; its font size is the box height.
    TobjSym picture;
    picture.setPicture("Star", "star-icon");
    picture.height = 120;
    picture.font->background = 0xFF00FF00;
    const std::string pictureBytes = partBytes(picture);
    EXPECT_EQ(pictureBytes,
              std::string(1, '\0') + boxBytes(0, 0, 0, 120) + std::string(1, '\1') + int32Bytes(9) + "star-icon" +
                  colorBytes(0xFF00FF00));
    auto pictureBack = readPartFrom<TobjSym>(pictureBytes);
    EXPECT_EQ(pictureBack->kind, TobjSym::kindPicture);
    EXPECT_EQ(pictureBack->fileName, "star-icon");
    EXPECT_EQ(pictureBack->font->background, 0xFF00FF00u);
    EXPECT_DOUBLE_EQ(pictureBack->font->getSize(), 120);
    EXPECT_EQ(partBytes(*pictureBack), pictureBytes);

    // Any other kind holds nothing after its kind byte; the flags byte is read and ignored.
    const std::string other = std::string(1, '\7') + boxBytes(1, 2, 3, 4) + std::string(1, '\5');
    auto otherBack = readPartFrom<TobjSym>(other);
    EXPECT_EQ(otherBack->kind, 5);
    EXPECT_EQ(partBytes(*otherBack), std::string(1, '\0') + other.substr(1));
}

TEST_F(Tfigures, TickRecordsLeaveOutTheColoursTheirFlagsName) {
    struct Case {
        Tcolor32 color;
        Tcolor32 background;
        std::string afterFlags;
        uint8_t flags;
    };
    const Case cases[] = {
        {TobjTick::defaultColor, 0, colorBytes(TobjTick::defaultColor), 8},
        {0xFF000000, 0, "", 40},
        {0xFFFFFFFF, 0xFF102030, colorBytes(0xFF102030), 16},
        {0xFF405060, 0xFF102030, colorBytes(0xFF102030) + colorBytes(0xFF405060), 0},
    };
    for (const Case& c : cases) {
        TobjTick tick;
        tick.color = c.color;
        tick.background = c.background;
        tick.size = 12 * pt;
        tick.left = 99;  // the box is not stored
        const std::string bytes = partBytes(tick);
        EXPECT_EQ(bytes, std::string(1, char(c.flags)) + c.afterFlags + doubleBytes(12 * pt)) << c.flags;
        auto back = readPartFrom<TobjTick>(bytes);
        EXPECT_EQ(back->color, c.color);
        EXPECT_EQ(back->background, c.background);
        EXPECT_DOUBLE_EQ(back->size, 12 * pt);
        EXPECT_EQ(back->boxChanged, 1);  // measured again before it is used
        EXPECT_EQ(partBytes(*back), bytes);
    }
}

TEST_F(Tfigures, DamagedSymbolRecordsRaiseTheStreamError) {
    const std::string head = std::string(1, '\0') + boxBytes(0, 0, 10, 10);
    for (const std::string& damaged : {head + std::string(1, '\0') + int32Bytes(0x7FFFFFF0) + "ab",
                                       head + std::string(1, '\1') + int32Bytes(1000) + "short"}) {
        TobjSym s;
        try {
            s.readPart(*fileOver(damaged));
            ADD_FAILURE() << "read a damaged record";
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), streamDamagedText);
        }
    }
    // A negative count reads as no characters.
    auto none = readPartFrom<TobjSym>(head + std::string(1, '\0') + int32Bytes(-5) + fontBytes(*fontOf("Arial", 10)));
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(Tfigures, AnItemWithSymbolAndTickReadsBackToTheSameBytes) {
    auto item = Tbitem::createWithText("Task");
    TobjSym pick;
    pick.setChars("Check Mark", "DejaVu Sans", u"\u2714");
    pick.font->color = 0xFF0000FF;
    item->setSymbol(&pick);
    item->setTick(TobjTick::defaultColor);
    item->relayoutParts();
    item->placeSymbolAndTick(true);
    ASSERT_NE(symbolOf(*item), nullptr);
    ASSERT_NE(tickOf(*item), nullptr);
    const std::string bytes = bytesOf([&](TvxFile& f) { item->u_write(f); });
    auto back = readItem(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(symbolOf(*back), nullptr);
    ASSERT_NE(tickOf(*back), nullptr);
    EXPECT_EQ(symbolOf(*back)->owner, back.get());
    EXPECT_EQ(tickOf(*back)->owner, back.get());
    EXPECT_EQ(symbolOf(*back)->codes, u"\u2714");
    EXPECT_EQ(bytesOf([&](TvxFile& f) { back->u_write(f); }), bytes);

    // A copy owns parts of its own with the same values.
    auto copy = item->u_createCopy();
    auto* c = dynamic_cast<T2obj*>(copy.get());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(symbolOf(*c), nullptr);
    EXPECT_NE(symbolOf(*c), symbolOf(*item));
    EXPECT_EQ(symbolOf(*c)->owner, c);
    EXPECT_EQ(partBytes(*c->symbol), partBytes(*item->symbol));
    ASSERT_NE(tickOf(*c), nullptr);
    EXPECT_NE(tickOf(*c), tickOf(*item));
    EXPECT_EQ(partBytes(*c->tick), partBytes(*item->tick));
}

// ---- setting, placing and sizing ----------------------------------------------------------------

TEST_F(Tfigures, SetSymbolKeepsTheOwnSizeAndFreesAnEmptySymbol) {
    auto item = Tbitem::createWithText("Text");
    const double textSize = item->caretInfo().fontSize;
    TobjSym pick;
    pick.setChars("Star", "DejaVu Sans", u"\u2605");
    pick.font->size = 40 * pt;
    pick.font->color = 0xFFFF0000;
    pick.font->style = TvxFont::styleBold;
    item->setSymbol(&pick);
    TobjSym* s = symbolOf(*item);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->owner, item.get());
    EXPECT_EQ(s->codes, u"\u2605");
    EXPECT_EQ(s->font->name, "DejaVu Sans");
    EXPECT_EQ(s->font->color, 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(s->font->getSize(), textSize);  // the text's size, not the picked one
    EXPECT_EQ(s->font->style, 0);

    // Another pick replaces the content in the same symbol.
    TobjSym other;
    other.setPicture("Icon", "icon-file");
    item->setSymbol(&other);
    EXPECT_EQ(symbolOf(*item), s);
    EXPECT_EQ(s->kind, TobjSym::kindPicture);
    EXPECT_EQ(s->fileName, "icon-file");
    auto used = TusedFiles::createForBitmaps();
    item->collectUsedFiles(*used);
    EXPECT_EQ(used->iconBitmaps.count(), 1);

    // Nil clears the symbol, and an empty one is freed; so is an empty pick (a lone NUL).
    item->setSymbol(nullptr);
    EXPECT_EQ(item->symbol, nullptr);
    TobjSym nul;
    nul.setOneUnit("", "Arial", 0);
    item->setSymbol(&nul);
    EXPECT_EQ(item->symbol, nullptr);
}

TEST_F(Tfigures, SymbolAndTickStandOnTheTextBaseline) {
    auto item = Tbitem::createWithText("Baseline");
    TobjSym pick;
    pick.setChars("", "DejaVu Sans", u"\u2192");
    item->setSymbol(&pick);
    item->setTick(TobjTick::defaultColor);
    item->relayoutParts();
    item->placeSymbolAndTick(true);
    const TcaretInfo caret = item->caretInfo();
    TobjSym* s = symbolOf(*item);
    TobjTick* t = tickOf(*item);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(s->width, 0);
    EXPECT_GT(t->width, 0);
    EXPECT_DOUBLE_EQ(s->left, caret.lineLeft);
    EXPECT_NEAR(s->top - s->font->ascent(), caret.baseline, 1e-9);
    EXPECT_DOUBLE_EQ(t->left, s->right() + TvxSysBase::stdLen);
    EXPECT_NEAR(t->top - t->tickFont()->ascent(), caret.baseline, 1e-9);
    EXPECT_DOUBLE_EQ(s->font->getSize(), caret.fontSize);
    EXPECT_DOUBLE_EQ(t->size, caret.fontSize);

    // A larger text resizes both parts.
    auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
    ASSERT_NE(q, nullptr);
    q->scaleFonts(2);
    item->resizeParts();
    EXPECT_DOUBLE_EQ(s->font->getSize(), item->caretInfo().fontSize);
    EXPECT_DOUBLE_EQ(t->size, item->caretInfo().fontSize);
}

// ---- signals ------------------------------------------------------------------------------------

TEST_F(Tfigures, TheSelectedSymbolHandsItselfToTheSymbolTools) {
    auto item = Tbitem::createWithText("Item");
    TobjSym pick;
    pick.setChars("Star", "DejaVu Sans", u"\u2605");
    item->setSymbol(&pick);
    TSL sl(nullptr);
    item->signal = &sl;
    item->mode = modeSymbolSelected;
    TobjSym tool;
    sl.kind = 9;
    sl.object = &tool;
    item->onModes103to104();
    EXPECT_EQ(tool.codes, u"\u2605");
    EXPECT_EQ(tool.font->name, "DejaVu Sans");
}

TEST_F(Tfigures, TheSymbolAndTickSignalsSetAndRemoveTheParts) {
    auto item = Tbitem::createWithText("Item");
    TSL sl(nullptr);
    item->signal = &sl;
    TobjSym pick;
    pick.setChars("Star", "DejaVu Sans", u"\u2605");
    sl.kind = 8;
    sl.object = &pick;
    item->onHover();
    ASSERT_NE(symbolOf(*item), nullptr);
    EXPECT_NE(symbolOf(*item), &pick);
    EXPECT_EQ(symbolOf(*item)->codes, u"\u2605");
    sl.object = nullptr;
    item->onHover();
    EXPECT_EQ(item->symbol, nullptr);

    sl.kind = 12;
    sl.flagParam = 1;
    item->onHover();
    ASSERT_NE(tickOf(*item), nullptr);
    EXPECT_EQ(tickOf(*item)->color, TobjTick::defaultColor);
    sl.flagParam = 0;
    item->onHover();
    EXPECT_EQ(item->tick, nullptr);
}

TEST_F(Tfigures, AQuantityStartingWithOneCharacterRunGivesTheSignalItsSymbol) {
    auto item = Tbitem::createWithText("x");
    auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
    ASSERT_NE(q, nullptr);
    TSL sl(nullptr);
    item->signal = &sl;
    TobjSym tool;
    sl.object = &tool;

    // The first run is one surrogate pair in a font of its own.
    q->setWideText(u"\xD83D\xDE00", fontOf("Noto Color Emoji", 14).get());
    q->richText->appendToLastLine(u"rest", fontOf("Arial", 10, TvxFont::styleBold).get());
    item->selectQ();
    sl.kind = 9;
    item->onModes94to107();
    EXPECT_EQ(tool.codes, u"\xD83D\xDE00");
    EXPECT_EQ(tool.font->name, "Noto Color Emoji");
    EXPECT_DOUBLE_EQ(tool.font->getSize(), 14 * pt);

    // A first run of two characters changes nothing.
    TobjSym untouched;
    sl.object = &untouched;
    q->setWideText(u"ab", fontOf("Arial", 10).get());
    item->selectQ();
    sl.kind = 9;
    item->onModes94to107();
    EXPECT_TRUE(untouched.isEmpty());
}

// ---- text form and lists ------------------------------------------------------------------------

TEST_F(Tfigures, TextFormsParseAsTheListFileWritesThem) {
    struct Case {
        std::string text;
        bool parses;
        std::u16string units;
        Tcolor32 color;
    };
    const Case cases[] = {
        {"c:U umlaut;Arial;00FC;FF0000", true, u"\u00FC", 0xFFFF0000},
        {"c:  Empty;Arial;;00FF00", true, u"", 0xFF00FF00},
        {"c:Bad;Arial;00G1;000000", false, u"", 0},
        {"c:Short colour;Arial;0041;FF", false, u"", 0},
        {"c:Not hex colour;Arial;0041;GGGGGG", true, u"A", 0xFF000000},
        {"c:No codes end;Arial;0041", false, u"", 0},
        {"x:Unknown;Arial;0041;000000", false, u"", 0},
    };
    for (const Case& c : cases) {
        TobjSym s;
        size_t cursor = 0;
        EXPECT_EQ(s.parseText(c.text, cursor), c.parses) << c.text;
        if (!c.parses) continue;
        EXPECT_EQ(s.kind, TobjSym::kindChars);
        EXPECT_EQ(s.codes, c.units) << c.text;
        EXPECT_EQ(s.font->color, c.color) << c.text;
        EXPECT_EQ(cursor, c.text.size());
    }
    // A picture's file name ends at a blank; the rest is the next entry.
    TobjSym picture;
    const std::string line = "i:Flag;flag icon\r\n";
    size_t cursor = 0;
    ASSERT_TRUE(picture.parseText(line, cursor));
    EXPECT_EQ(picture.kind, TobjSym::kindPicture);
    EXPECT_EQ(picture.fileName, "flag");
    EXPECT_EQ(line.substr(cursor), "icon\r\n");
    EXPECT_EQ(picture.toText(), "i:Flag;flag");

    TobjSym chars;
    chars.setChars("Pair", "Segoe", u"\xD83D\xDE00");
    chars.font->color = 0xFF0A0B0C;
    EXPECT_EQ(chars.toText(), "c:Pair;Segoe;D83DDE00;0A0B0C");
}

TEST_F(Tfigures, SymbolListFilesKeepTheEntriesBeforeABadLine) {
    const std::string path = ::testing::TempDir() + "symbolList.txt";
    {
        TvxSymList list;
        auto a = std::make_unique<TobjSym>();
        a->setChars("Arrow", "Arial", u"\u2192");
        auto b = std::make_unique<TobjSym>();
        b->setPicture("Flag", "flag");
        list.add(a.release());
        list.add(b.release());
        ASSERT_TRUE(list.saveToFile(path));
        TvxSymList back;
        back.loadFromFile(path);
        ASSERT_EQ(back.count(), 2);
        EXPECT_EQ(back.sym(0)->toText(), list.sym(0)->toText());
        EXPECT_EQ(back.sym(1)->toText(), list.sym(1)->toText());
        back.addUniqueFrom(list);
        EXPECT_EQ(back.count(), 2);
        back.addCopies(list, false);
        EXPECT_EQ(back.count(), 4);
        EXPECT_EQ(back.sym(3)->owner, nullptr);
    }
    std::filesystem::remove(path);

    // Without a byte-order mark the names are ANSI text; a bad line ends the loading.
    TvxSymList list;
    list.loadFromText("c:Caf\xE9;Arial;0063;000000\r\nc:Bad;Arial;00G1;000000\r\nc:Late;Arial;0041;000000\r\n");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.sym(0)->name, "Caf\xC3\xA9");
    TvxSymList missing;
    missing.loadFromFile(path);
    EXPECT_EQ(missing.count(), 0);
}

TEST_F(Tfigures, UnicodeTextOfAListEndsWithOneNul) {
    TvxSymList list;
    for (const char16_t* units : {u"\u2192", u"", u"\u00FC"}) {
        auto s = std::make_unique<TobjSym>();
        s->setChars("n", "Arial", units);
        list.add(s.release());
    }
    TMemoryStream ms;
    list.writeUnicodeText(ms, false, true);
    const std::u16string expected = u"\u2192\r\n\u00FC" + std::u16string(1, u'\0');
    ASSERT_EQ(ms.byteCount(), int64_t(expected.size() * 2));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ms.memory()), expected.size()), expected);
    EXPECT_EQ(list.sym(0)->clipboardChars(true), u"\u2192;n;2192");
}

TEST_F(Tfigures, SameGlyphIgnoresTheFontOnlyForPlainCharacters) {
    TobjSym a, b;
    a.setChars("", "Arial", u"A");
    b.setChars("", "Times", u"A");
    EXPECT_TRUE(TobjSym::sameGlyph(a, b));
    EXPECT_FALSE(TobjSym::sameSymbol(a, b));
    a.setChars("", "Arial", u"\uF061");
    b.setChars("", "Times", u"\uF061");
    EXPECT_FALSE(TobjSym::sameGlyph(a, b));
    b.setFontName("Arial");
    EXPECT_TRUE(TobjSym::sameSymbol(a, b));
    b.setColor(0xFF00FF00);
    EXPECT_FALSE(TobjSym::sameSymbolAndColor(a, b));
}

}  // namespace trevix::testing

namespace trevix::testing {

// ---- drawing and export -------------------------------------------------------------------------

namespace {

// An item "Task" with a red arrow symbol and a green tick; with picture, its symbol is a picture
// of the icon library that cannot be had.
std::unique_ptr<Tbitem> taskItem(double top = 900, bool picture = false) {
    auto item = Tbitem::createWithText("Task");
    TobjSym pick;
    if (picture)
        pick.setPicture("Missing", "no-such-icon");
    else
        pick.setChars("Rightwards Arrow", "DejaVu Sans", u"\u2192");
    pick.font->color = 0xFFD02020;
    item->setSymbol(&pick);
    item->setTick(TobjTick::defaultColor);
    item->moveTo(100, top);
    item->boxChanged = 1;
    item->recalc();
    return item;
}

}  // namespace

TEST_F(Tfigures, AnItemDrawsItsSymbolAndTickAfterItsText) {
    auto item = taskItem(1900);
    auto missing = taskItem(900, true);
    ASSERT_NE(symbolOf(*item), nullptr);
    ASSERT_NE(symbolOf(*missing), nullptr);
    TdibCanvas c(int32_t(std::ceil(item->right() / 10)) + 10, 200, 0xFFFFFFFF, 10);
    TcurrentCanvasScope scope(&c.dib);
    item->drawBody(c.dib);
    missing->drawBody(c.dib);
    // The arrow and the mark stand on the text's baseline, the mark after the arrow; a picture
    // that cannot be had shows as a yellow box outlined in red.
    const std::string diff = compareWithGolden("item_symbol_tick", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(Tfigures, SymbolAndTickWriteTheirCharactersIntoPagesPicturesAndTheIntermediateDoc) {
    TexportWritersSys sys;
    auto item = taskItem();
    TobjSym* s = symbolOf(*item);
    TobjTick* t = tickOf(*item);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(t, nullptr);
    const std::string arrow = sys.html.htmlTextOf(u"\u2192", 1);
    const std::string mark = sys.html.htmlTextOf(&TobjTick::glyph, 1);
    const std::string html = bytesOf([&](TvxFile& f) {
        s->writeHtml(f, true);
        t->writeHtml(f, false);
    });
    EXPECT_NE(html.find(sys.html.htmlTextOf(u" \u2192", 2)), std::string::npos) << html;
    EXPECT_LT(html.find(arrow), html.find(mark)) << html;

    s->font->background = 0xFFFFFF00;
    const std::string svg = bytesOf([&](TvxFile& f) {
        s->writeSvg(f);
        t->writeSvg(f);
    });
    const size_t rect = svg.find("<rect");
    const size_t firstText = svg.find("<text");
    EXPECT_NE(rect, std::string::npos) << svg;
    EXPECT_LT(rect, firstText) << svg;
    EXPECT_NE(svg.find("<text", firstText + 1), std::string::npos) << svg;

    TcDoc doc;
    s->name = "Rightwards Arrow";
    s->writeCDocFlags(doc, 0x40000 | 0x80000);
    EXPECT_NE(doc.plainText().find(u"\u2192;Rightwards Arrow;2192"), std::u16string::npos);
    EXPECT_FALSE(doc.open);
}

}  // namespace trevix::testing

namespace trevix::testing {

class TfiguresHome : public TrealPartsHome {
protected:
    TfiguresHome() : TrealPartsHome({.moreParts = {installFigures}, .newDoc = false}) {}
};

TEST_F(TfiguresHome, APictureSymbolTakesItsShapeFromTheIconLibrary) {
    ASSERT_NE(vx->iconLib(), nullptr);
    const std::string source = (root / "tmp/wide.bmp").string();
    {
        std::vector<Tcolor32> pixels(20 * 10, 0xFF3060A0);
        TFileStream out(source, fmCreate);
        writeBmp32(out, 20, 10, pixels.data());
    }
    Tdib32File* icon = vx->importIconFile(source);
    ASSERT_NE(icon, nullptr);
    const std::string iconName = icon->baseName();

    TobjSym s;
    s.setPicture("Wide", iconName);
    EXPECT_TRUE(s.hasPicture());
    EXPECT_DOUBLE_EQ(s.pictureAspect(), 2.0);
    s.recalc();
    EXPECT_DOUBLE_EQ(s.height, defaultTextFont().getSize());
    EXPECT_DOUBLE_EQ(s.width, 2 * s.height);
    auto used = TusedFiles::createForBitmaps();
    s.collectUsedFiles(*used);
    ASSERT_EQ(used->iconBitmaps.count(), 1);
    EXPECT_EQ(used->iconBitmaps.get(0), iconName + ".bmp");

    // A file that the library does not have keeps the default shape.
    TobjSym missing;
    missing.setPicture("Gone", "no-such-icon");
    EXPECT_FALSE(missing.hasPicture());
    EXPECT_DOUBLE_EQ(missing.pictureAspect(), 0.8);
    s.clear();  // gives the bitmap back
    stopAndDestroy();
}

TEST_F(TfiguresHome, ASymbolListOnTheClipboardIsOfferedAsUnicodeText) {
    TvxSymList list;
    for (const char16_t* units : {u"\u2192", u"\u00FC"}) {
        auto s = std::make_unique<TobjSym>();
        s->setChars("n", "Arial", units);
        list.add(s.release());
    }
    list.copyToClipboard();
    TvxCB& cb = *vx->clipboard;
    EXPECT_EQ(cb.content(), 10);
    std::string font;
    EXPECT_FALSE(cb.singleSymbolFont(font));
    auto copy = cb.symbolsFromClipboard();
    auto* symbols = dynamic_cast<TvxSymList*>(copy.get());
    ASSERT_NE(symbols, nullptr);
    ASSERT_EQ(symbols->count(), 2);
    EXPECT_EQ(symbols->sym(1)->codes, u"\u00FC");
    std::unique_ptr<TMemoryStream> text = cb.readFormat(cfUnicodeText);
    ASSERT_NE(text, nullptr);
    const std::u16string expected = u"\u2192\r\n\u00FC" + std::u16string(1, u'\0');
    ASSERT_GE(text->byteCount(), int64_t(expected.size() * 2));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text->memory()), expected.size()), expected);
    stopAndDestroy();
}

}  // namespace trevix::testing
