#include <gtest/gtest.h>

#include <numbers>

#include "dibCanvas.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/figures/vxStdSym.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxStream.h"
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

}  // namespace trevix::testing
