// A doc of items whose captions use what rich text draws: two fonts, a superscript, an icon, the
// four alignments and a wrapped text. It is drawn here through the DIB canvas and by the program
// in a process of its own from the saved doc: both give the golden picture. A second picture adds
// a selection and an edit frame, which live only while the doc is open.
#include "trevix/model/docsHome.h"
#include "trevix/text/textTestSupport.h"

#include "goldenPng.h"
#include "programRun.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

#include <filesystem>

namespace trevix::testing {

namespace {

constexpr int32_t pictureFormatPng = 4;
// The item's own layout, which puts its text left.
constexpr uint8_t keepLayout = 255;
const std::string richPictureFile = std::string(TREVIX_TEST_DATA) + "/../shapes/fixtures/picture4x3.png";

std::unique_ptr<TvxFont> pictureFont(const char* name, double sizePt, uint8_t style = 0) {
    auto f = pointFont(sizePt, style);
    f->setName(name);
    return f;
}

class TrichPicture : public TdocsHome {
protected:
    void SetUp() override {
        TdocsHome::SetUp();
        setDocPictureWriter(&TvxPixWriter::writePixels);
    }
    void TearDown() override {
        setDocPictureWriter(nullptr);
        TdocsHome::TearDown();
    }

    // An item at (left, top) whose caption the build function writes.
    Tbitem* addItem(Tfocus& doc, uint8_t layout, double left, double top, Tcolor32 fill,
                    const std::function<void(TrichDoc&)>& build) {
        auto item = Tbitem::createWithText("x");
        if (layout != keepLayout) item->setLayout(layout);
        item->left = left;
        item->top = top;
        item->setFaceFill(fill);
        auto* q = dynamic_cast<TvxQ*>(item->text());
        TrichDoc* rich = q->richDoc();
        rich->clearLines();
        build(*rich);
        q->updateSize();
        item->boxChanged = 1;
        item->recalc();
        Tbitem* raw = item.release();
        doc.addObject(raw);
        return raw;
    }

    // The doc drawn here at 96 pixels per inch, as the render command draws it.
    Tpicture drawHere(Tfocus& doc) {
        doc.layers->update();
        doc.updateExtent();
        const TcoRect rect = doc.usedRect();
        const auto px = static_cast<int32_t>(std::lround((rect.right - rect.left) / TvxSysBase::unitsPerPx96));
        const std::string file = (root / "here.png").string();
        {
            TFileStream out(file, fmCreate);
            EXPECT_TRUE(doc.savePictureTo(rect, out, px, pictureFormatPng));
        }
        Tpicture p;
        EXPECT_TRUE(readPng(file, p));
        return p;
    }

    TrichDoc* richOf(Tbitem* item) { return dynamic_cast<TvxQ*>(item->text())->richDoc(); }
};

}  // namespace

TEST_F(TrichPicture, CaptionsDrawTheSameHereAndInAFreshProcess) {
    Tfocus& doc = *adoptNewDoc();
    doc.placeholder->bgColor = 0xFFFFFFFF;

    // Two fonts and a superscript.
    Tbitem* fonts = addItem(doc, keepLayout, 0, 0, 0xFFFFF0C0, [](TrichDoc& r) {
        r.appendLineChars(u"Sans ", pictureFont("Arial", 20).get());
        r.appendToLastLine(u"Serif", pictureFont("Times New Roman", 20, TvxFont::styleItalic).get());
        auto sup = pictureFont("Arial", 14);
        sup->baselineShift = 50;
        r.appendLineChars(u"E=mc", pictureFont("Arial", 20).get());
        r.appendToLastLine(u"2", sup.get());
    });
    // An icon (the library has none of that name: its stand-in box) and a link symbol.
    addItem(doc, keepLayout, 9000, 0, 0xFFE0F0FF, [](TrichDoc& r) {
        r.appendLineChars(u"Icon ", pictureFont("Arial", 20).get());
        r.line(0)->appendIcon("missing", *pictureFont("Arial", 20));
        r.appendToLastLine(u" link", pictureFont("Arial", 20).get());
        r.line(0)->appendLink(nullptr, u"https://example.org", *pictureFont("Arial", 20));
    });
    // The four alignments: left, centred, right and beside the picture.
    const std::pair<uint8_t, double> layouts[] = {{keepLayout, -3000}, {1, -6000}, {4, -9000}};
    for (const auto& [layout, top] : layouts)
        addItem(doc, layout, 0, top, 0xFFE8FFE8, [](TrichDoc& r) {
            r.appendLineChars(u"a longer first line", pictureFont("Arial", 20).get());
            r.appendLineChars(u"short", pictureFont("Arial", 20).get());
        });
    {
        auto item = Tbitem::createWithText("x");
        ASSERT_TRUE(item->imageFromFile(richPictureFile));
        item->bitImg()->setSize(false, 1200, 900);
        Tbitem* raw = item.release();
        raw->left = 9000;
        raw->top = -3000;
        raw->setLayout(3);
        raw->setFaceFill(0xFFF0E8FF);
        TrichDoc* r = richOf(raw);
        r->clearLines();
        r->appendLineChars(u"beside", pictureFont("Arial", 20).get());
        r->appendLineChars(u"the picture", pictureFont("Arial", 20).get());
        r->appendLineChars(u"and below it", pictureFont("Arial", 20).get());
        raw->text()->updateSize();
        raw->boxChanged = 1;
        raw->recalc();
        doc.addObject(raw);
    }
    // A wrapped text.
    Tbitem* wrapped = addItem(doc, keepLayout, 9000, -7500, 0xFFFFE0E0, [](TrichDoc& r) {
        r.appendLineChars(u"a wrapped caption of several words", pictureFont("Arial", 20).get());
        r.setWrapWidth(7000);
    });
    ASSERT_GT(richOf(wrapped)->lineCount(), 1);

    const Tpicture here = drawHere(doc);
    EXPECT_EQ(compareWithGolden("richTextDoc", here, 2), "");

    ASSERT_TRUE(doc.save());
    const std::string docFile = vx->resolveDocPath(doc.filePath());
    const std::string out = (root / "rich.png").string();
    std::string output;
    ASSERT_EQ(runProgram("--render " + docFile + " " + out, output), 0) << output;
    Tpicture rendered;
    ASSERT_TRUE(readPng(out, rendered));
    EXPECT_EQ(compareWithGolden("richTextDoc", rendered, 2), "");

    // A selection over the second line of the first item and the wrapped text in its edit frame.
    TrichDoc* first = richOf(fonts);
    first->select(0, 2, 1, 3);
    dynamic_cast<TvxQ*>(wrapped->text())->editing = true;
    richOf(wrapped)->mode = modeEditingText;
    const Tpicture editing = drawHere(doc);
    EXPECT_EQ(compareWithGolden("richTextEditing", editing, 2), "");
    dynamic_cast<TvxQ*>(wrapped->text())->editing = false;
    richOf(wrapped)->mode = modeIdle;
}

TEST_F(TrichPicture, ATextEditedByKeysAndTheMouse) {
    Tfocus& doc = *adoptNewDoc();
    doc.placeholder->bgColor = 0xFFFFFFFF;
    Tbitem* item = addItem(doc, keepLayout, 0, 0, 0xFFFFF0C0, [](TrichDoc& r) {
        r.appendLineChars(u"x", pictureFont("Arial", 20).get());
    });
    auto* q = dynamic_cast<TvxQ*>(item->text());
    TSL sl(nullptr);
    ASSERT_TRUE(q->startEditing(sl, false, true));
    TrichDoc& r = *q->richDoc();
    auto key = [&](int16_t code, char16_t c, int32_t shift) {
        sl.keyEvent = 1;
        sl.keyCode = code;
        sl.char1 = static_cast<int16_t>(c);
        sl.char2 = 0;
        sl.shiftState = shift;
        r.u_actOnSignal(sl);
    };
    // "x" becomes "Caret" over "E=mc2" with the "2" raised, and "ret" selected with Shift+Left.
    key(46, 0, 0);
    for (char16_t c : std::u16string(u"E=mc2")) key(0, c, 0);
    r.line(0)->runAt(4)->setBaselineShift(50, true);
    key(36, 0, 0);  // Home
    for (char16_t c : std::u16string(u"Caret")) key(0, c, 0);
    key(13, 0, 0);  // Enter
    key(37, 0, 0);
    for (int k = 0; k < 3; ++k) key(37, 0, TSL::ssShift);
    ASSERT_EQ(r.line(0)->chars, u"Caret");
    ASSERT_EQ(r.line(1)->chars, u"E=mc2");
    q->updateSize();
    item->boxChanged = 1;
    item->recalc();
    const Tpicture edited = drawHere(doc);
    EXPECT_EQ(compareWithGolden("richTextKeys", edited, 2), "");
    key(27, 0, 0);
}

}  // namespace trevix::testing
