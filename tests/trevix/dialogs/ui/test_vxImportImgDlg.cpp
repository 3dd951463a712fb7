// "Import image" from the main menu: the file and the title are checked before anything is made;
// a picture becomes a library doc with the picture at the origin; in SVG mode only ".svg" files
// (in any letter case) are read, through the SVG shapes import.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>

#include "dialogsUiSupport.h"
#include "trevix/convert/vxSvgShapesImport.h"
#include "trevix/dialogs/ui/vxImportImgDlg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix::testing {
namespace {

class ImportImgDlg : public TdialogDocHome {
protected:
    void SetUp() override {
        TdialogDocHome::SetUp();
        installImageParts();
        registerSvgShapesImport();
        dlg = std::make_unique<TimportImgDlg>();
        dlg->inform = [this](const std::string& text) { messages.push_back(text); };
    }
    void TearDown() override {
        dlg.reset();
        TdialogDocHome::TearDown();
    }
    std::string file(const std::string& name) { return QDir(files.path()).filePath(QString::fromStdString(name)).toStdString(); }
    std::string png(const std::string& name) {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        picture.save(QString::fromStdString(file(name)), "PNG");
        return file(name);
    }
    std::string svg(const std::string& name) {
        std::ofstream(file(name)) << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='80'>"
                                     "<circle cx='50' cy='40' r='20' fill='#3366cc'/></svg>";
        return file(name);
    }
    std::string run(const std::string& path, const QString& title, int domain = 1) {
        messages.clear();
        dlg->srcFileEdit->setText(QString::fromStdString(path));
        dlg->QEdit->setText(title);
        dlg->domainNrEd->setValue(domain);
        return dlg->import();
    }
    // The doc as read back from its file.
    Tfocus* readBack(const std::string& id, bool& notCached) {
        return library().getDocEx(vx->findDocFile(id), false, notCached);
    }

    QTemporaryDir files;
    std::unique_ptr<TimportImgDlg> dlg;
    std::vector<std::string> messages;
};

TEST_F(ImportImgDlg, TheFileAndTitleAreCheckedAndNothingIsMadeOfABadOne) {
    dlg->initFor(nullptr, TimportImgDlg::imageMode);
    const QDir folder = QFileInfo(QString::fromStdString(vx->resolveDocPath(doc->filePath()))).dir();
    const auto docFiles = folder.entryList({"*.fc"}, QDir::Files).size();
    std::ofstream(file("broken.png")) << "no picture here";
    struct {
        std::string path;
        QString title;
        std::string message;
    } const cases[] = {
        {file("missing.png"), "Missing", "Import file invalid."},
        {png("picture.png"), "", "invalid title"},
        {file("broken.png"), "Broken", "Import file invalid or unsupported."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.path, c.title), "") << c.message;
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
    // No doc came of any of them.
    EXPECT_EQ(folder.entryList({"*.fc"}, QDir::Files).size(), docFiles);
}

TEST_F(ImportImgDlg, APictureBecomesALibraryDocWithThePictureAtTheOrigin) {
    dlg->initFor(nullptr, TimportImgDlg::imageMode);
    const std::string id = run(png("picture.png"), "Red block", 5);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(messages.empty());
    bool notCached = false;
    Tfocus* back = readBack(id, notCached);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->domainId, 5);
    EXPECT_EQ(back->titleStart(100), u"Red block");
    ASSERT_EQ(back->layers->count(), 1);
    auto* item = dynamic_cast<Tbitem*>(back->layers->obj(0));
    ASSERT_TRUE(item && item->bitImg());
    const TbitImg& img = *item->bitImg();
    EXPECT_NEAR(img.left, 0, 1e-6);
    EXPECT_NEAR(img.top, 0, 1e-6);
    EXPECT_GT(img.width, 0);
    EXPECT_GT(img.height, 0);
    if (notCached) library().releaseDoc(back, false);
}

TEST_F(ImportImgDlg, SvgModeReadsSvgFilesInAnyCaseAndLeavesOthersAlone) {
    dlg->initFor(nullptr, TimportImgDlg::svgMode);
    EXPECT_EQ(dlg->windowTitle(), "Import (Extract) SVG Shapes from SVG File");
    EXPECT_EQ(dlg->srcFileEdit->labelCaption(), "SVG file:");
    EXPECT_TRUE(dlg->scaleEd->isVisibleTo(dlg.get()));
    EXPECT_DOUBLE_EQ(double(dlg->scaleEd->Value()), 1.0);

    // A picture is silently passed over.
    EXPECT_EQ(run(png("picture.png"), "Not SVG"), "");
    EXPECT_TRUE(messages.empty());

    const std::string id = run(svg("picture.SVG"), "Circle", 7);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(messages.empty());
    bool notCached = false;
    Tfocus* back = readBack(id, notCached);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->domainId, 7);
    EXPECT_EQ(back->titleStart(100), u"Circle");
    EXPECT_EQ(back->layers->count(), 1);
    if (notCached) library().releaseDoc(back, false);

    // A file that is no SVG inside tells the reader's reason.
    std::ofstream(file("bad.svg")) << "<svg";
    EXPECT_EQ(run(file("bad.svg"), "Bad"), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Import file invalid.", 0), 0u) << messages[0];
}

TEST_F(ImportImgDlg, TheImageModeHidesTheMultiplierAndFindKeepsToTheRightEdge) {
    dlg->initFor(nullptr, TimportImgDlg::imageMode);
    EXPECT_EQ(dlg->windowTitle(), "Import image");
    EXPECT_EQ(dlg->srcFileEdit->labelCaption(), "Image file:");
    EXPECT_FALSE(dlg->scaleEd->isVisibleTo(dlg.get()));
    for (const int width : {470, 640}) {
        dlg->resize(width, 236);
        dlg->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->srcFileDlgBtn->geometry().right() + 1, width - 12);
        EXPECT_EQ(dlg->srcFileEdit->geometry().right() + 1, dlg->srcFileDlgBtn->x() - 10);
    }
}

}  // namespace
}  // namespace trevix::testing
