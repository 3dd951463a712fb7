// The pictures of image items in HTML pages and SVG pictures: the files beside the page, their
// names and pixels, and the elements that show them.
#include "shapesTestSupport.h"

#include <gif_lib.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include <unistd.h>

#include "svgRenderCheck.h"
#include "trevix/canvas/dibCanvas.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

const std::string pictureFile = std::string(TREVIX_TEST_DATA) + "/fixtures/picture4x3.png";
// One CSS pixel in doc units.
const double px = TvxSysBase::unitsPerInch / 96.0;

// The running system object's files with both writers of this test in front of it; the pages
// are written into a folder of their own, one level below a scratch folder.
struct TexportWriters : TvxSysBase {
    TvxSysBase* previous;
    TvxHtmlWriter html;
    TvxSvgWriter svg;
    fs::path scratch;
    fs::path folder;

    TexportWriters() : previous(&vxSys()) {
        scratch = fs::temp_directory_path() / ("trevixImgExport" + std::to_string(::getpid()));
        folder = scratch / "out";
        fs::create_directories(folder);
        html.outputFileName = (folder / "page.html").string();
        svg.outputFileName = (folder / "pic.svg").string();
        svg.setScale(0.1);
        setVxSys(this);
        setDocPictureWriter(&TvxPixWriter::writePixels);
    }
    ~TexportWriters() override {
        setDocPictureWriter(nullptr);
        setVxSys(previous);
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    TsvgWriterServices* svgWriter() override { return &svg; }
    ThtmlWriterServices* htmlWriter() override { return &html; }
};

std::string htmlOf(const TbitImg& img, const std::string& align = {}) {
    return written([&](TvxFile& f) { img.writeHtml(f, align); });
}

// A free image item of a picture file, its image w × h CSS pixels.
std::unique_ptr<Tbitem> pictureItem(const std::string& file, double w, double h) {
    auto item = std::make_unique<Tbitem>();
    item->layout = 6;
    item->quantity->shown = Tbitem::textShownFor(6);
    EXPECT_TRUE(item->imageFromFile(file));
    item->bitImg()->setSize(false, w * px, h * px);
    return item;
}

TpictureData pictureOf(const std::string& path) {
    TpictureData p;
    EXPECT_TRUE(readPictureFile(path, p)) << path;
    return p;
}

// A 40 × 30 picture of four coloured quarters: red, green above; blue, yellow below.
const Tcolor32 quarters[4] = {0xFFE02020, 0xFF20C020, 0xFF2040E0, 0xFFF0E020};

std::string writeQuartersPicture(const fs::path& folder) {
    std::vector<Tcolor32> pixels(40 * 30);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) pixels[size_t(y) * 40 + size_t(x)] = quarters[(y >= 15) * 2 + (x >= 20)];
    const std::string path = (folder / "quarters.png").string();
    TFileStream s(path, fmCreate);
    EXPECT_TRUE(TvxPixWriter::writePixels(pixels.data(), 40, 30, 4, s));
    return path;
}

}  // namespace

using TbitImgExport = TshapesHome;

// A picture at its own width goes into the companion folder as it is, under the index name of
// the export, in its own file type; the page shows it at the image's width.
TEST_F(TbitImgExport, APictureIsWrittenBesideThePage) {
    installImageParts();
    startTvx();
    TexportWriters w;
    auto item = pictureItem(pictureFile, 4, 3);
    TbitImg& img = *item->bitImg();

    EXPECT_EQ(htmlOf(img), "<img src=\"page_files/0.bmp\" style=\"width: 4px; height: auto;\">");
    const TpictureData file = pictureOf((w.folder / "page_files/0.bmp").string());
    EXPECT_EQ(file.width, 4);
    EXPECT_EQ(file.height, 3);
    EXPECT_EQ(file.pixels, pictureOf(pictureFile).pixels);

    // The item of the image alone writes just the image; a second export of the same picture
    // gets a name of its own.
    item->exported = 0;
    EXPECT_EQ(written([&](TvxFile& f) { item->htmlExport(f, false); }),
              "<img src=\"page_files/1.bmp\" style=\"width: 4px; height: auto;\">");
    EXPECT_EQ(htmlOf(img, "left"), "<img align=left src=\"page_files/2.bmp\" style=\"width: 4px; height: auto;\">");

    // At another width the picture is drawn at the page's pixel width.
    img.setSize(false, 8 * px, 6 * px);
    EXPECT_EQ(htmlOf(img), "<img src=\"page_files/3.bmp\" style=\"width: 8px; height: auto;\">");
    EXPECT_EQ(pictureOf((w.folder / "page_files/3.bmp").string()).width, 8);

    // A turned slide is written upright and turned by the page, as wide as its box is high.
    img.currentSlide()->angle = std::numbers::pi / 2;
    img.setSize(false, 3 * px, 4 * px);
    EXPECT_EQ(htmlOf(img),
              "<img src=\"page_files/4.bmp\" style=\"width: 4px; height: auto; transform: rotate(-90deg);\">");
    EXPECT_EQ(pictureOf((w.folder / "page_files/4.bmp").string()).pixels, pictureOf(pictureFile).pixels);
}

// A stored name puts the picture into "images" under that name, a second image of the same name
// under a numbered one; a name that leads anywhere else is not used, the picture then goes into
// the companion folder.
// In the intermediate doc an image item's paragraph holds its picture, named by the item's link
// text when the item's own text is hidden.
TEST_F(TbitImgExport, TheImageStandsInTheIntermediateDocAsAPicture) {
    installImageParts();
    startTvx();
    auto item = pictureItem(pictureFile, 4, 3);
    // Without a picture writer the image stands as its text; with one, as a PNG of the bitmap's
    // own pixels.
    for (const bool writer : {false, true}) {
        setDocPictureWriter(writer ? &TvxPixWriter::writePixels : nullptr);
        TcDoc cdoc;
        item->writeSelfCDoc(cdoc, 0);
        ASSERT_EQ(cdoc.paragraphs.size(), 1u);
        ASSERT_EQ(cdoc.paragraphs[0].runs.size(), 1u);
        const TcDocRun& run = cdoc.paragraphs[0].runs[0];
        EXPECT_TRUE(run.picture);
        EXPECT_EQ(run.text, u"");
        EXPECT_EQ(run.graphic != nullptr, writer);
    }
    TcDoc cdoc;
    item->writeSelfCDoc(cdoc, 0);
    setDocPictureWriter(nullptr);
    const TcDocRun& run = cdoc.paragraphs[0].runs[0];
    ASSERT_NE(run.graphic, nullptr);
    EXPECT_EQ(run.graphic->format, "png");
    TpictureData png;
    ASSERT_TRUE(readPictureData(reinterpret_cast<const uint8_t*>(run.graphic->data.data()), run.graphic->data.size(), png));
    EXPECT_EQ(png.width, run.graphic->width);
    EXPECT_EQ(png.pixels, pictureOf(pictureFile).pixels);
}

TEST_F(TbitImgExport, StoredNamesStayInsideThePictureFolder) {
    installImageParts();
    startTvx();
    TexportWriters w;
    auto first = pictureItem(pictureFile, 4, 3);
    auto second = pictureItem(pictureFile, 4, 3);
    for (Tbitem* item : {first.get(), second.get()}) {
        item->bitImg()->flags |= 4;
        item->bitImg()->name = "images\\pic.png";
    }
    EXPECT_EQ(htmlOf(*first->bitImg()), "<img src=\"images/pic.png\" style=\"width: 4px; height: auto;\">");
    EXPECT_EQ(htmlOf(*second->bitImg()), "<img src=\"images/pic2.png\" style=\"width: 4px; height: auto;\">");
    for (const char* name : {"images/pic.png", "images/pic2.png"})
        EXPECT_EQ(pictureOf((w.folder / name).string()).pixels, pictureOf(pictureFile).pixels) << name;

    int32_t index = 2;  // the two names above took the first two entries of the export
    for (const char* stored :
         {"images\\..\\evil.png", "..\\evil.png", "images/../../evil.png", "/tmp/evil.png", "images\\sub\\evil.png",
          "images\\.evil.png", "images\\evil\".png", "images\\evil.exe", "imageslevil.png"}) {
        SCOPED_TRACE(stored);
        first->bitImg()->name = stored;
        EXPECT_EQ(htmlOf(*first->bitImg()),
                  "<img src=\"page_files/" + std::to_string(index++) + ".bmp\" style=\"width: 4px; height: auto;\">");
    }
    for (const fs::path& p : fs::recursive_directory_iterator(w.scratch))
        EXPECT_EQ(p.filename().string().find("evil"), std::string::npos) << p;
    EXPECT_FALSE(fs::exists("/tmp/evil.png"));
}

// Slides without a picture file of their own are drawn in the writer's picture type, a doc at its
// own pixel width when the image asks for it; several slides that the page animates become one
// GIF with a frame, delay and loop count from the slides.
TEST_F(TbitImgExport, DocsAndSlideShowsAreDrawnIntoPictures) {
    installImageParts();
    startTvx();
    TexportWriters w;
    w.html.imageScale = 0.5;
    Tbitem item;
    item.layout = 6;
    item.newImagePart();
    TbitImg& img = *item.bitImg();
    img.slides->add(std::make_unique<Tslide>());
    img.setSize(false, 40 * px, 20 * px);
    Tslide& slide = *img.currentSlide();

    slide.color = 0xFF3366CC;
    EXPECT_EQ(htmlOf(img), "<img src=\"page_files/0.gif\" style=\"width: 40px; height: auto;\">");
    TpictureData gif = pictureOf((w.folder / "page_files/0.gif").string());
    EXPECT_EQ(gif.width, 20);  // the page's pixels are half the screen's
    EXPECT_EQ(gif.pixels[size_t(gif.width) * 5 + 5], 0xFF3366CC);

    slide.newInnerDoc();
    for (const auto& [flags, pixels] : {std::pair<uint8_t, int32_t>{1, 40}, {0, 20}}) {
        SCOPED_TRACE(int(flags));
        img.flags = flags;
        w.html.option = 4;
        const std::string tag = htmlOf(img);
        const std::string name =
            tag.substr(tag.find("page_files/") + 11, tag.find('"', 10) - tag.find("page_files/") - 11);
        EXPECT_EQ(extractExtLower(name), "png");
        EXPECT_EQ(pictureOf((w.folder / "page_files" / name).string()).width, pixels);
    }

    // Two colour slides shown one after the other.
    img.slides->slides.clear();
    for (const auto& [color, seconds] : {std::pair{Tcolor32(0xFFFF0000), 0.5L}, {Tcolor32(0xFF0000FF), 1.5L}}) {
        auto s = std::make_unique<Tslide>();
        s->color = color;
        s->duration = seconds;
        img.slides->add(std::move(s));
    }
    img.slides->repeatCount = 3;
    img.flags = 3;
    const std::string tag = htmlOf(img);
    ASSERT_EQ(tag.rfind("<img src=\"page_files/", 0), 0u) << tag;
    EXPECT_NE(tag.find(".gif\" style=\"width: 40px; height: auto;\">"), std::string::npos) << tag;
    const std::string path = (w.folder / tag.substr(10, tag.find('"', 10) - 10)).string();
    int error = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    ASSERT_EQ(file->ImageCount, 2);
    for (int i = 0; i < 2; ++i) {
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(file, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, i == 0 ? 50 : 150);
        const SavedImage& frame = file->SavedImages[i];
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : file->SColorMap;
        const GifColorType c = map->Colors[frame.RasterBits[0]];
        EXPECT_EQ(0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue, img.slides->slide(i)->color);
    }
    // The loop count is in the first frame's application block.
    const SavedImage& first = file->SavedImages[0];
    bool looped = false;
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& b = first.ExtensionBlocks[i];
        if (b.Function == APPLICATION_EXT_FUNC_CODE &&
            std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0") {
            const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
            looped = data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 3 && data.Bytes[2] == 0;
        }
    }
    EXPECT_TRUE(looped);
    DGifCloseFile(file, &error);
}

// In SVG the picture is written only when the export embeds pictures: a PNG at the picture's own
// width over the image's box, upright where rsvg-convert draws it as the canvas does.
TEST_F(TbitImgExport, SvgEmbedsThePictureWhereTheCanvasDrawsIt) {
    installImageParts();
    startTvx();
    TexportWriters w;
    auto item = pictureItem(writeQuartersPicture(w.scratch), 1000 / px, 750 / px);
    TbitImg& img = *item->bitImg();
    item->moveTo(500, 2500);
    item->boxChanged = 1;
    item->recalc();

    EXPECT_EQ(written([&](TvxFile& f) { img.writeSvg(f); }), "");
    w.svg.flags |= 0x400;
    const std::string svg = written([&](TvxFile& f) {
        item->exported = 0;
        writeSvgPage(f, {item.get()}, TcoRect{0, 3000, 3000, 0, true}, 0xFFFFFFFF);
    });
    const std::string element = "\n<g transform=\"translate(0," + w.svg.numberText(0.1 * (2 * img.top - img.height)) +
        ") scale(1,-1)\"><image x=\"" + w.svg.numberText(0.1 * img.left) + "\" y=\"" +
        w.svg.numberText(0.1 * (img.top - img.height)) + "\" width=\"" + w.svg.numberText(0.1 * img.width) +
        "\" height=\"" + w.svg.numberText(0.1 * img.height) + "\" xlink:href=\"pic.svg_files/0.png\"></image></g>";
    EXPECT_NE(svg.find(element), std::string::npos) << svg;
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_EQ(pictureOf((w.folder / "pic.svg_files/0.png").string()).width, 40);

    const std::string svgPath = (w.folder / "pic.svg").string();
    std::ofstream(svgPath, std::ios::binary) << svg;
    Tpicture rendered;
    ASSERT_TRUE(renderSvgFile(svgPath, rendered));
    TdibCanvas canvas(300, 300, 0xFFFFFFFF, 10);
    item->drawBody(canvas.dib);
    const Tpicture drawn = canvas.picture();
    ASSERT_EQ(rendered.width, drawn.width);
    // The middle of each quarter has its colour in both.
    for (int32_t q = 0; q < 4; ++q) {
        const double x = img.left + img.width * (q % 2 == 0 ? 0.25 : 0.75);
        const double y = img.top - img.height * (q < 2 ? 0.25 : 0.75);
        const size_t at = size_t(300 - y / 10) * 300 + size_t(x / 10);
        EXPECT_EQ(drawn.pixels[at], quarters[q]) << q;
        EXPECT_EQ(rendered.pixels[at], quarters[q]) << q;
    }
}

// An image showing a doc writes the doc's objects where the canvas draws them, at any turn. A doc
// that shows itself through one of its own items is written once.
TEST_F(TbitImgExport, DocSlidesWriteTheirDocsObjectsOnce) {
    installImageParts();
    startTvx();
    TexportWriters w;
    const auto imageItem = [](double left, double top, double width, double height) {
        auto* item = new Tbitem();
        item->layout = 6;
        item->quantity->shown = Tbitem::textShownFor(6);
        item->newImagePart();
        item->bitImg()->slides->add(std::make_unique<Tslide>());
        item->bitImg()->setSize(false, width, height);
        item->moveTo(left, top);
        item->boxChanged = 1;
        item->recalc();
        return item;
    };
    std::unique_ptr<Tbitem> outer(imageItem(400, 2600, 2200, 1100));
    Tslide& slide = *outer->bitImg()->currentSlide();
    slide.newInnerDoc();
    Tfocus& doc = *slide.resolveDoc();
    doc.emptySpaceRight = doc.emptySpaceBottom = 0;
    Tbitem* red = imageItem(0, 0, 1000, 1000);
    red->bitImg()->currentSlide()->color = 0xFFE02020;
    doc.addObject(red);
    Tbitem* blue = imageItem(1100, 0, 1000, 1000);
    blue->bitImg()->currentSlide()->color = 0xFF2040E0;
    doc.addObject(blue);
    // A small item below them shows the doc itself.
    Tbitem* mirror = imageItem(0, -1100, 300, 300);
    Tslide& back = *mirror->bitImg()->currentSlide();
    back.kind = skLibDoc;
    back.docId = "self";
    back.libDoc = &doc;
    doc.addObject(mirror);

    for (int32_t choice : {0, 1, 6}) {
        SCOPED_TRACE(choice);
        slide.setRotation(choice);
        const std::string svg = written([&](TvxFile& f) {
            writeSvgPage(f, {outer.get()}, TcoRect{0, 3000, 3000, 0, true}, 0xFFFFFFFF);
        });
        EXPECT_TRUE(isWellFormedXml(svg));
        size_t docs = 0;
        for (size_t at = svg.find("<svg x="); at != std::string::npos; at = svg.find("<svg x=", at + 1)) ++docs;
        EXPECT_EQ(docs, 1u) << svg;

        Tpicture rendered;
        ASSERT_TRUE(renderSvg(svg, "docslide" + std::to_string(choice), rendered));
        TdibCanvas canvas(300, 300, 0xFFFFFFFF, 10);
        {
            const TcurrentCanvasScope current(&canvas.dib);
            outer->drawBody(canvas.dib);
        }
        const Tpicture drawn = canvas.picture();
        ASSERT_EQ(rendered.width, drawn.width);
        EXPECT_LT(shareOfBlocksDiffering(drawn, rendered, TRect{0, 0, 300, 300}, 40), 0.03) << svg;
        size_t same[2] = {0, 0};
        for (size_t i = 0; i < drawn.pixels.size(); ++i)
            for (int k = 0; k < 2; ++k)
                same[k] += drawn.pixels[i] == (k ? 0xFF2040E0u : 0xFFE02020u) && rendered.pixels[i] == drawn.pixels[i];
        EXPECT_GT(same[0], 500u);
        EXPECT_GT(same[1], 500u);
    }
    back.libDoc = nullptr;
}

}  // namespace trevix::testing
