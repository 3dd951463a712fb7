// A doc whose item shows a symbol of the icon library and whose shape is filled with a texture of
// the texture library, packaged, imported into a fresh library (the bitmaps gone from both
// libraries) and rendered by the program in a process of its own: both pictures show.
#include "trevix/model/docsHome.h"
#include "trevix/core/coreTestSupport.h"

#include "goldenPng.h"
#include "programRun.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxPaths.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

#include <filesystem>
#include <vector>

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

// Library bitmaps are named by 36-character ids.
const std::string iconId = "I00000000000000000000000000000000007";
const std::string textureId = "T00000000000000000000000000000000042";

// A bitmap of two colours in a checker of 4-pixel squares.
void writeChecker(const std::string& path, int32_t size, Tcolor32 a, Tcolor32 b) {
    std::vector<Tcolor32> pixels(size_t(size * size));
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) pixels[size_t(y * size + x)] = ((x / 4 + y / 4) % 2) ? a : b;
    TFileStream file(path, fmCreate);
    writeBmp32(file, size, size, pixels.data());
}

class TpackagePicture : public TtextHome {
protected:
    TpackagePicture() : TtextHome({installFigures}) {}
    std::string render(const std::string& docFile, const std::string& name, Tpicture& picture) {
        const std::string out = (root / (name + ".png")).string();
        std::string output;
        if (runProgram("--render " + docFile + " " + out, output) != 0) return output;
        return readPng(out, picture) ? std::string() : "no picture in " + out;
    }
};

}  // namespace

TEST_F(TpackagePicture, AnImportedPackageShowsItsIconAndTextureBitmaps) {
    writeChecker(vx->iconLibDir() + iconId + ".bmp", 16, 0xFFD02020, 0xFFFFFFFF);
    writeChecker(vx->textureLibDir() + textureId + ".bmp", 16, 0xFF2050C0, 0xFFF0D040);
    vx->iconLibraryStart();
    vx->textureLibraryStart();

    Tfocus& doc = *adoptNewDoc();
    doc.placeholder->bgColor = 0xFFFFFFFF;

    auto item = Tbitem::createWithText("Flag");
    TobjSym flag;
    flag.setPicture("Flag", iconId);
    item->setSymbol(&flag);
    item->left = 300;
    item->top = -300;
    item->setFaceFill(0xFFE8F0E8);
    Tbitem* flagged = item.release();
    doc.addObject(flagged);
    flagged->recalc();

    TgeRect* shape = newRect(doc);
    shape->face->fill->setTexture(textureId);
    shape->moveBy(300, -4100);
    shape->changed();
    shape->recalc();

    doc.layers->update();
    doc.updateExtent();
    ASSERT_TRUE(doc.save());
    const std::string id = doc.id;
    const std::string docFile = vx->resolveDocPath(doc.filePath());

    Tpicture before;
    ASSERT_EQ(render(docFile, "before", before), "");
    EXPECT_EQ(compareWithGolden("packagedBitmaps", before, 2), "");

    const std::string outDir = (root / "out").string() + "/";
    fs::create_directories(outDir);
    TstringListD ids;
    ids.add(id + ".fc");
    ASSERT_EQ(TdocLibrary::current()->packages().exportPackage(ids, outDir), 0);

    // A fresh library: another user folder, and neither bitmap left in the shared libraries.
    stopAndDestroy();
    fs::rename(userDir(), (root / "otherUser").string());
    fs::remove(Tvx::iconLibDirIn(elementsDirOfUserDir(userDir())) + iconId + ".bmp");
    fs::remove(Tvx::textureLibDirIn(elementsDirOfUserDir(userDir())) + textureId + ".bmp");
    startTvx();
    ASSERT_FALSE(fs::exists(vx->iconLibDir() + iconId + ".bmp"));
    ASSERT_EQ(TdocLibrary::current()->packages().importPackage(outDir + "trevix.cab", false), 0);

    Tpicture imported;
    ASSERT_EQ(render(vx->libDocPath(id), "imported", imported), "");
    EXPECT_EQ(compareWithGolden("packagedBitmaps", imported, 2), "");
}

}  // namespace trevix::testing
