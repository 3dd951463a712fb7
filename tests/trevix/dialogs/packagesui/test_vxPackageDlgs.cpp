// The package dialogs: a set of docs exported as a package that gcab lists, and refused packages
// that show the reader's text and leave the library as it was.
#include "trevix/model/libraryTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cabinetFixtures.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"

#include <filesystem>
#include <fstream>

namespace trevix::testing {

namespace {

void writeBytesTo(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

class PackageDialogs : public TlibraryHome {
protected:
    std::string outDir() const { return (root / "out").string(); }
};

TEST_F(PackageDialogs, ExportWritesAPackageThatGcabLists) {
    startTvx();
    const std::vector<std::string> ids = saveDocs(2);
    std::filesystem::create_directories(outDir());
    TexportDocsDlg dlg(library().packages(), nullptr);
    ASSERT_GT(dlg.docSetBox->count(), 0);
    dlg.docSetBox->setCurrentIndex(dlg.docSetBox->count() - 1);  // "All Domains"
    dlg.folderEdit->setText(QString::fromStdString(outDir()));
    QTest::mouseClick(dlg.exportBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.resultLabel->text(), "Done.");
    const std::string listing = runCommand("gcab -t '" + outDir() + "/trevix.cab'");
    for (const std::string& id : ids) EXPECT_NE(listing.find(id + ".fc"), std::string::npos) << listing;
}

// A package whose name leaves the library, or a bomb, is refused with the reader's text.
TEST_F(PackageDialogs, ARefusedPackageShowsTheReadersTextAndChangesNothing) {
    startTvx();
    saveDocs(2);
    const auto before = docFiles();
    const std::string doc = before.begin()->second;
    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"escaping name", cabinetOf({{"LibFocs\\" + docIdOf(7) + ".fc", doc}, {"..\\..\\x", "escape"}}),
         "Invalid file name: ..\\..\\x"},
        {"bomb", cabinetBomb(6000), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string package = outDir() + "/bad.cab";
        writeBytesTo(package, c.bytes);
        TimportDocsDlg dlg(library().packages());
        dlg.packageEdit->setText(QString::fromStdString(package));
        QTest::mouseClick(dlg.importBtn, Qt::LeftButton);
        const QString shown = dlg.resultLabel->text();
        EXPECT_EQ(shown.toStdString(), library().packages().lastErrorText);
        EXPECT_FALSE(shown.isEmpty());
        if (c.text) EXPECT_EQ(shown.toStdString(), c.text);
        EXPECT_EQ(docFiles(), before);
    }
}

}  // namespace trevix::testing
