#include "coreTestSupport.h"
#include "pictureTestFiles.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/cabinet/cabinetFixtures.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/foundation/vxZStreams.h"
#include "trevix/svggraphic/vxSvgGraphic.h"

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

const std::string proposedId = "0123456789abcdef0123456789abcdef0077";
const std::string metafiles = std::filesystem::weakly_canonical(std::string(TREVIX_TEST_DATA) + "/../canvas/metafiles").string() + "/";

std::string gunzip(const std::string& path) {
    TFileStream in(path, fmOpenRead);
    TMemoryStream out;
    decompressStreamBits(in, out, 31);
    return std::string(reinterpret_cast<const char*>(out.memory()), size_t(out.byteCount()));
}

// The size of a 32-bit BMP file; 0 × 0 when it is not one.
std::pair<int32_t, int32_t> bmp32Size(const std::string& path) {
    try {
        TFileStream in(path, fmOpenRead);
        TbmpLayout layout;
        readBmpLayout(in, layout, path);
        return {layout.width(), layout.height()};
    } catch (const std::exception&) {
        return {0, 0};
    }
}

}  // namespace

class TvxImages : public TcoreHome {
protected:
    std::string pictures() const { return (root / "pictures").string() + "/"; }
    std::string leaves() const { return vx->imgLeavesDir(); }
    std::string picture(const std::string& name, const std::string& bytes) {
        writeBytes(pictures() + name, bytes);
        return pictures() + name;
    }
    // The leaf and its compressed copy hold the same bytes.
    void expectStored(const std::string& leaf) {
        ASSERT_FALSE(leaf.empty());
        EXPECT_EQ(gunzip(leaves() + leaf + ".gz"), readBytes(leaves() + leaf)) << leaf;
    }
};

TEST(TvxPictureFilter, offersEveryPictureKindForTheOpenDialog) {
    EXPECT_EQ(Tvx::pictureFilter(0),
              "Image files (*.bmp, ...)|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.emf;*.wmf;*.svg|*.bmp|*.bmp|*.jpg, "
              "*.jpeg|*.jpg;*.jpeg|*.png|*.png|*.gif|*.gif|*.emf, *.wmf|*.emf;*.wmf|*.svg|*.svg");
    EXPECT_EQ(
        Tvx::pictureFilter(1),
        "Image files (*.bmp, ...)|*.bmp;*.jpg;*.jpeg;*.png;*.gif|*.bmp|*.bmp|*.jpg, *.jpeg|*.jpg;*.jpeg|*.png|*.png|"
        "*.gif|*.gif");
    EXPECT_EQ(Tvx::pictureFilter(2), "Shapes (*.svg)|*.svg");
    EXPECT_EQ(Tvx::pictureFilter(3), "");
}

// Each kind of picture file becomes the leaf of its kind: plain 32-bit bitmaps, EMF and SVG files
// as they are, WMF as EMF, every other raster picture as a 32-bit bitmap.
TEST_F(TvxImages, pictureFilesBecomeLeavesOfTheirKind) {
    startTvx();
    fs::create_directories(pictures());
    writeJpeg(pictures() + "photo.jpeg", 100, 50);
    struct Tcase {
        std::string file;
        std::string leafExt;
        bool copied;
    };
    const std::vector<Tcase> cases = {
        {pictures() + "photo.jpeg", ".bmp", false},
        {picture("plain.BMP", bmp32(8, 4)), ".bmp", true},
        {picture("old.bmp", bmp24(8, 4)), ".bmp", false},
        {metafiles + "scene.emf", ".emf", true},
        {picture("shape.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4mm' height='2mm'/>"), ".svg", true},
        {metafiles + "placeable.wmf", ".emf", false},
    };
    for (const Tcase& c : cases) {
        const std::string leaf = vx->importPictureFile(c.file, {});
        SCOPED_TRACE(c.file + " -> " + leaf);
        expectStored(leaf);
        EXPECT_EQ(leaf.size(), 36 + c.leafExt.size());
        EXPECT_EQ(leaf.substr(36), c.leafExt);
        EXPECT_EQ(readBytes(leaves() + leaf) == readBytes(c.file), c.copied);
    }
    const std::string photo = vx->importPictureFile(pictures() + "photo.jpeg", {});
    EXPECT_EQ(bmp32Size(leaves() + photo), std::make_pair(100, 50));
    const std::string old = vx->importPictureFile(pictures() + "old.bmp", {});
    EXPECT_EQ(bmp32Size(leaves() + old), std::make_pair(8, 4));
    const std::string wmf = vx->importPictureFile(metafiles + "placeable.wmf", {});
    EXPECT_EQ(readBytes(leaves() + wmf).substr(40, 4), " EMF");
}

TEST_F(TvxImages, picturesThatCannotBeReadStoreNothing) {
    startTvx();
    for (const std::string& file :
         {picture("broken.png", "\x89PNG but not really"), picture("broken.wmf", "no metafile"),
          picture("text.bmp", "BM and then nothing"), pictures() + "missing.jpg"})
        EXPECT_EQ(vx->importPictureFile(file, proposedId), "") << file;
    EXPECT_TRUE(filesBelow(leaves()).empty());
    TObject other;
    EXPECT_EQ(vx->importPictureObject(other, {}), "");
}

// A proposed name is kept only when it is an id that stays inside the leaf folder.
TEST_F(TvxImages, aLeafKeepsAProposedIdOnly) {
    startTvx();
    const std::string file = picture("plain.bmp", bmp32(2, 2));
    EXPECT_EQ(vx->importPictureFile(file, proposedId), proposedId + ".bmp");
    for (const std::string& proposed : {std::string("short"), std::string("../../") + proposedId.substr(6),
                                        std::string("sub/") + proposedId.substr(4)}) {
        ASSERT_EQ(proposed.size() == 36, proposed != "short");
        const std::string leaf = vx->importPictureFile(file, proposed);
        EXPECT_EQ(leaf.size(), 40u) << proposed;
        EXPECT_NE(leaf.substr(0, 36), proposed);
        expectStored(leaf);
    }
    // Every leaf lies in the leaf folder itself, and nothing was written beside the user folder.
    for (const std::string& f : filesBelow(leaves())) EXPECT_EQ(f.find('/'), std::string::npos) << f;
    EXPECT_EQ(filesBelow(dataDir() + "Trevix3-users/").size(), filesBelow(vx->userDir).size());
}

TEST_F(TvxImages, picturesAreMeasuredInDocUnits) {
    startTvx();
    double w = -1;
    double h = -1;
    Tvx::pictureFileSize(picture("a.bmp", bmp32(100, 50)), w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(5000.0, 2500.0));
    Tvx::pictureFileSize(picture("b.bmp", bmp24(3, 7)), w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150.0, 350.0));

    TMetafile scene;
    scene.loadFromFile(metafiles + "scene.emf");
    Tvx::pictureFileSize(metafiles + "scene.emf", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(scene.frameWidth() * 1.5, scene.frameHeight() * 1.5));
    EXPECT_GT(w, 0);

    const std::string ns = "<svg xmlns='http://www.w3.org/2000/svg' ";
    struct Tcase {
        std::string svg;
        double width;
        double height;
    };
    const std::vector<Tcase> svgs = {
        {ns + "width='20mm' height='1cm'/>", 3000, 1500},
        {ns + "width='96' height='48px' viewBox='0 0 1 1'/>", 3810, 1905},
        {ns + "width='100%' height='50' viewBox='0,0 192 96'/>", 7620, 3810},  // a percentage: the viewBox
        {ns + "width='1in'/>", 300 * 25.4 / 96 * 150, 150 * 25.4 / 96 * 150},  // one side only: the default
        {"<?xml version='1.0'?><!-- c --><svg width='2in' height='1in'><g/></svg>", 7620, 3810},
        {"<html width='20mm' height='10mm'/>", 300 * 25.4 / 96 * 150, 150 * 25.4 / 96 * 150},  // no svg: the default
        {"not xml", 0, 0},
    };
    for (const Tcase& c : svgs) {
        Tvx::pictureFileSize(picture("s.svg", c.svg), w, h);
        EXPECT_NEAR(w, c.width, 1e-9) << c.svg;
        EXPECT_NEAR(h, c.height, 1e-9) << c.svg;
    }

    Tvx::pictureFileSize(pictures() + "missing.bmp", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0, 0.0));
    Tvx::pictureFileSize(picture("c.png", "whatever"), w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0, 0.0));
    Tvx::pictureStreamSize(nullptr, "bmp", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0, 0.0));
}

// A metafile of one bitmap is stored as that bitmap; any other as EMF; SVG pictures as SVG.
TEST_F(TvxImages, pictureObjectsBecomeLeaves) {
    startTvx();
    TMetafile single;
    single.loadFromFile(metafiles + "one-picture.emf");
    const std::string bitmap = vx->importPictureObject(single, {});
    expectStored(bitmap);
    EXPECT_EQ(bitmap.substr(36), ".bmp");
    EXPECT_GT(bmp32Size(leaves() + bitmap).first, 0);

    TMetafile wmf;
    wmf.loadFromFile(metafiles + "placeable.wmf");
    const std::string emf = vx->importPictureObject(wmf, proposedId);
    EXPECT_EQ(emf, proposedId + ".emf");
    expectStored(emf);
    EXPECT_EQ(readBytes(leaves() + emf).substr(40, 4), " EMF");

    TvxSvgGraphic svg;
    ASSERT_TRUE(svg.loadFromFile(picture("s.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>")));
    const std::string svgLeaf = vx->importPictureObject(svg, {});
    expectStored(svgLeaf);
    EXPECT_EQ(readBytes(leaves() + svgLeaf), svg.bytes());

    TpictureData empty;
    EXPECT_EQ(vx->storeBitmapLeaf(empty, {}), "");
}

// The open dialog starts in the last picture folder while it exists, else on the desktop, and
// the folder of the chosen file is remembered.
TEST_F(TvxImages, theOpenDialogRemembersTheLastPictureFolder) {
    startTvx();
    const std::string file = picture("p.png", "x");
    frame.fileToOpen = file;
    vx->pictureDir = pictures();
    EXPECT_EQ(vx->pickPictureFile(0), file);
    fs::remove_all(pictures());
    frame.fileToOpen.clear();
    vx->pickPictureFile(0);
    EXPECT_EQ(vx->pictureDir, "");  // a cancelled dialog leaves the setting as it is now
    ASSERT_EQ(frame.openFolders.size(), 2u);
    EXPECT_EQ(frame.openFolders[0], pictures());
    EXPECT_EQ(frame.openFolders[1], desktopFolder());

    const std::string other = (root / "other").string() + "/";
    writeBytes(other + "q.gif", "x");
    frame.fileToOpen = other + "q.gif";
    vx->pickPictureFile(1);
    EXPECT_EQ(vx->pictureDir, other);
}

}  // namespace trevix::testing
