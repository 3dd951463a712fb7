#include "tablesTestSupport.h"
#include "trevix/convert/svgWriterSys.h"

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/core/vxAxis.h"
#include "dibCanvas.h"
#include "../shapes/svgRenderCheck.h"

#include <cmath>
#include <functional>
#include <string>

using namespace trevix;
using namespace trevix::testing;

namespace {

// A panel 4 cm by 2 cm whose caption is hidden (text measures differ between renderers), placed
// 20 pixels inside a picture of 10 units a pixel.
struct TpanelSheet {
    Tfocus doc;
    TosPanel* p = nullptr;
    static constexpr double upp = 10;

    explicit TpanelSheet(const std::function<void(TosPanel&)>& prepare) {
        p = TosPanel::createSized(u"Panel", 4, 2).release();
        doc.addObject(p);
        p->quantity->setShown(false);
        p->outerFace->fill->setColor(0xFFB0C8E8);
        p->outerFace->pen->setColorWidth(0xFF204080, 60);
        p->innerFace->fill->setColor(0xFFFFF4D0);
        p->innerFace->pen->setColorWidth(0xFF806020, 40);
        if (prepare) prepare(*p);
        p->boxChanged = 1;
        p->recalc();
        p->moveWithSubsBy(200 - p->left, 200 - p->bottom());
        p->boxChanged = 1;
        p->recalc();
    }
    int32_t widthPx() const { return int32_t(std::ceil((p->right() + 200) / upp)); }
    int32_t heightPx() const { return int32_t(std::ceil((p->top + 200) / upp)); }
    Tpicture draw() {
        TdibCanvas c(widthPx(), heightPx(), 0xFFFFFFFF, upp);
        p->drawBody(c.dib);
        return c.picture();
    }
    std::string svg(TvxSvgWriter& writer) {
        writer.setScale(1 / upp);
        return svgPageText(widthPx(), heightPx(), [&](TvxFile& f) { p->svgExport(f); });
    }
};

class TpanelExport : public TtablesTest {
protected:
    TwritersSys sys;
};

}  // namespace

// Each effective mode on the canvas, and the same panel's SVG drawn by rsvg-convert.
TEST_F(TpanelExport, PanelsInEveryModeDrawAsTheirSvgShows) {
    struct Tcase {
        const char* name;
        std::function<void(TosPanel&)> prepare;
    };
    const std::vector<Tcase> cases = {
        {"panelCentred", [](TosPanel& p) { p.setTitleMode(TosPanel::titleCentred); }},
        {"panelSeparator",
         [](TosPanel& p) {
             p.setTitleMode(TosPanel::titleLeft);
             p.separatorPen = TpenStyle::createColorWidth(0xFFC00000, 50);
             p.setInnerCornerPreset(3);
         }},
        {"panelTab",
         [](TosPanel& p) {
             p.quantity->setShown(true);
             p.setTitleMode(TosPanel::titleTab);
         }},
        {"panelNone", [](TosPanel& p) { p.setTitleMode(TosPanel::titleNone); }},
        // The vertical axis as band and line (its labels are text, left to the renderers).
        {"panelAxis",
         [](TosPanel& p) {
             TcsAxis* a = p.ensureAxis(TosPanel::axisVertical);
             a->flags = TcsAxis::flagBand | TcsAxis::flagLine;
             a->bandFace->fill->setColor(0xFF90D090);
             a->linePen->setColorWidth(0xFF000000, 30);
             a->bandNear = 300;
             a->bandFar = 200;
         }},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        TpanelSheet sheet(c.prepare);
        if (std::string(c.name) == "panelTab") {
            ASSERT_EQ(sheet.p->effectiveTitleMode(), TosPanel::titleTab);
            // The caption's text is left to the canvas; the comparison covers the frame.
            sheet.p->quantity->setShown(false);
        }
        const Tpicture drawn = sheet.draw();
        const std::string diff = compareWithGolden(c.name, drawn, 2);
        EXPECT_TRUE(diff.empty()) << diff;
        Tpicture rendered;
        ASSERT_TRUE(renderSvg(sheet.svg(sys.svg), c.name, rendered));
        ASSERT_EQ(rendered.width, drawn.width);
        ASSERT_EQ(rendered.height, drawn.height);
        const TRect all{4, 4, drawn.width - 4, drawn.height - 4};
        EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, all, 48), 0.1);
        if (HasFailure()) writePng(std::string(c.name) + ".rsvg.png", rendered);
    }
}

TEST_F(TpanelExport, TheSvgOfAPanelWithoutHeaderHasNoOuterFaceOrSeparator) {
    TpanelSheet sheet([](TosPanel& p) {
        p.separatorPen = TpenStyle::createColorWidth(0xFFC00000, 50);
        p.setTitleMode(TosPanel::titleNone);
    });
    const std::string svg = sheet.svg(sys.svg);
    EXPECT_EQ(countOf(svg, "#B0C8E8"), 0u) << svg;  // the outer fill
    EXPECT_EQ(countOf(svg, "#C00000"), 0u) << svg;  // no separator
    EXPECT_EQ(countOf(svg, "#FFF4D0"), 1u) << svg;  // the inner fill
    EXPECT_EQ(countOf(svg, "#806020"), 1u) << svg;  // the inner frame's pen
}

TEST_F(TpanelExport, ALitPanelWritesItsLightingGroup) {
    TpanelSheet sheet([](TosPanel& p) { p.setLighting(TfaceLighting::createForType(1, false)); });
    const std::string svg = sheet.svg(sys.svg);
    EXPECT_EQ(countOf(svg, "<filter id=\"fx"), 1u) << svg;
    EXPECT_EQ(countOf(svg, "<g filter=\"url(#fx"), 1u) << svg;
    EXPECT_EQ(countOf(svg, "<g"), countOf(svg, "</g>")) << svg;
    Tpicture rendered;
    EXPECT_TRUE(renderSvg(svg, "panelLit", rendered));
}

#include <filesystem>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/model/vxDocPictures.h"

namespace {

struct TpictureWriterGuard {
    TdocPictureWriter before = docPictureWriter();
    TpictureWriterGuard() { setDocPictureWriter(&TvxPixWriter::writePixels); }
    ~TpictureWriterGuard() { setDocPictureWriter(before); }
};

size_t filesIn(const std::filesystem::path& folder) {
    if (!std::filesystem::exists(folder)) return 0;
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

// A panel in HTML is one picture in the companion folder; its members are in the picture and
// are not written again. Inside a tree it is the main cell of its row.
TEST_F(TpanelExport, AnHtmlExportWritesOnePictureAndNoMemberBlocks) {
    TpictureWriterGuard writer;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "trevix_panel_html";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sys.html.outputFileName = (folder / "page.html").string();
    TpanelSheet sheet(nullptr);
    Tbitem* member = Tbitem::createWithWideText(u"member", nullptr, false).release();
    sheet.doc.addObject(member);
    member->recalc();
    member->putIntoPanel(sheet.p, TcoP{sheet.p->innerRect().left + 200, sheet.p->innerRect().top - 200});
    const std::string html = writtenText([&](TvxFile& f) {
        sheet.p->htmlExport(f, false);
        member->htmlExport(f, false);
    });
    EXPECT_EQ(countOf(html, "<img"), 1u) << html;
    // Shown as wide as the panel: 4 cm are some 151 pixels.
    const TcoRect area = sheet.p->boundsRect();
    const std::string width = ThtmlWriterServices::cssPx(area.right - area.left);
    EXPECT_NE(html.find("style=\"width: " + width + "; height: auto;\""), std::string::npos) << html;
    EXPECT_GT(std::stoi(width), 140) << width;
    EXPECT_EQ(countOf(html, "member"), 0u) << html;
    EXPECT_EQ(html.rfind("<p>", 0), 0u) << html;
    EXPECT_EQ(filesIn(folder / "page_files"), 1u);
    EXPECT_TRUE(member->isExported());

    // As a row of a tree.
    const std::string row = writtenText([&](TvxFile& f) { sheet.p->htmlOwnRow(f, ThtmlRowFrame{1, 0, 2}); });
    EXPECT_NE(row.find("<td class=civMainOf2><img"), std::string::npos) << row;
    EXPECT_NE(row.find("<td class=civMinPosmaOf2></td>"), std::string::npos) << row;
    EXPECT_EQ(filesIn(folder / "page_files"), 2u);
    std::filesystem::remove_all(folder);
}
