// Another program's clipboard content pasted into a doc: pictures through their readers, links,
// formulas, and rich text whose runs keep their styles and links.
#include "trevix/model/docsHome.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/convert/converters.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/mathlib/vxRtfPaint.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix::testing {
namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A packed 24-bit DIB of 2 x 1 pixels: red, then blue.
std::string redBlueDib() {
    std::string d = u32(40) + u32(2) + u32(1);
    d += std::string("\x01\x00\x18\x00", 4) + u32(0) + u32(8) + u32(0) + u32(0) + u32(0) + u32(0);
    d += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);  // BGR rows padded to 4 bytes
    return d;
}

std::string utf16z(const std::u16string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2) + std::string(2, '\0');
}

class TforeignPaste : public TdocsHome {
protected:
    Tfocus* doc = nullptr;

    void SetUp() override {
        registerConverters();
        TdocsHome::SetUp();
        if (!vx->clipboard) vx->clipboardStart();
        doc = adoptNewDoc();
    }
    TvxCB& cb() { return *vx->clipboard; }
    // Another program takes the clipboard with the data of the formats.
    void offer(const std::map<uint32_t, std::string>& data) {
        TprocessClipboard::Tdata foreign;
        for (const auto& [format, bytes] : data) foreign[{format, -1}] = bytes;
        static_cast<TprocessClipboard&>(*vx->desktopClipboard()).takeForeign(std::move(foreign));
    }
    static TvxQ* textOf(T2obj* o) { return o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr; }
};

// Each picture format gives an item of layout 5 showing the picture from its own reader.
TEST_F(TforeignPaste, EachPictureFormatBecomesAPictureItem) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                            "<rect width='40' height='20' fill='red'/></svg>";
    struct Tcase {
        const char* name;
        std::map<uint32_t, std::string> data;
        std::string ext;
    };
    const std::string emf = fileBytes(std::string(TREVIX_CANVAS_METAFILES) + "/scene.emf");
    const std::string wmf = fileBytes(std::string(TREVIX_CANVAS_METAFILES) + "/placeable.wmf");
    ASSERT_FALSE(emf.empty());
    // A desktop offers a metafile in both forms; the EMF is taken.
    for (const Tcase& c : {Tcase{"bitmap", {{cfDib, redBlueDib()}}, "bmp"}, Tcase{"svg", {{cb().cfSvg, svg}}, "svg"},
                           Tcase{"metafile", {{cfEnhMetafile, emf}, {cfMetafilePict, wmf}}, "emf"}}) {
        offer(c.data);
        ASSERT_TRUE(doc->canPaste()) << c.name;
        auto* item = dynamic_cast<Tbitem*>(doc->paste());
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->layout, 5) << c.name;
        ASSERT_NE(item->bitImg(), nullptr) << c.name;
        Tslide* slide = item->bitImg()->currentSlide();
        ASSERT_NE(slide, nullptr) << c.name;
        EXPECT_EQ(slide->fileExt(), c.ext) << c.name;
        if (c.data.count(cfDib)) {
            TpictureData pixels;
            ASSERT_TRUE(slide->renderPixels(2, true, pixels));
            EXPECT_EQ(pixels.pixels[0] & 0xFFFFFF, 0xFF0000u);
            EXPECT_EQ(pixels.pixels[1] & 0xFFFFFF, 0x0000FFu);
        }
    }
    // A picture the reader cannot read pastes nothing.
    const int32_t before = doc->objectCount();
    offer({{cfDib, "BM cut short"}});
    EXPECT_EQ(doc->paste(), nullptr);
    EXPECT_EQ(doc->objectCount(), before);
}

// Every link that the clipboard lists becomes a text item with its link; Paste gathers them
// under a holder.
TEST_F(TforeignPaste, EachListedLinkBecomesALinkedTextItem) {
    std::string drop = u32(20) + u32(0) + u32(0) + u32(0) + u32(1);
    drop += utf16z(u"/tmp/one.txt") + utf16z(u"/tmp/two.txt") + std::string(2, '\0');
    offer({{cfHDrop, drop}});
    std::unique_ptr<Tobjs> list = doc->pasteSubObjects();
    ASSERT_EQ(list->count(), 2);
    int32_t k = 0;
    for (const char16_t* path : {u"/tmp/one.txt", u"/tmp/two.txt"}) {
        auto* item = dynamic_cast<T2obj*>(list->getItem(k++));
        ASSERT_NE(item, nullptr);
        auto* link = dynamic_cast<TnFocLink*>(item->linkPart.get());
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(unicodeCharsToWide(link->outside()), path);
        EXPECT_FALSE(textOf(item)->plainText().empty());
    }
    auto* holder = dynamic_cast<TosTree*>(doc->paste());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->subCount(), 2);
}

// MathML gives an item that holds the one formula; without the math library that draws it the
// clipboard gives no formula and nothing is pasted.
TEST_F(TforeignPaste, MathMLBecomesAFormulaItem) {
    offer({{cb().cfMathMLPresentation,
            "<math xmlns='http://www.w3.org/1998/Math/MathML'><mfrac><mi>a</mi><mi>b</mi></mfrac></math>"}});
    const int32_t before = doc->objectCount();
    T2obj* item = doc->paste();
    if (!mathAvailable(true)) {
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(doc->objectCount(), before);
        return;
    }
    ASSERT_NE(textOf(item), nullptr);
    EXPECT_TRUE(textOf(item)->isSingleFormula());
}

// Pasted RTF keeps each run's style and its link, and the blanks between the runs.
TEST_F(TforeignPaste, RichTextKeepsItsRunsStylesAndLinks) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 "
                            "Plain {\\b Bold} {\\cf1 Red} {\\i Italic} "
                            "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt Link}}}";
    offer({{cb().cfRtf, rtf}});
    T2obj* item = doc->paste();
    TvxQ* q = textOf(item);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->plainText().substr(0, 21), u"Plain Bold Red Italic");
    TQLine* line = q->richText->line(0);
    ASSERT_NE(line, nullptr);
    const auto styleAt = [&](const std::u16string& word) -> const Tcatt* {
        const size_t at = line->chars.find(word);
        return at == std::u16string::npos ? nullptr : line->runCovering(int32_t(at));
    };
    ASSERT_NE(styleAt(u"Plain"), nullptr);
    EXPECT_FALSE(styleAt(u"Plain")->isBold());
    EXPECT_TRUE(styleAt(u"Bold")->isBold());
    EXPECT_EQ(styleAt(u"Red")->color & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(styleAt(u"Italic")->isItalic());
    const TLinkCatt* link = nullptr;
    for (int32_t i = 0; i < line->charCount() && !link; ++i)
        if (const Tcatt* r = line->runCovering(i); r && r->kind() == 1) link = static_cast<const TLinkCatt*>(r);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(unicodeCharsToWide(link->link->outside()), u"http://example.org/");
    // The pointer over the link, on the item at rest, finds the link run for the item to follow.
    item->recalc();
    int32_t linkIndex = -1;
    for (int32_t i = 0; i < line->charCount() && linkIndex < 0; ++i)
        if (line->runCovering(i) == link) linkIndex = i;
    TcoRect box;
    q->richDoc()->takeOwnerBox();
    ASSERT_TRUE(q->linkRunRect(0, linkIndex, box));
    for (const bool overLink : {true, false}) {
        TSL at(nullptr);
        at.world = at.local = overLink ? TcoP{(box.left + box.right) / 2, (box.top + box.bottom) / 2}
                                       : TcoP{q->left + 1, (box.top + box.bottom) / 2};
        at.pointerAction = TSL::paLeftDown;
        ASSERT_TRUE(item->hitTest(at)) << overLink;
        EXPECT_EQ(at.hitObject, item);
        EXPECT_EQ(at.hitCode2 == hitTextLink, overLink) << overLink;
    }
}

// HTML is never read: offered with the plain text that comes with it, as a browser copies, the
// plain text is pasted, in the default text font since plain text has none of its own; HTML
// alone pastes nothing and Paste is not offered.
TEST_F(TforeignPaste, HtmlPastesThePlainTextItComesWith) {
    offer({{cb().cfHtml, "<p>from <b>the</b> page</p>"}, {cfUnicodeText, utf16z(u"from the page")}});
    ASSERT_TRUE(doc->canPaste());
    T2obj* item = doc->paste();
    TvxQ* q = textOf(item);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->plainText(), u"from the page");
    TQLine* line = q->richText->line(0);
    ASSERT_NE(line, nullptr);
    const Tcatt* run = line->runCovering(0);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->size, vx->defaultFont()->size) << "the text comes in the default text font";
    EXPECT_GT(run->size, 0);
    const int32_t before = doc->objectCount();
    offer({{cb().cfHtml, "<p>only <b>markup</b></p>"}});
    EXPECT_FALSE(doc->canPaste());
    EXPECT_EQ(doc->paste(), nullptr);
    EXPECT_EQ(doc->objectCount(), before);
}

}  // namespace
}  // namespace trevix::testing
