// Pages of items written by the HTML writer: head, style sheet, body and the companion folder.
#include "shapesTestSupport.h"

#include "htmlParseCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxCSystem.h"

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

}  // namespace
}  // namespace trevix::testing
