// A doc of items built in code (a picture, an embedded doc, a tree, a placeholder, a note), saved
// into a library and rendered by the program in a process of its own: the picture is the
// golden one.
#include "trevix/model/docsHome.h"

#include "goldenPng.h"
#include "programRun.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdio>
#include <filesystem>

namespace trevix::testing {

namespace {

const std::string pictureFile = std::string(TREVIX_TEST_DATA) + "/../shapes/fixtures/picture4x3.png";

class TdocPicture : public TdocsHome {
protected:
    static Tbitem* add(Tfocus& doc, std::unique_ptr<Tbitem> item, double left, double top, Tcolor32 fill) {
        item->left = left;
        item->top = top;
        item->setFaceFill(fill);
        Tbitem* raw = item.release();
        doc.addObject(raw);
        return raw;
    }
};

}  // namespace

TEST_F(TdocPicture, ADocOfItemsRendersInAFreshProcessAsTheGoldenPicture) {
    Tfocus& doc = *adoptNewDoc();
    doc.placeholder->bgColor = 0xFFF4F0E0;

    // A picture without text, scaled up, with a note.
    auto pictured = std::make_unique<Tbitem>();
    pictured->setLayout(5);
    ASSERT_TRUE(pictured->imageFromFile(pictureFile));
    pictured->bitImg()->setSize(false, 2400, 1800);
    Tbitem* picture = add(doc, std::move(pictured), 300, -300, 0xFFFFFFFF);
    picture->ensureNote()->loadNoteDoc();
    Tfocus* note = picture->noteDoc();
    ASSERT_NE(note, nullptr);
    add(*note, Tbitem::createWithText("the picture's note"), 0, 0, 0xFFE0FFE0);

    // An embedded doc with two coloured items of its own, shown at its natural size.
    auto framed = std::make_unique<Tbitem>();
    framed->setLayout(5);
    ASSERT_TRUE(framed->imageWithNewDoc());
    Tfocus* inner = framed->bitImg()->currentSlide()->resolveDoc();
    add(*inner, Tbitem::createWithText("in"), 0, 0, 0xFF3060C0);
    add(*inner, Tbitem::createWithText("side"), 900, -600, 0xFFC04020);
    framed->bitImg()->sizeMode = 2;
    framed->bitImg()->setNaturalSize();
    add(doc, std::move(framed), 3300, -300, 0xFFFFFFFF);

    // A tree: a root item and two sub-items.
    Tbitem* tree = add(doc, Tbitem::createWithText("Tree"), 300, -2700, 0xFFFFE080);
    for (int i = 0; i < 2; ++i) {
        Tbitem* sub = add(doc, Tbitem::createWithText(i == 0 ? "one" : "two"), 0, 0, 0xFFA0E0A0);
        tree->addSubLid(*sub);
    }
    tree->expanded = true;
    tree->boxChanged = 1;
    tree->recalc();

    // A placeholder.
    add(doc, Tbitem::createWithTextAndLayout("", 0), 3300, -3300, 0xFFFFFFFF);

    doc.layers->update();
    doc.updateExtent();
    ASSERT_TRUE(doc.save());
    const std::string docFile = vx->resolveDocPath(doc.filePath());
    ASSERT_TRUE(std::filesystem::exists(docFile));

    const std::string out = (root / "doc.png").string();
    std::string output;
    ASSERT_EQ(runProgram("--render " + docFile + " " + out, output), 0) << output;
    Tpicture rendered;
    ASSERT_TRUE(readPng(out, rendered));
    EXPECT_EQ(compareWithGolden("itemsDoc", rendered, 2), "");
}

}  // namespace trevix::testing
