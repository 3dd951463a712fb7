// SVG files imported as docs of shapes: the reader's item streams of small documents built into a
// doc, the import's title, domain and saving (and nothing kept when the read fails), and a whole
// file imported and drawn by the program beside rsvg-convert's picture of it.
#include "trevix/model/docsHome.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "programSvgCheck.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/convert/converters.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/convert/vxSvgShapesImport.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxGeEllipse.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"

namespace trevix::testing {

namespace {

class TsvgShapesDoc : public TdocsHome {
protected:
    void SetUp() override {
        TdocsHome::SetUp();
        registerSvgShapesImport();
    }
    TdocLibrary& library() { return *TdocLibrary::current(); }

    // The reader's items of the document body handed to the import, into a doc of the test.
    Tfocus& imported(const std::string& body) {
        Tfocus& doc = *adoptNewDoc();
        TsvgShapesImport import(*vx);
        import.pendingDoc = &doc;
        TvxSvgReader reader;
        reader.itemReceiver = [&](TreaderSL& item) { import.svgItem(item); };
        TsvgReadResult result;
        reader.importBytes("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>" + body + "</svg>", result);
        EXPECT_TRUE(result.ok) << result.message;
        return doc;
    }
    // The file imported whole as a doc of the library: its file, empty when the import failed.
    std::string importedFile(const std::string& file) {
        TsvgShapesSpec spec;
        spec.fileName = file;
        bool ok = false;
        importSvgShapes(*vx, spec, ok);
        EXPECT_TRUE(ok);
        return ok ? vx->findDocFile(spec.firstId) : std::string();
    }
};

// The objects of the doc's main layer by kind, one letter each: E ellipse, A arc (with its form),
// R rectangle, C free curve, G fill group (with its member count; members are not listed), I item
// (D when it shows a doc, P a picture).
std::string kinds(Tfocus& doc) {
    std::string s;
    for (int32_t i = 0; i < doc.layers->count(); ++i) {
        T2obj* o = doc.layers->obj(i);
        if (auto* arc = dynamic_cast<TgeArc*>(o)) s += "A" + std::to_string(arc->form);
        else if (dynamic_cast<TgeEllipse*>(o)) s += "E";
        else if (dynamic_cast<TgeRect*>(o)) s += "R";
        else if (auto* c = dynamic_cast<TgeFreeCurve*>(o)) s += c->inFillGroup() ? "" : "C";
        else if (auto* g = dynamic_cast<TgeFillGroup*>(o)) s += "G" + std::to_string(g->memberCount());
        else if (auto* item = dynamic_cast<Tbitem*>(o)) {
            const TbitImg* img = item->bitImg();
            s += img && img->isDoc() ? "D" : img && item->layout == 6 && !img->isEmpty() ? "P" : "I";
        }
        else s += "?";
    }
    return s;
}

}  // namespace

TEST_F(TsvgShapesDoc, ItemStreamsBecomeShapesGroupsAndItems) {
    struct Tcase {
        const char* body;
        const char* objects;
    } cases[] = {
        {"<circle cx='50' cy='50' r='20' fill='red'/>", "E"},
        // A closed circular arc from the centre is a sector; closed by its chord, a segment; open, an arc.
        {"<path d='M100 100 L140 100 A40 40 0 0 0 100 60 Z' fill='red'/>", "A10"},
        {"<path d='M140 100 A40 40 0 0 0 100 60 Z' fill='red'/>", "A8"},
        {"<path d='M140 100 A40 40 0 0 0 100 60' fill='none' stroke='black'/>", "A6"},
        {"<path d='M140 100 A40 20 0 0 0 100 80 Z' fill='red'/>", "A7"},
        // Two sub-paths: a fill group of two free curves.
        {"<path d='M10 10 H60 V60 H10 Z M20 20 H50 V50 H20 Z' fill='red' fill-rule='evenodd'/>", "G2"},
        {"<rect x='10' y='10' width='80' height='40' rx='5' fill='blue'/>", "R"},
        // A nested group of one fill group is unpacked into its parent; of three shapes it stays
        // an item showing its own doc (beside another shape, so that the top level keeps it).
        {"<circle cx='300' cy='200' r='10'/><g><path d='M10 10 H60 V60 H10 Z M20 20 H50 V50 H20 Z'/></g>", "EG2"},
        {"<circle cx='300' cy='200' r='10'/><g><rect x='10' y='10' width='20' height='20'/>"
         "<circle cx='50' cy='20' r='10'/><rect x='70' y='10' width='20' height='20'/></g>",
         "ED"},
        // A picture is an item with a free image.
        {"<circle cx='300' cy='200' r='10'/><image x='10' y='10' width='40' height='40' href='data:image/png;base64,"
         "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg=='/>",
         "EP"},
        // A lone group at the top level is unpacked there too.
        {"<g><rect x='10' y='10' width='20' height='20'/><circle cx='50' cy='20' r='10'/></g>", "RE"},
    };
    for (const Tcase& c : cases) {
        Tfocus& doc = imported(c.body);
        EXPECT_EQ(kinds(doc), c.objects) << c.body;
    }
}

TEST_F(TsvgShapesDoc, TextBecomesAnItemWithRunsAndLinksAndTheObjectsKeepAMargin) {
    Tfocus& doc = imported("<text x='20' y='40' font-size='20'>Hello <tspan>world</tspan></text>"
                           "<rect x='200' y='200' width='20' height='20'/>");
    ASSERT_EQ(kinds(doc), "IR");
    auto* item = dynamic_cast<Tbitem*>(doc.layers->obj(0));
    ASSERT_TRUE(item && item->text());
    const std::u16string text = item->text()->plainText();
    EXPECT_EQ(text.find(u"Hello"), 0u) << wideToUtf8(text);
    EXPECT_NE(text.find(u"world"), std::u16string::npos);
    // The objects are moved so that they begin 1 cm right of and below the origin.
    const TcoRect b = doc.objectsBounds();
    EXPECT_NEAR(b.left, 1500, 1);
    EXPECT_NEAR(b.top, -1500, 1);

    // A run with a link becomes a link run of the item's text.
    auto owned = std::make_unique<Tfocus>();
    owned->initNew(nullptr, {});
    Tfocus& linked = *owned;
    library().adoptDoc(std::move(owned));
    TsvgShapesImport import(*vx);
    import.pendingDoc = &linked;
    TReadStartSL start;
    TparaStartSL para;
    para.style.setAnchor({3000, -3000}, TvxParaStyle::alignStart);
    TLineStartSL line;
    TLineSegSL plain, link;
    plain.chars = u"see ";
    link.chars = u"there";
    link.link = u"https://example.org/";
    TLineEndSL lineEnd;
    TparaEndSL paraEnd;
    for (TreaderSL* item : std::initializer_list<TreaderSL*>{&start, &para, &line, &plain, &link, &lineEnd, &paraEnd})
        import.svgItem(*item);
    auto* withLink = dynamic_cast<Tbitem*>(linked.layers->obj(0));
    ASSERT_TRUE(withLink && withLink->text());
    EXPECT_TRUE(withLink->text()->hasLinkRunAt(0, 4));
    EXPECT_FALSE(withLink->text()->hasLinkRunAt(0, 0));
}

TEST_F(TsvgShapesDoc, TheFirstDocGetsTitleAndDomainAndAFailedReadKeepsNothing) {
    const std::string file = (root / "shapes.svg").string();
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                           "<circle cx='50' cy='50' r='20'/></svg>";
    TsvgShapesSpec spec;
    spec.fileName = file;
    spec.title = u"Imported circle";
    spec.domain = 7;
    bool ok = false;
    importSvgShapes(*vx, spec, ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(spec.firstId.empty());
    bool notCached = false;
    Tfocus* doc = library().getDocEx(vx->findDocFile(spec.firstId), false, notCached);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->titleStart(100), u"Imported circle");
    EXPECT_EQ(doc->domainId, 7);
    EXPECT_EQ(kinds(*doc), "E");
    if (notCached) library().releaseDoc(doc, false);

    // A reader that fails after the doc was begun: the doc is released unsaved, without title.
    TsvgShapesImport import(*vx);
    std::string begun;
    TsvgShapesSpec failing;
    failing.title = u"Never";
    import.run(failing, ok, [&](const TsvgShapesSpec&, const TreaderCallback& onItem) {
        TReadStartSL start;
        onItem(start);
        begun = import.createdDocs.at(0);
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failing.firstId.empty());
    ASSERT_FALSE(begun.empty());
    EXPECT_FALSE(vx->docFileExists(begun));
    EXPECT_EQ(library().cachedDocById(begun), nullptr);
    // A file that is no SVG fails the same way.
    TsvgShapesSpec broken;
    broken.fileName = (root / "missing.svg").string();
    importSvgShapes(*vx, broken, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(broken.firstId.empty());
}

// Shapes, text, a picture and a nested group of a file imported as a doc and drawn by the program
// look as rsvg-convert draws the file.
TEST_F(TsvgShapesDoc, AnImportedFileIsDrawnByTheProgramAsRsvgConvertDrawsIt) {
    const std::string file = (root / "drawing.svg").string();
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='160'>"
                           "<rect x='0' y='0' width='240' height='160' fill='#1e7a3c'/>"
                           "<circle cx='50' cy='50' r='30' fill='#ffd000'/>"
                           "<path d='M100 20 H135 V90 H100 Z M145 20 H180 V90 H145 Z' fill='#c03030'/>"
                           "<g transform='translate(20 100)'><rect width='40' height='40' fill='#3050c0'/>"
                           "<ellipse cx='80' cy='20' rx='30' ry='15' fill='#f0f0f0'/>"
                           "<rect x='120' width='30' height='40' fill='#e08000'/></g>"
                           "<text x='180' y='140' font-family='sans-serif' font-size='14' fill='white'>Ab</text>"
                           "<image x='195' y='20' width='30' height='30' preserveAspectRatio='none' "
                           "style='image-rendering:pixelated' href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD9"
                           "1JpzAAAAEUlEQVR4nGP4z8AARAxg8j8AG/ID/fPnS7EAAAAASUVORK5CYII='/>"
                           "</svg>";
    const std::string docFile = importedFile(file);
    ASSERT_FALSE(docFile.empty());

    expectProgramDrawsLikeRsvg(docFile, file, 0xFF1E7A3C, root, "svgShapesImport", 3);
}

}  // namespace trevix::testing

namespace trevix::testing {

// Docs made by the import and written out again as SVG files.
class TsvgShapesExport : public TsvgShapesDoc {
protected:
    void SetUp() override {
        registerConverters();
        TsvgShapesDoc::SetUp();
    }
};

// Six shapes in a nested group, as clip-art files hold their drawing, come in as an item that
// shows a doc of its own. The doc's SVG export, drawn by rsvg-convert, shows every shape where
// the program draws it.
TEST_F(TsvgShapesExport, ANestedGroupIsExportedWhereTheProgramDrawsIt) {
    const std::string file = (root / "nested.svg").string();
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='160'>"
                           "<rect width='240' height='160' fill='#1e7a3c'/>"
                           "<g transform='translate(10 10)'>"
                           "<rect x='10' y='10' width='40' height='40' fill='#d02020'/>"
                           "<circle cx='90' cy='30' r='20' fill='#ffd000'/>"
                           "<ellipse cx='160' cy='30' rx='30' ry='15' fill='#3050c0'/>"
                           "<polygon points='10,120 50,120 30,80' fill='#f0f0f0'/>"
                           "<path d='M 80 80 H 120 V 120 H 80 Z' fill='#e08000'/>"
                           "<rect x='150' y='80' width='50' height='40' rx='8' fill='#a040c0'/>"
                           "</g></svg>";
    const std::string docFile = importedFile(file);
    ASSERT_FALSE(docFile.empty());
    const std::string exported = (root / "exported.svg").string();
    {
        bool notCached = false;
        Tfocus* doc = library().getDocEx(docFile, false, notCached);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(kinds(*doc), "RD");
        doc->exportSvgFile(exported);
        if (notCached) library().releaseDoc(doc, false);
    }
    expectProgramDrawsLikeRsvg(docFile, exported, 0xFF1E7A3C, root, "nestedGroupExport", 3, true);
}

// Gradients in user space, their vectors in the coordinates of the shape that uses them, come in
// as fractions of the shape's box: the program draws them where rsvg-convert draws the file, and
// the doc's SVG export, drawn by rsvg-convert, looks as the program draws the doc. (They came in as
// lengths read as fractions, 40 px as 1587.5 boxes, and were written as x1="158750%".)
TEST_F(TsvgShapesExport, UserSpaceGradientsKeepTheirVectorsThroughImportAndExport) {
    const std::string stops = "<stop offset='0' stop-color='#ff0000'/><stop offset='0.5' stop-color='#ffff00'/>"
                              "<stop offset='1' stop-color='#0000ff'/>";
    const std::string rect = "<rect x='40' y='20' width='160' height='80' fill='url(#g)'/>";
    const struct {
        const char* name;
        std::string gradient, shape;
    } cases[] = {
        {"across", "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='40' y1='0' x2='200' y2='0'>", rect},
        // On a box twice as wide as high a slanted vector keeps its angle.
        {"slanted", "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='60' y1='20' x2='140' y2='100'>", rect},
        {"radial", "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='80' cy='50' r='50' fx='70' fy='40'>",
         rect},
        {"turned",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='60' y1='60' x2='140' y2='60' "
         "gradientTransform='rotate(30 100 60)'>",
         rect},
        // The vector lies in the path's coordinates, before its transform.
        {"moved",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='60' y1='20' x2='100' y2='60' "
         "spreadMethod='reflect'>",
         "<path d='M40 20 L200 20 L200 100 L40 100 Z' fill='url(#g)' transform='translate(10 20)'/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (root / (std::string(c.name) + ".svg")).string();
        const bool radial = c.gradient.find("radial") != std::string::npos;
        std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='160'>"
                               "<rect width='240' height='160' fill='#1e7a3c'/><defs>"
                            << c.gradient << stops << (radial ? "</radialGradient>" : "</linearGradient>") << "</defs>"
                            << c.shape << "</svg>";
        const std::string docFile = importedFile(file);
        ASSERT_FALSE(docFile.empty());
        const std::string exported = (root / (std::string(c.name) + ".exported.svg")).string();
        {
            bool notCached = false;
            Tfocus* doc = library().getDocEx(docFile, false, notCached);
            ASSERT_NE(doc, nullptr);
            ASSERT_EQ(doc->layers->count(), 2);
            auto* shape = dynamic_cast<TgeCurve*>(doc->layers->obj(1));
            ASSERT_TRUE(shape && shape->face->fill->gradient);
            const TbaseGradient& g = *shape->face->fill->gradient;
            EXPECT_EQ(g.units, 0);
            if (std::string(c.name) == "across") {
                // From the box's left side to its right.
                std::vector<double> v;
                g.unitCoords(v);
                EXPECT_EQ(v, (std::vector<double>{0, 0, 1, 0}));
                EXPECT_FALSE(g.hasOps());
            }
            doc->exportSvgFile(exported);
            if (notCached) library().releaseDoc(doc, false);
        }
        if (std::string(c.name) == "across") {
            std::ifstream in(exported);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\""), std::string::npos) << text;
        }
        expectProgramDrawsLikeRsvg(docFile, file, 0xFF1E7A3C, root, std::string("userGradient-") + c.name, 3);
        expectProgramDrawsLikeRsvg(docFile, exported, 0xFF1E7A3C, root, std::string("userGradientExport-") + c.name, 3,
                                   true);
    }
}

}  // namespace trevix::testing
