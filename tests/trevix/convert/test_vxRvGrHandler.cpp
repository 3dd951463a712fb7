#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxRvGrHandler.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/deviceContext.h"

using namespace trevix;

namespace {

std::string grBytesOf(TMemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.size())); }

TcDocPicture grPicture(const std::string& format, const std::string& data) {
    TcDocPicture g;
    g.format = format;
    g.data = data;
    return g;
}

// Pixels written in a raster format.
std::string grEncoded(const std::vector<Tcolor32>& pixels, int32_t w, int32_t h, int32_t code) {
    TMemoryStream s;
    EXPECT_TRUE(TvxPixWriter::writePixels(pixels.data(), w, h, code, s));
    return grBytesOf(s);
}

// A 2 mm square EMF whose left half is red.
std::string grRedEmf() {
    TMetafile m;
    m.setFrameWidth(200);
    m.setFrameHeight(200);
    {
        TMetafileCanvas recorder(m, nullptr, u"", u"");
        Brush red;
        red.color = 0xFFFF0000;
        const int32_t w = m.widthForDevice(recorder.handle()), h = m.heightForDevice(recorder.handle());
        recorder.handle().fillRect(TRect{0, 0, w / 2, h}, red);
    }
    TMemoryStream s;
    m.saveToStream(s);
    return grBytesOf(s);
}

std::vector<Tcolor32> grDecoded(const TcDocPicture& png) {
    TvxGraphic g;
    EXPECT_TRUE(readGraphic(reinterpret_cast<const uint8_t*>(png.data.data()), png.data.size(), g));
    return g.picture.pixels;
}

std::string grFileBytes(const std::string& path) {
    TFileStream f(path, fmOpenRead);
    std::string out(size_t(f.size()), '\0');
    f.readBuffer(out.data(), f.size());
    return out;
}

}  // namespace

TEST(RvGraphicHandler, TypesByFormatAndRegistry) {
    TvxRVGraphicHandler bare;
    EXPECT_EQ(bare.graphicType(grPicture("emf", "")), TvxRVGraphicHandler::typeOther);
    EXPECT_FALSE(bare.isListedClass("gif"));
    const TvxRVGraphicHandler& h = rvGraphicHandler();
    const std::pair<const char*, int32_t> cases[] = {{"bmp", 0}, {"ico", 1}, {"emf", 2}, {"wmf", 2}, {"jpeg", 3},
                                                     {"jpg", 3}, {"png", 4}, {"gif", 5}, {"tiff", 8}};
    for (const auto& [format, type] : cases) EXPECT_EQ(h.graphicType(grPicture(format, "")), type) << format;
    EXPECT_TRUE(h.isMetafileClass("wmf"));
    EXPECT_FALSE(h.isMetafileClass("png"));
    EXPECT_TRUE(h.isListedClass("gif") && h.isListedClass("png") && h.isPngCapable("png"));
    EXPECT_EQ(h.pngClass(), "png");
}

TEST(RvGraphicHandler, TransparencyAndPng) {
    const TvxRVGraphicHandler& h = rvGraphicHandler();
    const std::vector<Tcolor32> px = {0x00102030, 0xFF405060, 0x80708090, 0xFFA0B0C0};
    const TcDocPicture alphaPng = grPicture("png", grEncoded(px, 2, 2, 6));
    const TcDocPicture opaquePng = grPicture("png", grEncoded(px, 2, 2, 4));
    const TcDocPicture gif = grPicture("gif", grEncoded({0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, 2, 2, 8));
    EXPECT_TRUE(h.isTransparent(alphaPng));
    EXPECT_FALSE(h.isTransparent(opaquePng));
    EXPECT_FALSE(h.isTransparent(grPicture("jpeg", grEncoded(px, 2, 2, 7))));
    EXPECT_FALSE(h.isTransparent(gif));

    // Any picture becomes a PNG of its pixels, keeping its alpha; damage gives none.
    const std::shared_ptr<TcDocPicture> fromGif = h.graphicToPng(gif);
    ASSERT_NE(fromGif, nullptr);
    EXPECT_EQ(fromGif->format, "png");
    EXPECT_EQ(grDecoded(*fromGif), (std::vector<Tcolor32>{0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}));
    const std::shared_ptr<TcDocPicture> again = h.graphicToPng(alphaPng);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(grDecoded(*again), px);
    EXPECT_EQ(h.graphicToPng(grPicture("gif", "GIF89a broken")), nullptr);
    EXPECT_EQ(h.graphicToPng(grPicture("bmp", "")), nullptr);
    // A metafile drawn at its size: red where it draws, transparent elsewhere.
    const std::shared_ptr<TcDocPicture> fromEmf = h.graphicToPng(grPicture("emf", grRedEmf()));
    ASSERT_NE(fromEmf, nullptr);
    const std::vector<Tcolor32> drawn = grDecoded(*fromEmf);
    ASSERT_GT(fromEmf->width, 2);
    EXPECT_EQ(drawn[0], 0xFFFF0000u);
    EXPECT_EQ(drawn[size_t(fromEmf->width) - 1] >> 24, 0u);
}

TEST(RvGraphicHandler, Metafiles) {
    const TvxRVGraphicHandler& h = rvGraphicHandler();
    TcDocPicture emf = grPicture("emf", grRedEmf());
    int32_t w = 0, hgt = 0;
    h.metafileSize(emf, w, hgt);
    EXPECT_NEAR(w, 200, 2);
    EXPECT_NEAR(hgt, 200, 2);
    EXPECT_NE(h.metafileHandle(emf), nullptr);
    EXPECT_TRUE(h.metafileEnhanced(emf));
    EXPECT_EQ(h.rasterOfMetafile(emf), nullptr);  // it draws, it holds no bitmap
    // Stored as a WMF, it is still the same picture.
    h.setMetafileEnhanced(emf, false);
    EXPECT_EQ(emf.format, "wmf");
    EXPECT_FALSE(h.metafileEnhanced(emf));
    h.metafileSize(emf, w, hgt);
    EXPECT_NEAR(w, 200, 30);
    // A new handle makes the picture that metafile.
    TcDocPicture other = grPicture("png", "x");
    h.setMetafileHandle(other, h.metafileHandle(grPicture("emf", grRedEmf())));
    EXPECT_EQ(other.format, "emf");
    EXPECT_TRUE(h.metafileEnhanced(other));
    // Damaged or foreign data is no metafile.
    for (const TcDocPicture& bad : {grPicture("emf", grRedEmf().substr(0, 50)), grPicture("png", grRedEmf())}) {
        h.metafileSize(bad, w, hgt);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h.metafileHandle(bad), nullptr);
        EXPECT_FALSE(h.metafileEnhanced(bad));
    }
    // The one bitmap of a metafile made of one picture; none of a metafile of two.
    const std::string folder = TREVIX_CANVAS_METAFILES;
    const std::shared_ptr<TcDocPicture> raster = h.rasterOfMetafile(grPicture("emf", grFileBytes(folder + "/one-picture.emf")));
    ASSERT_NE(raster, nullptr);
    EXPECT_GT(raster->width, 0);
    EXPECT_EQ(grDecoded(*raster).size(), size_t(raster->width) * size_t(raster->height));
    EXPECT_EQ(h.rasterOfMetafile(grPicture("emf", grFileBytes(folder + "/two-pictures.emf"))), nullptr);
}

TEST(RvGraphicHandler, RtfCarriesOtherPicturesAsPng) {
    // A GIF and a JPEG named "jpg" in a doc: the GIF is written as a PNG, the JPEG as a JPEG.
    TcDoc doc;
    auto gif = std::make_shared<TcDocPicture>(grPicture("gif", grEncoded({0xFF112233, 0xFF445566}, 2, 1, 8)));
    gif->width = 2;
    gif->height = 1;
    auto jpg = std::make_shared<TcDocPicture>(grPicture("jpg", grEncoded({0xFF112233, 0xFF445566}, 2, 1, 7)));
    doc.addParagraph(0);
    doc.addPicture(gif);
    doc.addPicture(jpg);
    const std::string rtf = cdocRtf(doc);
    EXPECT_EQ(rtf.find("474946"), std::string::npos);  // no GIF bytes
    ASSERT_NE(rtf.find("\\pngblip"), std::string::npos);
    EXPECT_NE(rtf.find("\\jpegblip"), std::string::npos);
    EXPECT_LT(rtf.find("\\pngblip"), rtf.find("\\jpegblip"));
}
