#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"

using namespace trevix;

namespace {

void addPoints(TgeCurveSL& c, std::initializer_list<TcoP> ps) {
    for (const TcoP& p : ps) c.points->addPoint(p);
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The stream as short words: kind, then the index, cell slot, text or link.
std::vector<std::string> walkOf(TcDoc& doc) {
    std::vector<std::string> out;
    doc.itemCallback = [&out](TreaderSL& item) {
        std::string w = std::to_string(item.kind);
        if (auto* i = dynamic_cast<TindexedSL*>(&item)) w += ":" + std::to_string(i->index);
        if (auto* c = dynamic_cast<TTableCellStartSL*>(&item))
            w += ":" + std::to_string(c->row) + "," + std::to_string(c->col) + "/" + std::to_string(c->colSpan);
        if (auto* c = dynamic_cast<TTableCellEndSL*>(&item)) w += ":" + std::to_string(c->row) + "," + std::to_string(c->col);
        if (auto* s = dynamic_cast<TLineSegSL*>(&item)) w += ":" + narrow(s->chars);
        if (auto* t = dynamic_cast<TTableStartSL*>(&item)) w += ":" + std::to_string(t->rowCount) + "x" + std::to_string(t->colCount);
        out.push_back(w);
    };
    doc.emitItems();
    return out;
}

void loadUtf16(TcDoc& doc, const std::u16string& text, bool drop) {
    TMemoryStream s;
    for (const char16_t c : text) {
        const uint8_t b[2] = {uint8_t(c), uint8_t(c >> 8)};
        s.writeBuffer(b, 2);
    }
    s.setPosition(0);
    doc.loadText(s, drop);
}

}  // namespace

TEST(ReaderItems, CurveAndBoxValidity) {
    auto bezier7 = TgeFreeCurveSL::createOpenBezier();
    for (int i = 0; i < 7; ++i) bezier7->points->add(i, i * i);
    EXPECT_TRUE(bezier7->isValid());
    bezier7->points->setCount(6);
    EXPECT_FALSE(bezier7->isValid());

    auto onePoint = TgeFreeCurveSL::createOpenLines();
    addPoints(*onePoint, {{0, 0}});
    EXPECT_FALSE(onePoint->isValid());
    addPoints(*onePoint, {{1, 0}});
    EXPECT_TRUE(onePoint->isValid());

    struct Case {
        std::vector<TcoP> points;
        bool valid;
    } cases[] = {
        {{{0, 10}, {20, 10}, {20, 0}, {0, 0}}, true},
        {{{5, 10}, {5, 10}, {5, 0}, {5, 0}}, false},  // all at one x
        {{{0, 10}, {20, 10}, {20, 0}}, false},        // three points
        {{{0, 10}, {20, 10}, {20, 0}, {0, 10}}, false},  // no height
    };
    for (const Case& c : cases) {
        TgeRectSL rect;
        TgeEllipseSL ellipse;
        for (const TcoP& p : c.points) rect.points->addPoint(p), ellipse.points->addPoint(p);
        EXPECT_EQ(rect.isValid(), c.valid) << c.points.size();
        EXPECT_EQ(ellipse.isValid(), c.valid) << c.points.size();
    }
    TgeEllipseSL e;
    EXPECT_EQ(e.closed, 1);
    EXPECT_EQ(e.curveKind, TgeCurveSL::curveEllipse);

    TgeFragmentsSL frags;
    EXPECT_FALSE(frags.isValid());
    frags.fragments.push_back(TgeFreeCurveSL::createOpenLines());
    auto good = TgeFreeCurveSL::createOpenLines();
    addPoints(*good, {{0, 0}, {1, 1}});
    frags.fragments.push_back(std::move(good));
    EXPECT_FALSE(frags.isValid());
    frags.dropInvalid();
    ASSERT_EQ(frags.fragments.size(), 1u);
    EXPECT_TRUE(frags.isValid());
}

TEST(ReaderItems, PictureValidityAndAspect) {
    TcDocPicture graphic;
    TpictureSL pic(false);
    pic.loadFromRichItem(&graphic, 40, 0, "t");
    EXPECT_FALSE(pic.isValid());  // zero height
    pic.loadFromRichItem(&graphic, 40, 20, "t");
    EXPECT_TRUE(pic.isValid());
    EXPECT_DOUBLE_EQ(pic.width(), 2000);
    EXPECT_DOUBLE_EQ(pic.height(), 1000);
    EXPECT_EQ(pic.tag, "t");

    // Within 0.1 of the natural aspect: nothing changes.
    pic.fitAspect(2.1);
    EXPECT_EQ(pic.transform->count(), 0);
    EXPECT_DOUBLE_EQ(pic.bounds.bottom, -1000);
    // A square picture in a 2:1 box: drawn square, then stretched back to the box.
    pic.fitAspect(1.0);
    EXPECT_DOUBLE_EQ(pic.height(), 2000);
    ASSERT_EQ(pic.transform->count(), 1);
    auto* scale = dynamic_cast<T2atScale*>(pic.transform->op(0));
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->sx, 1.0);
    EXPECT_DOUBLE_EQ(scale->sy, 0.5);
}

TEST(ReaderItems, GroupEndCopiesTheStart) {
    TobjGroupStartSL start(3);
    start.viewBox = {0, 100, 200, 0, true};
    start.viewport = {10, 60, 110, 10, true};
    start.transform->add(T2atScale::createXY(2, 3).release());
    auto end = start.makeEnd();
    EXPECT_EQ(end->kind, TreaderSL::kGroupEnd);
    EXPECT_EQ(end->serial, 3);
    EXPECT_DOUBLE_EQ(end->viewBox.right, 200);
    EXPECT_DOUBLE_EQ(end->viewport.top, 60);
    ASSERT_EQ(end->transform->count(), 1);
    EXPECT_NE(end->transform->op(0), start.transform->op(0));
    EXPECT_DOUBLE_EQ(start.scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(start.scaleY(), 0.5);
    TobjGroupStartSL noBox(1);
    EXPECT_TRUE(noBox.hasValidViewBox());
    EXPECT_DOUBLE_EQ(noBox.scaleX(), 1);
}

TEST(ReaderItems, SingleArc) {
    struct Case {
        const char* name;
        uint8_t curveKind;
        bool closed;
        std::vector<TcoP> points;
        int32_t first, last;
        bool arc;
    } cases[] = {
        {"whole path", 0, false, {{10, 0}, {7, 7}, {0, 10}}, 0, 2, true},
        {"no arc", 0, false, {{10, 0}, {7, 7}, {0, 10}}, -1, -1, false},
        {"sector from the centre", 0, true, {{0, 0}, {10, 0}, {7, 7}, {0, 10}}, 1, 3, true},
        {"sector to the centre", 0, true, {{10, 0}, {7, 7}, {0, 10}, {1.5, -1.5}}, 0, 2, true},
        {"far from the centre", 0, true, {{5, 5}, {10, 0}, {7, 7}, {0, 10}}, 1, 3, false},
        {"open with a centre", 0, false, {{0, 0}, {10, 0}, {7, 7}, {0, 10}}, 1, 3, false},
        {"bezier sector", 1, true, {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 10}}, 3, 6, true},
        {"bezier sector, end", 1, true, {{10, 0}, {10, 5}, {5, 10}, {0, 10}, {0, 10}, {0, 0}, {0, 0}}, 0, 3, true},
        {"bezier, unequal", 1, true, {{0, 0}, {1, 0}, {10, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 10}}, 3, 6, false},
    };
    for (const Case& c : cases) {
        TgeFreeCurveSL curve;
        curve.curveKind = c.curveKind;
        curve.closed = c.closed;
        for (const TcoP& p : c.points) curve.points->addPoint(p);
        curve.arcFirst = c.first;
        curve.arcLast = c.last;
        curve.arcCentre = {0, 0};
        EXPECT_EQ(curve.isSingleArc(), c.arc) << c.name;
    }
}

TEST(ConverterDocWalk, EmptyAndTwoParagraphs) {
    TcDoc doc;
    EXPECT_EQ(walkOf(doc), (std::vector<std::string>{"63", "65"}));

    doc.addParagraph(0);
    doc.addText(u"one", nullptr);
    doc.allowNewParagraph();
    doc.addParagraph(0);
    doc.addText(u"two", nullptr);
    EXPECT_EQ(walkOf(doc), (std::vector<std::string>{"63", "66:0", "67:0", "69:one", "74:0", "265:0", "66:1", "67:1",
                                                     "69:two", "74:1", "265:1", "65"}));
}

TEST(ConverterDocWalk, ParagraphWithoutLeaveBecomesLineBreak) {
    TcDoc doc;
    doc.addParagraph(0);
    doc.addText(u"a", nullptr);
    doc.addParagraph(0);  // no new paragraph allowed: a line break
    doc.addText(u"b", nullptr);
    EXPECT_EQ(walkOf(doc), (std::vector<std::string>{"63", "66:0", "67:0", "69:a", "74:0", "67:1", "69:b", "74:1",
                                                     "265:0", "65"}));
}

TEST(ConverterDocWalk, MergedTableAndFollowingParagraph) {
    TcDoc doc;
    const int32_t t = doc.addTable(2, 2);
    doc.mergeCells(0, 0, 2, 1);
    EXPECT_FALSE(doc.enterCell(t, 0, 1));  // covered by the merge
    const char16_t* texts[3] = {u"wide", u"c", u"d"};
    int k = 0;
    for (const auto& [r, c] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
        ASSERT_TRUE(doc.enterCell(t, r, c));
        doc.addParagraph(0);
        doc.addText(texts[k++], nullptr);
    }
    doc.leaveTable(t);
    doc.allowNewParagraph();
    doc.addParagraph(0);
    doc.addText(u"after", nullptr);
    EXPECT_EQ(walkOf(doc),
              (std::vector<std::string>{"63", "66:0", "67:0", "71:2x2", "75:0,0/2", "66:0", "67:0", "69:wide", "74:0",
                                        "265:0", "78:0,0", "75:1,0/1", "66:0", "67:0", "69:c", "74:0", "265:0", "78:1,0",
                                        "75:1,1/1", "66:0", "67:0", "69:d", "74:0", "265:0", "78:1,1", "77", "74:0",
                                        "265:0", "66:1", "67:1", "69:after", "74:1", "265:1", "65"}));
    int raw = 0;
    doc.rawItemCallback = [&raw](const std::vector<TcDocParagraph>&, int32_t) { ++raw; };
    EXPECT_EQ(doc.walkRawItems(doc.paragraphs), 1);  // the table and the paragraph after it
    EXPECT_EQ(raw, 5);  // and one item in each of the three cells
}

TEST(ConverterDocWalk, TextLoadingWithAndWithoutEmptyLines) {
    const std::u16string text = u"a\r\n\r\nb";
    TcDoc kept;
    loadUtf16(kept, text, false);
    EXPECT_EQ(walkOf(kept), (std::vector<std::string>{"63", "66:0", "67:0", "69:a", "74:0", "265:0", "66:1", "67:1",
                                                      "74:1", "265:1", "66:2", "67:2", "69:b", "74:2", "265:2", "65"}));
    TcDoc dropped;
    loadUtf16(dropped, u"\r\n" + text + u"\r\n\x01" + std::u16string(1, u'\0') + u"ignored", true);
    EXPECT_EQ(walkOf(dropped), (std::vector<std::string>{"63", "66:0", "67:0", "69:a", "74:0", "265:0", "66:1", "67:1",
                                                         "69:b", "74:1", "265:1", "65"}));
}

TEST(ConverterDocWalk, LinkRunAndBaseFont) {
    TcDoc doc;
    TvxFont f;
    f.name = "Courier New";
    f.style = TvxFont::styleUnderline | TvxFont::styleItalic;
    f.baselineShift = TvxFont::superscriptShift;
    doc.addParagraph(0);
    doc.addLinkText(u"site", &f, u"https://example.org/");
    TvxFont base;
    base.name = "Georgia";
    base.size = 1000;
    base.style = TvxFont::styleBold;
    doc.baseFont = &base;
    std::vector<std::string> links;
    uint8_t style = 0;
    double size = 0;
    std::string name;
    doc.itemCallback = [&](TreaderSL& item) {
        if (auto* s = dynamic_cast<TLineSegSL*>(&item)) {
            links.push_back(narrow(s->link));
            style = s->font->style;
            size = s->font->size;
            name = s->font->name;
        }
    };
    doc.emitItems();
    EXPECT_EQ(links, std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(style, TvxFont::styleItalic | TvxFont::styleBold);  // no underline, bold of the base
    EXPECT_DOUBLE_EQ(size, 700);  // raised: 0.7 of the base size
    EXPECT_EQ(name, "Courier New");  // a fixed-pitch font keeps its name
}

namespace {

// A control that records what the doc asks of it.
struct TfakeEditor final : TcDocEditor {
    TcDoc* served = nullptr;
    int clears = 0;
    TcDoc* servedDoc() const override { return served; }
    void serveDoc(TcDoc* doc) override { served = doc; }
    void clearContent() override { ++clears; }
};

// An image object whose picture is a fixed block of bytes, or none, or a failure.
struct TfakeImage final : TcDocImageObject {
    int32_t width = 100;
    int mode = 0;  // 0 a picture, 1 none, 2 throws
    mutable int32_t asked = 0;
    int32_t cdocPixelWidth() const override { return width; }
    std::shared_ptr<TcDocPicture> cdocPicture(int32_t pixelWidth) const override {
        asked = pixelWidth;
        if (mode == 2) throw std::runtime_error("no picture");
        if (mode == 1) return nullptr;
        auto g = std::make_shared<TcDocPicture>();
        g->data = "PNG";
        g->width = pixelWidth;
        g->height = 1;
        return g;
    }
};

}  // namespace

TEST(ConverterDoc, ServesOneControlAtATime) {
    TfakeEditor control;
    auto first = std::make_unique<TcDoc>();
    TcDoc second;
    first->attachTo(control);
    first->addText(u"kept until detached");
    EXPECT_EQ(control.served, first.get());
    // Taking the control detaches the doc that had it: that doc is emptied.
    second.attachTo(control);
    EXPECT_EQ(control.served, &second);
    EXPECT_EQ(first->editor, nullptr);
    EXPECT_TRUE(first->paragraphs.empty());
    const int clears = control.clears;
    second.clear();
    EXPECT_EQ(control.clears, clears + 1);
    second.detach();
    EXPECT_EQ(control.served, nullptr);
    EXPECT_EQ(second.editor, nullptr);
    // A doc that goes away lets its control go; the hook gives the default control.
    first->attachTo(control);
    first.reset();
    EXPECT_EQ(control.served, nullptr);
    TcDoc third;
    third.attachDefault();  // no hook: nothing
    EXPECT_EQ(third.editor, nullptr);
    cdocConverters().defaultEditor = [&control]() -> TcDocEditor* { return &control; };
    third.attachDefault();
    cdocConverters().defaultEditor = nullptr;
    EXPECT_EQ(control.served, &third);
    EXPECT_EQ(TcDoc::onReadHyperlink(u"http://a\r\n/b\n"), u"http://a/b");
}

TEST(ConverterDoc, ImageObjectsAndCellFormats) {
    TcDoc doc;
    TfakeImage image;
    // The width asked for lies within 300..6000 pixels; the link becomes the picture's tag.
    for (const auto& [own, asked] : {std::pair{100, 300}, {1000, 1000}, {90000, 6000}}) {
        image.width = own;
        EXPECT_TRUE(doc.addImageObject(image, u"alt"));
        EXPECT_EQ(image.asked, asked);
    }
    EXPECT_TRUE(doc.addImageObjectLink(image, u"https://example.org/\u00e9"));
    image.mode = 1;
    EXPECT_FALSE(doc.addImageObject(image));
    image.mode = 2;
    EXPECT_FALSE(doc.addImageObject(image));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const std::vector<TcDocRun>& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, u"alt");
    EXPECT_EQ(runs[2].graphic->width, 6000);
    EXPECT_EQ(runs[3].tag, "https://example.org/\xc3\xa9");

    // A cell's format: only a cell that starts there takes it, and loses its border colours.
    const int32_t t = doc.addTable(2, 2);
    doc.mergeCells(0, 0, 2, 1);
    TcDocCellFormat f{12.5, 7.5, 0xFF00FF00, 6};
    doc.tables[size_t(t)].cells[0].borderColor = 0xFF000000;
    EXPECT_TRUE(doc.setCellFormat(0, 0, f));
    EXPECT_FALSE(doc.setCellFormat(0, 1, f));
    EXPECT_FALSE(doc.setCellFormat(5, 5, f));
    const TcDocCell& c = *doc.tables[size_t(t)].cellAt(0, 0);
    EXPECT_EQ(c.width, 12.5);
    EXPECT_EQ(c.height, 7.5);
    EXPECT_EQ(c.fill, 0xFF00FF00u);
    EXPECT_EQ(c.alignment, 6);
    EXPECT_EQ(c.borderColor, 0u);
}
