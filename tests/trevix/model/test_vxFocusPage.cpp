#include "docStandIns.h"

#include "goldenPng.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxVac.h"

#include <filesystem>

namespace trevix::testing {

namespace {

constexpr double m = Tvx::unitsPerM;

class TdocPage : public TmodelParts {
protected:
    void SetUp() override {
        TmodelParts::SetUp();
        registerObjectClass(classId::ellipse, [] { return std::make_unique<TpaintedShape>(); });
        setDocPictureWriter(&TvxPixWriter::writePixels);
    }
    void TearDown() override {
        setDocPictureWriter(nullptr);
        registerObjectClass(classId::ellipse, {});
        TmodelParts::TearDown();
    }
};

}  // namespace

TEST_F(TdocPage, CanvasGrowsInStepsOfTwentyCentimetresUpToOneThousandMetres) {
    struct Tcase {
        double reach;  // the objects' right edge and depth, metres
        uint8_t autoSize;
        double canvas;  // metres
    };
    const Tcase cases[] = {
        {1.00, 1, 1.0},  // reaching the minimum does not grow it
        {1.05, 1, 1.2},  // 1.05 x 5 + 0.4 = 5.65, up to 6 steps
        {1.13, 1, 1.4},  // 1.13 x 5 + 0.4 = 6.05, up to 7 steps
        {0.30, 1, 1.0},  // below the minimum
        {1.05, 0, 1.0},  // without auto-size the minimum stays
        {2500.0, 1, 1000.0},  // never beyond 1000 m
    };
    for (const Tcase& c : cases) {
        Tfocus doc;
        doc.autoSize = c.autoSize;
        doc.setMinSizeMetres(1, 1);
        addPainted(doc, 0, 0, c.reach * m, c.reach * m, 0xFF0000FF);
        doc.updateExtent();
        EXPECT_NEAR(doc.pageWidth, c.canvas * m, 1e-6) << c.reach;
        EXPECT_NEAR(doc.pageHeight, c.canvas * m, 1e-6) << c.reach;
    }
}

TEST_F(TdocPage, UsedSizeIsExtentAndEmptySpaceWithinTheCanvas) {
    Tfocus doc;
    doc.emptySpaceRight = doc.emptySpaceBottom = 150;
    doc.updateExtent();
    EXPECT_EQ(doc.extentWidth, 0);
    EXPECT_EQ(doc.extentHeight, 0);
    EXPECT_EQ(doc.usedWidth(), 150);
    EXPECT_EQ(doc.usedHeight(), 150);

    addPainted(doc, 1000, -2000, 500, 400, 0xFF0000FF);
    doc.updateExtent();
    EXPECT_EQ(doc.extentWidth, 1500);
    EXPECT_EQ(doc.extentHeight, 2400);
    const TcoRect used = doc.usedRect();
    EXPECT_EQ(used.right, 1650);
    EXPECT_EQ(used.bottom, -2550);

    doc.emptySpaceRight = 10 * m;  // the canvas caps the empty space
    EXPECT_EQ(doc.usedWidth(), doc.pageWidth);
}

TEST_F(TdocPage, FittingToMarginsMovesTheObjectsToTheOrigin) {
    Tfocus doc;
    TpaintedShape* shape = addPainted(doc, 1000, -500, 300, 200, 0xFF0000FF);
    const TcoRect grown = doc.fitObjectsToMargins(100, 50, 10, 20);
    EXPECT_EQ(grown.left, 900);
    EXPECT_EQ(grown.top, -450);
    EXPECT_EQ(shape->left, 100);
    EXPECT_EQ(shape->top, -50);
    EXPECT_EQ(doc.extentWidth, 400);
}

TEST_F(TdocPage, AxesFollowTheCanvasWhenItGrows) {
    Tfocus doc;
    doc.setMinSizeMetres(1, 1);
    doc.ensureAxis(1);
    doc.ensureAxis(2);
    ASSERT_TRUE(doc.hasAxis(1) && doc.hasAxis(2));
    auto& cs = dynamic_cast<TcartCs&>(*doc.coordSystem);
    TcsAxis* x = cs.xAxisOf(TcartCs::typeLength);
    ASSERT_NE(x, nullptr);
    x->setRange(0, 1);
    x->flags &= static_cast<uint16_t>(~TcsAxis::flagScale);
    addPainted(doc, 0, 0, 1.05 * m, 10, 0xFF0000FF);
    doc.updateExtent();
    EXPECT_NEAR(static_cast<double>(x->rangeEnd), 1.2, 1e-9);

    doc.removeAxis(2);
    EXPECT_FALSE(doc.hasAxis(2));
    doc.removeAxis(1);
    doc.dropEmptyCoords();
    EXPECT_EQ(doc.coordSystem, nullptr);
}

TEST_F(TdocPage, MeasurementsInCentimetresAndSnapping) {
    Tfocus doc;
    std::string x, y;
    doc.pointCmTexts({1500, -3000}, 2, x, y);
    EXPECT_EQ(x, "1.00 cm ");
    EXPECT_EQ(y, "-2.00 cm ");
    EXPECT_EQ(Tfocus::distanceCmText({0, 0}, {4500, -6000}, 1), "5.0 cm");
    // A box around the origin snaps to it; another box to its roundest multiple of 0.01 mm.
    const TcoP zero = Tfocus::snapInBox({10, -10}, {40, 40});
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    const TcoP snapped = Tfocus::snapInBox({1000, -1000}, {30, 30});
    EXPECT_EQ(snapped.x, 1.5 * 660);
    EXPECT_EQ(snapped.y, -1.5 * 660);
}

TEST_F(TdocPage, PortsArePlacedInTheRectangleThatShowsTheDoc) {
    Tfocus doc;
    TcoPointArray points;
    const TcoRect rect{0, 0, 600, -300, true};
    EXPECT_FALSE(doc.portPointsIn(rect, nullptr, points));
    doc.ports.push_back({0.5, 0, 3});  // top, middle
    doc.ports.push_back({0, -0.5, 1});  // left, half way down
    ASSERT_TRUE(doc.portPointsIn(rect, nullptr, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 300);
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(points[1].x, 0);
    EXPECT_EQ(points[1].y, -150);

    T2AT mirrored;  // x -> 1 - x
    mirrored.flipX(1);
    ASSERT_TRUE(doc.portPointsIn(rect, &mirrored, points));
    EXPECT_EQ(points[1].x, 600);

    TcoP near;
    EXPECT_TRUE(doc.portPointNear(rect, nullptr, near, 40, 310, -20));
    EXPECT_EQ(near.x, 300);
    EXPECT_FALSE(doc.portPointNear(rect, nullptr, near, 40, 400, -100));
}

TEST_F(TdocPage, PortCandidatesAreSortedAndCapped) {
    Tfocus doc;
    for (int i = 0; i < 3; ++i) addPainted(doc, 100.0 * i, 0, 50, 50, 0xFF000000);
    TcoList list;
    EXPECT_FALSE(doc.portCandidates(1, list, {}));
    int offers = 0;
    const auto offer = [&](T2obj& obj, uint8_t side, const TcoRect& used, TcoList& out) {
        ++offers;
        EXPECT_EQ(side, 1);
        out.add((obj.left + obj.width / 2 - used.left) / (used.right - used.left));
        for (int k = 0; k < 150; ++k) out.add(0.9);
    };
    doc.updateExtent();
    ASSERT_TRUE(doc.portCandidates(1, list, offer));
    EXPECT_EQ(offers, 2);  // the second object brings the list to 200 or more
    EXPECT_LT(list.getItem(0), list.getItem(1));
}

TEST_F(TdocPage, RenderedPictureShowsBackgroundAndObjectsInLayerOrder) {
    Tfocus doc;
    doc.placeholder->bgColor = 0xFFE0E0E0;
    addPainted(doc, 0, 0, 1500, 750, 0xFFFF0000);
    addPainted(doc, 750, -375, 750, 750, 0xFF0000FF);
    doc.updateExtent();
    const TcoRect rect{0, 0, 3000, -1500, true};
    std::unique_ptr<TwinDib> dib = doc.renderBitmap(rect, 300);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width, 300);
    EXPECT_EQ(dib->height, 151);
    const auto at = [&](int x, int y) { return *dib->pixelAddr(x, y); };
    EXPECT_EQ(at(20, 20), 0xFFFF0000u);  // the first shape
    EXPECT_EQ(at(120, 60), 0xFF0000FFu);  // the second lies over it
    EXPECT_EQ(at(250, 20), 0xFFE0E0E0u);  // the page background
    Tpicture picture{dib->width, dib->height, {dib->pixels, dib->pixels + dib->pixelCount()}};
    EXPECT_EQ(compareWithGolden("docPage", picture, 0), "");
}

TEST_F(TdocPage, ANewDocHasATransparentBackgroundAndAnEmptyDocPaintsNothing) {
    Tfocus doc;
    EXPECT_TRUE(doc.placeholder->isTransparent());
    doc.placeholder->bgColor = 0xFF00FF00;  // a page colour without objects is not painted
    std::unique_ptr<TwinDib> dib = doc.renderBitmap({0, 0, 100, -100, true}, 10);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(*dib->pixelAddr(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(doc.renderBitmap({0, 0, 100, 0, true}, 10), nullptr);
    EXPECT_EQ(doc.renderBitmap({0, 0, 100, -100, true}, 0), nullptr);
    EXPECT_EQ(doc.renderBitmap({0, 0, 100, -100, true}, 1 << 30), nullptr);
}

TEST_F(TdocPage, PictureFilesReportWhatHappened) {
    Tfocus doc;
    addPainted(doc, 0, 0, 300, 300, 0xFFFF0000);
    const TcoRect rect{0, 0, 300, -300, true};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trevix-docpage";
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "doc.png").string();
    ASSERT_EQ(doc.savePictureFile(rect, png, 30, 4), 0);
    Tpicture read;
    ASSERT_TRUE(readPng(png, read));
    EXPECT_EQ(read.width, 30);
    EXPECT_EQ(read.pixels[0], 0xFFFF0000u);

    EXPECT_EQ(doc.savePictureFile(rect, (dir / "no/such/folder.png").string(), 30, 4), 1);
    EXPECT_EQ(doc.savePictureFile({0, 0, 300, 0, true}, png, 30, 4), 2);
    EXPECT_EQ(std::filesystem::file_size(png), 0u);
    // A format the writer cannot write is no saved picture.
    EXPECT_EQ(doc.savePictureFile(rect, png, 30, 10), 2);
    setDocPictureWriter(nullptr);
    TMemoryStream stream;
    EXPECT_FALSE(doc.savePictureTo(rect, stream, 30, 4));
    std::filesystem::remove_all(dir);
}

TEST_F(TdocPage, EnhancedMetafileHoldsThePictureInTheDocsSize) {
    Tfocus doc;
    addPainted(doc, 0, 0, 1500, 750, 0xFFFF0000);
    TMemoryStream stream;
    ASSERT_TRUE(doc.saveEmfTo({0, 0, 1500, -750, true}, stream, 100));
    stream.setPosition(0);
    TMetafile picture;
    picture.loadFromStream(stream);
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(picture.frameWidth(), 1000);  // 10 mm in hundredths
    EXPECT_EQ(picture.frameHeight(), 500);
}

}  // namespace trevix::testing
