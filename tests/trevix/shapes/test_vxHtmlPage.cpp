// Pages of items written by the HTML writer: head, style sheet, body and the companion folder.
#include "shapesTestSupport.h"

#include "htmlParseCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "trevix/convert/converters.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"

namespace trevix::testing {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using ThtmlPage = TshapesParts;

TEST_F(ThtmlPage, APageOfItemsWithLinksAndNoPicturesLeavesNoCompanionFolder) {
    TCSystem cs;
    auto* item = new Tbitem();
    cs.addObject(item);
    textOf(*item).text = u"Plan & more";
    setTextSize(*item, 1500, 300);
    item->moveTo(0, 300);
    item->boxChanged = 1;
    item->recalc();

    TempFolder dir;
    const std::string page = dir / "b.c.html";
    std::filesystem::create_directories(dir / "b.c_files");  // left by an earlier export
    TvxHtmlWriter writer;
    writer.title = u"A < B";
    writer.keywords = {u"x<y", u" z"};
    writer.pageColor = 0xFFFFFFFF;
    Tobjs list;
    list.add(item);
    TLinkExport note("[note]", "bn.html");
    list.add(&note);
    writer.objects = &list;
    writer.writeToFile(page);
    writer.objects = nullptr;

    const std::string html = fileText(page);
    EXPECT_EQ(html.rfind("<!doctype html><html><head><meta http-equiv=\"content-type\" "
                         "content=\"text/html;charset=UTF-8\"><meta name=\"keywords\" content=\"x&#x3C;y z\">"
                         "<title>A &#x3C; B</title><style type=\"text/css\">",
                         0),
              0u)
        << html;
    EXPECT_NE(html.find("div.vPage {max-width: 60em; margin: 0 auto; background-color: #FFFFFF;}"), std::string::npos);
    EXPECT_NE(html.find("</style></head><body><div class=vPage><table><tr><td style=\"padding: 0.25em 0.25em 0.25em "
                        "1.00em;\">"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<a href=\"bn.html\">[note]</a>"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 20), "</div></body></html>");
    EXPECT_TRUE(isCleanHtml(html)) << html;
    EXPECT_FALSE(std::filesystem::exists(dir / "b.c_files"));

    // A page without objects is still whole; a file that cannot be made is left alone.
    writer.objects = nullptr;
    writer.title.clear();
    writer.keywords.clear();
    writer.writeToFile(dir / "empty.html");
    const std::string empty = fileText(dir / "empty.html");
    EXPECT_NE(empty.find("</style></head><body><div class=vPage></div></body></html>"), std::string::npos) << empty;
    EXPECT_TRUE(isCleanHtml(empty));
    writer.writeToFile(dir / "no/such/folder/x.html");
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}


// A doc's own HTML export through the system object's writer.
class TdocHtml : public TshapesHome {
protected:
    void SetUp() override {
        TshapesHome::SetUp();
        registerConverters();
        startTvx();
    }

    static void setNote(Tfocus& doc, const std::u16string& text) {
        doc.noteText.clear();
        doc.noteText.writeBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
    }

    static Tbitem& addItem(Tfocus& doc, const std::u16string& text, double top) {
        auto* item = new Tbitem();
        doc.addObject(item);
        textOf(*item).text = text;
        setTextSize(*item, 1500, 300);
        item->moveTo(0, top);
        item->boxChanged = 1;
        item->recalc();
        return *item;
    }
};

TEST_F(TdocHtml, ADocWithANoteGetsItsPageAndTheNotePageBesideIt) {
    Tfocus doc;
    doc.setManualLabel(u"", u"Plans <draft>");
    doc.keywords.add(TUnicodeCharArray{u'a', u'<', u'b'});
    doc.keywords.add(TUnicodeCharArray{u' ', u'c'});
    addItem(doc, u"lower", 300);
    addItem(doc, u"upper", 900);
    setNote(doc, u"Note & more");

    TempFolder dir;
    doc.exportHtml(dir / "b.c.html");
    const std::string page = fileText(dir / "b.c.html");
    EXPECT_TRUE(isCleanHtml(page)) << page;
    EXPECT_NE(page.find("<meta name=\"keywords\" content=\"a&#x3C;b c\"><title>Plans &#x3C;draft&#x3E;</title>"),
              std::string::npos)
        << page;
    // The note link comes first, then the objects from the top down.
    const size_t note = page.find("<a href=\"b.cn.html\">[note]</a>");
    ASSERT_NE(note, std::string::npos) << page;
    const size_t upper = page.find("upper");
    EXPECT_LT(note, upper);
    EXPECT_LT(upper, page.find("lower"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.c_files"));

    const std::string notePage = fileText(dir / "b.cn.html");
    EXPECT_TRUE(isCleanHtml(notePage)) << notePage;
    EXPECT_NE(notePage.find("Note &#x26; more"), std::string::npos) << notePage;

    // The writer keeps nothing of the doc afterwards.
    auto& writer = dynamic_cast<TvxHtmlWriter&>(*vxSys().htmlWriter());
    EXPECT_EQ(writer.objects, nullptr);
    EXPECT_TRUE(writer.title.empty());
    EXPECT_TRUE(writer.keywords.empty());
}

// Shapes are pictures in the page, each as wide as it shows in the doc: one on its own, a fill
// group as one picture of all its members.
TEST_F(TdocHtml, ShapesArePicturesAsWideAsTheyShow) {
    // The program's picture writer, as the program sets it at start.
    const TdocPictureWriter before = docPictureWriter();
    setDocPictureWriter(&TvxPixWriter::writePixels);
    struct Trestore {
        TdocPictureWriter writer;
        ~Trestore() { setDocPictureWriter(writer); }
    } restore{before};
    Tfocus doc;
    addItem(doc, u"above", 6000);
    const auto square = [&](double x, double y, double side) {
        return curveIn(doc, 0, true, TcoPointArray{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
    };
    TgeFreeCurve* alone = square(0, 3000, 2000);
    TgeFreeCurve* outer = square(0, 0, 1500);
    TgeFreeCurve* inner = square(500, 500, 500);
    TgeFillGroup* group = outer->makeFillGroup();
    inner->joinGroup(group);
    group->spreadStyle();
    group->markDirty();
    group->recalc();

    TempFolder dir;
    doc.exportHtml(dir / "s.html");
    const std::string page = fileText(dir / "s.html");
    EXPECT_TRUE(isCleanHtml(page)) << page;
    size_t images = 0;
    for (size_t at = page.find("<img"); at != std::string::npos; at = page.find("<img", at + 1)) ++images;
    EXPECT_EQ(images, 2u) << page;
    // The shape on its own, as wide as its outline and its pen (2000 units are some 50 pixels),
    // after the item above it.
    const TcoRect box = alone->boundsRect();
    const std::string aloneWidth = "width: " + ThtmlWriterServices::cssPx(box.right - box.left + 2 * alone->halfPenWidth()) + ";";
    EXPECT_GE(box.right - box.left, 2000);
    const size_t first = page.find(aloneWidth);
    ASSERT_NE(first, std::string::npos) << aloneWidth << page;
    EXPECT_LT(page.find("above"), first);
    const std::string groupWidth = "width: " + ThtmlWriterServices::cssPx(group->boundsRect().right - group->boundsRect().left + group->penWidth()) + ";";
    EXPECT_NE(page.find(groupWidth, first + 1), std::string::npos) << groupWidth << page;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "s_files")) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);
}

TEST_F(TdocHtml, ANoteWithoutObjectsIsThePageItselfAndAPlaceholderLinksItsFileAndTags) {
    TempFolder dir;
    Tfocus noteOnly;
    setNote(noteOnly, u"Only a note");
    noteOnly.exportHtml(dir / "n.html");
    EXPECT_NE(fileText(dir / "n.html").find("<div>Only a note</div>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "nn.html"));

    Tfocus placeholder;
    placeholder.editMode = 2;
    placeholder.placeholderTarget = u"/data/report \"final\".pdf";
    auto tags = std::make_unique<TvxTags>(tagKindUndefined);
    placeholder.placeholderTags = std::move(tags);
    addItem(placeholder, u"about the report", 300);
    placeholder.exportHtml(dir / "p.html");
    std::string page = fileText(dir / "p.html");
    EXPECT_TRUE(isCleanHtml(page)) << page;
    EXPECT_NE(page.find(">[external file]</a>"), std::string::npos) << page;
    EXPECT_EQ(page.find("[note]"), std::string::npos);
    EXPECT_EQ(page.find("margin-left:"), std::string::npos) << page;  // tags of no kind are not in use

    static_cast<TvxTags&>(*placeholder.placeholderTags).kind = 1;
    placeholder.exportHtml(dir / "p.html");
    page = fileText(dir / "p.html");
    const size_t tagsBlock = page.find("<div style=\"margin-left:");
    ASSERT_NE(tagsBlock, std::string::npos) << page;
    EXPECT_LT(page.find("[external file]"), tagsBlock);
    EXPECT_LT(tagsBlock, page.find("about the report"));
}

}  // namespace
}  // namespace trevix::testing
