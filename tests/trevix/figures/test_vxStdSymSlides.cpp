#include <gtest/gtest.h>

#include <numbers>
#include <random>
#include <string>

#include "dibCanvas.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/svgRenderCheck.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/figures/vxStdSym.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix::testing {

namespace {

std::unique_ptr<Tslide> symbolSlide(int32_t id) {
    auto slide = std::make_unique<Tslide>();
    slide->kind = skSymbol;
    slide->hasSymbol = true;
    slide->symbolId = id;
    return slide;
}

std::string recordOf(Tslide& slide) {
    auto f = TvxFile::createMemory();
    slide.write(*f);
    TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));
}

}  // namespace

TEST(StdSymSlides, RotationChoicesConvertBack) {
    Tslide slide;
    for (int32_t choice = 0; choice < 8; ++choice) {
        slide.setRotation(choice);
        EXPECT_EQ(slide.rotationChoice(), choice);
        EXPECT_EQ(slide.mirror, choice >= 4 ? 1 : 0);
    }
    slide.setRotation(9);
    EXPECT_EQ(slide.rotationChoice(), 0);
    slide.mirror = 2;
    EXPECT_EQ(slide.rotationChoice(), 0);
    slide.mirror = 0;
    slide.angle = 0.5;
    EXPECT_EQ(slide.rotationChoice(), 0);
}

TEST(StdSymSlides, SettingSymbolsAndScales) {
    installFigures();
    Tslide slide;
    slide.setSymbol(-1);
    EXPECT_EQ(slide.kind, skColor);
    slide.setSymbol(3300);
    EXPECT_EQ(slide.kind, skSymbol);
    EXPECT_TRUE(slide.hasSymbol);
    EXPECT_EQ(slide.symbolId, 3300);
    EXPECT_DOUBLE_EQ(slide.symHeight, 1200);
    EXPECT_FLOAT_EQ(slide.penScale(), 1.4f);  // the electrical pen factor
    // The rectangle has a pen choice but another factor: the pen scale follows it.
    slide.setSymbol(1);
    EXPECT_FLOAT_EQ(slide.penScale(), 1.0f);
    slide.setPointXScale(2);
    slide.setSymbol(5);  // the hexagon does not stretch
    EXPECT_DOUBLE_EQ(slide.pointXScale(), 1.0);
    slide.setSymbolColors(0xFFFF0000, 0xFF00FF00);
    Tcolor32 c0 = 0, c1 = 0;
    EXPECT_TRUE(slide.symbolColors(c0, c1));
    EXPECT_EQ(c0, 0xFFFF0000u);
    EXPECT_EQ(c1, 0xFF00FF00u);

    slide.extraWidth = 40;
    slide.extraHeight = 30;
    slide.setSharedScaleId(1);
    EXPECT_DOUBLE_EQ(slide.extraWidth, 40);
    slide.setSharedScaleId(0);
    EXPECT_DOUBLE_EQ(slide.extraWidth, 0);
    EXPECT_DOUBLE_EQ(slide.extraHeight, 0);
}

TEST(StdSymSlides, SymbolSlidesTakeTheSymbolsSize) {
    installFigures();
    auto slide = symbolSlide(3300);  // the resistor, 7 x 2 mm
    EXPECT_NEAR(slide->width(), 7 * 150, 1e-6);
    EXPECT_NEAR(slide->height(), 2 * 150, 1e-6);
    slide->symHeight = 4 * 150;
    EXPECT_NEAR(slide->width(), 14 * 150, 1e-4);
    EXPECT_NEAR(slide->height(), 4 * 150, 1e-6);
    // Turned a quarter, width and height swap.
    slide->setRotation(1);
    EXPECT_NEAR(slide->width(), 4 * 150, 1e-6);
    EXPECT_NEAR(slide->height(), 14 * 150, 1e-4);

    // A stretchable symbol follows the point-X scale.
    auto window = symbolSlide(1);
    window->overrides = std::make_unique<TpfOverrides>();
    static_cast<TpfoPntXScale*>(window->overrides->findOrAdd(TpfoPntXScale::id))->pointXScale = 2;
    EXPECT_NEAR(window->width(), 16 * 150, 1e-6);
}

TEST(StdSymSlides, RecordStoresWordZeroAndId) {
    installFigures();
    auto slide = symbolSlide(3107);
    slide->symHeight = 1200;
    slide->setRotation(5);
    const std::string bytes = recordOf(*slide);
    EXPECT_NE(bytes.find(std::string("\x00\x00\x23\x0C\x00\x00", 6)), std::string::npos);
    auto f = TvxFile::createMemory();
    f->memoryStream()->write(bytes.data(), int64_t(bytes.size()));
    f->memoryStream()->setPosition(0);
    Tslide back;
    back.read(*f);
    EXPECT_EQ(back.kind, skSymbol);
    EXPECT_EQ(back.symbolId, 3107);
    EXPECT_EQ(back.rotationChoice(), 5);
    EXPECT_EQ(recordOf(back), bytes);
}

// A symbol slide draws what its symbol draws in the slide's colours.
TEST(StdSymSlides, SymbolSlidesDrawTheirSymbol) {
    installFigures();
    auto slide = symbolSlide(0);
    slide->overrides = std::make_unique<TpfOverrides>();
    auto* colors = static_cast<TpfoColors*>(slide->overrides->findOrAdd(TpfoColors::id));
    colors->color0 = 0xFFFF0000;
    colors->color1 = 0xFF0000FF;
    const TcoRect target{0, 1200, 1200, 0, true};
    TdibCanvas viaSlide(64, 64, 0xFFFFFFFF, 1200.0 / 64);
    slide->draw(viaSlide.dib, target);
    EXPECT_EQ(viaSlide.at(32, 32), 0xFFFF0000u);

    TdibCanvas direct(64, 64, 0xFFFFFFFF, 1200.0 / 64);
    TstdSym sym(0);
    sym.applyStyle(TstdSymStyle{target, sym.box(), slide->overrides.get(), 1.0});
    sym.drawInto(direct.dib, sym.box(), target);
    EXPECT_EQ(viaSlide.picture().pixels, direct.picture().pixels);
}

// Damaged slide lists are read and written back unchanged, or refused with the program's
// exception; the symbol slides among them measure and draw whatever their id.
TEST(StdSymSlides, DamagedSlideListsAreReadOrRefused) {
    installFigures();
    Tslides good;
    auto a = symbolSlide(3107);
    a->overrides = std::make_unique<TpfOverrides>();
    a->overrides->findOrAdd(TpfoColors::id);
    a->overrides->findOrAdd(TpfoPntXScale::id);
    a->setRotation(6);
    good.add(std::move(a));
    good.add(symbolSlide(1255));
    auto f = TvxFile::createMemory();
    good.write(*f);
    TMemoryStream* ms = f->memoryStream();
    const std::string bytes(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));

    std::mt19937 random(54);
    int32_t read = 0;
    for (int32_t round = 0; round < 3000; ++round) {
        std::string damaged = bytes;
        const int32_t changes = 1 + int32_t(random() % 3);
        for (int32_t k = 0; k < changes; ++k) damaged[random() % damaged.size()] = char(random());
        if (random() % 4 == 0) damaged.resize(random() % damaged.size());
        auto in = TvxFile::createMemory();
        in->memoryStream()->write(damaged.data(), int64_t(damaged.size()));
        in->memoryStream()->setPosition(0);
        Tslides slides;
        try {
            slides.read(*in);
        } catch (const TvxException&) {
            continue;
        }
        ++read;
        auto once = TvxFile::createMemory();
        slides.write(*once);
        once->memoryStream()->setPosition(0);
        Tslides again;
        again.read(*once);
        auto twice = TvxFile::createMemory();
        again.write(*twice);
        const TMemoryStream* m1 = once->memoryStream();
        const TMemoryStream* m2 = twice->memoryStream();
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(m1->memory()), size_t(m1->byteCount())),
                  std::string(reinterpret_cast<const char*>(m2->memory()), size_t(m2->byteCount())));
        TdibCanvas canvas(16, 16, 0xFFFFFFFF, 100);
        for (int32_t i = 0; i < slides.count(); ++i)
            if (slides.slide(i)->kind == skSymbol) {
                (void)slides.slide(i)->width();
                slides.slide(i)->draw(canvas.dib, TcoRect{0, 1600, 1600, 0, true});
            }
    }
    EXPECT_GT(read, 0);
}

// An image showing symbol slides writes SVG that rsvg-convert draws as the canvas draws the image,
// upright, turned and mirrored, on a page that keeps the y axis (turned over as a whole) and on a
// doc's page, whose y the writer turns down.
TEST(StdSymSlides, ImageSvgLooksLikeTheCanvas) {
    installFigures();
    TsvgWriterSys sys(0.1);
    Tfocus doc;
    const struct {
        int32_t choice;
        uint8_t mirror;
        bool docPage;
    } cases[] = {{0, 0, false}, {1, 0, false}, {4, 1, false}, {0, 0, true}, {1, 0, true}, {4, 1, true}, {0, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + " " + std::to_string(c.mirror) + (c.docPage ? " doc" : ""));
        TbitImg img;
        auto slide = symbolSlide(4830);
        slide->setRotation(c.choice);
        slide->mirror = c.mirror;
        slide->overrides = std::make_unique<TpfOverrides>();
        static_cast<TpfoColors*>(slide->overrides->findOrAdd(TpfoColors::id))->color0 = 0xFFFFD700;
        img.slides->slides.clear();
        img.slides->add(std::move(slide));
        img.slides->current = 0;
        img.left = 300;
        img.top = 2700;
        img.width = 2000;
        img.height = 2000;
        TdibCanvas canvas(300, 300, 0xFFFFFFFF, 10);
        img.drawPart(canvas.dib);

        auto f = TvxFile::createMemory();
        f->writeChars("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"300\">"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>");
        if (c.docPage) {
            // The doc's page lies below its origin: the same place on it.
            sys.svg.setCs(&doc);
            img.top -= 3000;
            img.writeSvg(*f);
            sys.svg.setCs(nullptr);
        } else {
            f->writeChars("<g transform=\"translate(0,300) scale(1,-1)\">");
            img.writeSvg(*f);
            f->writeChars("</g>");
        }
        f->writeChars("</svg>");
        TMemoryStream* ms = f->memoryStream();
        const std::string svg(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));

        Tpicture drawn = canvas.picture(), rendered;
        ASSERT_TRUE(renderSvg(svg, "symslide" + std::to_string(c.choice), rendered));
        ASSERT_EQ(rendered.width, drawn.width);
        EXPECT_LT(shareOfBlocksDiffering(drawn, rendered, TRect{0, 0, 300, 300}, 40), 0.03) << svg;
        // The yellow fill is where both draw it.
        size_t yellow = 0;
        for (size_t i = 0; i < drawn.pixels.size(); ++i)
            yellow += drawn.pixels[i] == 0xFFFFD700u && rendered.pixels[i] == 0xFFFFD700u;
        EXPECT_GT(yellow, 10000u);
    }
}

}  // namespace trevix::testing
