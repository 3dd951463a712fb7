// "Import SVG-shapes" in the image dialog: the SVG-shapes dialog checks the file, and the slide
// takes the file's shapes as an inner doc (or stays empty when the file cannot be read).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/convert/vxSvgShapesImport.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxEmbSvgDlg.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {
namespace {

class TembSvgImport : public TappFrameSuite {
protected:
    void SetUp() override {
        installModel();
        installShapes();
        registerSvgShapesImport();
        tvx = startTvxIn(dir);
        img = TbitImg::createWithSlide(&holder);
    }
    void TearDown() override {
        img.reset();
        tvx.reset();
        vx = nullptr;
    }
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string circleSvg(const char* name) {
        return file(name, "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='80'>"
                          "<circle cx='50' cy='40' r='20' fill='#3366cc'/></svg>");
    }

    QTemporaryDir dir;
    std::unique_ptr<Tvx> tvx;
    TObject holder;
    std::unique_ptr<TbitImg> img;
};

TEST_F(TembSvgImport, TheDialogTakesOnlyExistingSvgFilesAndTellsTheTargetsFailure) {
    TembSvgDlg dlg;
    std::vector<std::string> told;
    dlg.inform = [&](const std::string& text) { told.push_back(text); };
    std::vector<std::pair<std::string, double>> asked;
    std::string failure;
    dlg.initFor([&](const std::string& f, double multiplier, std::string& message) {
        asked.emplace_back(f, multiplier);
        message = failure;
        return failure.empty();
    });
    EXPECT_DOUBLE_EQ(double(dlg.scaleEd->Value()), 1.0);
    const std::string picture = file("picture.png", "png");
    for (const std::string& bad : {picture, dir.path().toStdString() + "/missing.svg"}) {
        told.clear();
        dlg.srcFileEdit->setText(QString::fromStdString(bad));
        EXPECT_FALSE(dlg.import());
        EXPECT_EQ(told, std::vector<std::string>{"Import file invalid."});
    }
    EXPECT_TRUE(asked.empty());

    const std::string svg = circleSvg("shapes.SVG");
    dlg.srcFileEdit->setText(QString::fromStdString(svg));
    dlg.scaleEd->setValue(2.5L);
    told.clear();
    EXPECT_TRUE(dlg.import());
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, svg);
    EXPECT_DOUBLE_EQ(asked[0].second, 2.5);
    failure = "Import file invalid.\r\nbroken";
    EXPECT_FALSE(dlg.import());
    EXPECT_EQ(told, std::vector<std::string>{failure});
}

TEST_F(TembSvgImport, TheImageDialogsCommandMakesTheShapesTheSlidesInnerDoc) {
    TslidesDlg dlg;
    dlg.setSlides(img->slides.get());
    dlg.confirmDelete = [] { return true; };
    std::vector<std::string> told;
    dlg.inform = [&](const std::string& text) { told.push_back(text); };
    std::string message;
    bool imported = false;
    std::string fileToImport = circleSvg("circle.svg");
    dlg.svgShapesDialog = [&](const TembSvgDlg::Ttarget& target) { imported = target(fileToImport, 1.0, message); };

    dlg.doEmbFileCommand(TslidesDlg::cmdImportSvgShapes);
    EXPECT_TRUE(imported) << message;
    Tslide& slide = *img->currentSlide();
    ASSERT_EQ(slide.kind, skInnerDoc);
    Tfocus* inner = slide.resolveDoc();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->layers->count(), 1);
    EXPECT_TRUE(img->shown);

    // A file the reader cannot take leaves the default slide and the reader's message.
    fileToImport = file("broken.svg", "<svg");
    dlg.doEmbFileCommand(TslidesDlg::cmdImportSvgShapes);
    EXPECT_FALSE(imported);
    EXPECT_EQ(message.rfind("Import file invalid.", 0), 0u) << message;
    EXPECT_TRUE(img->currentSlide()->isDefault());
}

}  // namespace
}  // namespace trevix
