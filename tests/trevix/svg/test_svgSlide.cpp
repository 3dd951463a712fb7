// An item showing an SVG file, saved in a library and drawn by the program in a process of its
// own: the picture in the rendered doc is the one rsvg-convert draws of the file.
#include "trevix/model/docsHome.h"

#include <filesystem>

#include "programSvgCheck.h"
#include "svgTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"

namespace trevix::testing {

namespace {

using TsvgSlideDoc = TdocsHome;

// The picture's background colour, found in the rendered doc to place the comparison.
constexpr Tcolor32 backdrop = 0xFF1E7A3C;

}  // namespace

TEST_F(TsvgSlideDoc, TheProgramDrawsTheFileAsRsvgConvertDoes) {
    const std::string svgFile = (root / "picture.svg").string();
    std::ofstream(svgFile) << "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='96' viewBox='0 0 80 48'>"
                              "<rect width='80' height='48' fill='#1e7a3c'/>"
                              "<circle cx='24' cy='24' r='16' fill='#ffd000' stroke='#402000' stroke-width='3'/>"
                              "<path d='M44 40 L60 8 L76 40 Z' fill='none' stroke='white' stroke-width='4' "
                              "stroke-linejoin='round'/></svg>";
    auto owned = std::make_unique<Tfocus>();
    owned->initNew(nullptr, {});
    Tfocus& doc = *owned;
    TdocLibrary::current()->adoptDoc(std::move(owned));
    auto item = std::make_unique<Tbitem>();
    item->setLayout(5);
    ASSERT_TRUE(item->imageFromFile(svgFile));
    ASSERT_TRUE(item->bitImg()->currentSlide()->isSvg());
    item->left = 300;
    item->top = -300;
    doc.addObject(item.release());
    doc.layers->update();
    doc.updateExtent();
    ASSERT_TRUE(doc.save());
    const std::string docFile = vx->resolveDocPath(doc.filePath());

    expectProgramDrawsLikeRsvg(docFile, svgFile, backdrop, root, "svgSlide", 2);
}

}  // namespace trevix::testing
