#include "docStandIns.h"

#include "goldenPng.h"
#include "programRun.h"
#include "resourceLimits.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxDocRender.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxVac.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace trevix::testing {

namespace {

class TdocRender : public TmodelParts {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        TmodelParts::SetUp();
        registerObjectClass(classId::ellipse, [] { return std::make_unique<TpaintedShape>(); });
        setDocPictureWriter(&TvxPixWriter::writePixels);
        char pattern[] = "/tmp/trevix-render-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        setDocPictureWriter(nullptr);
        registerObjectClass(classId::ellipse, {});
        TmodelParts::TearDown();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A doc of two overlapping shapes on a coloured page, in a file.
    std::string savedDoc() {
        Tfocus doc;
        doc.initNew(nullptr, {});
        doc.placeholder->bgColor = 0xFFFFF0C0;
        addPainted(doc, 150, -150, 1200, 900, 0xFF2060C0);
        addPainted(doc, 900, -600, 1800, 600, 0xFFC03020);
        doc.updateExtent();
        const std::string file = path("doc.fc");
        writeBytes(file, bytesOf([&](TvxFile& f) { doc.writeTo(f); }));
        return file;
    }
};

}  // namespace

TEST_F(TdocRender, ADocFileBecomesAPngAndAnEmf) {
    const std::string doc = savedDoc();
    std::string message;
    ASSERT_EQ(renderDocFile(doc, path("doc.png"), message), renderDone) << message;
    Tpicture picture;
    ASSERT_TRUE(readPng(path("doc.png"), picture));
    // The objects reach 1.8 cm, the empty space adds 1 mm: 1.9 cm at 96 pixels per inch.
    EXPECT_EQ(picture.width, 72);
    EXPECT_EQ(compareWithGolden("renderedDoc", picture, 0), "");

    ASSERT_EQ(renderDocFile(doc, path("doc.EMF"), message), renderDone) << message;
    TMetafile emf;
    emf.loadFromFile(path("doc.EMF"));
    EXPECT_FALSE(emf.empty());
    EXPECT_EQ(emf.frameWidth(), 1900);
}

TEST_F(TdocRender, MissingDamagedOrNewerDocsAreRefusedWithTheirReason) {
    std::string message;
    EXPECT_EQ(renderDocFile(path("none.fc"), path("a.png"), message), renderDocFailed);
    EXPECT_NE(message.find("none.fc"), std::string::npos) << message;

    const std::string doc = savedDoc();
    std::string bytes = readBytes(doc);
    writeBytes(path("cut.fc"), bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(renderDocFile(path("cut.fc"), path("a.png"), message), renderDocFailed);
    writeBytes(path("text.fc"), "not a doc at all");
    EXPECT_EQ(renderDocFile(path("text.fc"), path("a.png"), message), renderDocFailed);
    EXPECT_NE(message.find("not a doc file"), std::string::npos) << message;
    bytes[2] = 100;  // a format version beyond the program's
    writeBytes(path("newer.fc"), bytes);
    EXPECT_EQ(renderDocFile(path("newer.fc"), path("a.png"), message), renderDocFailed);
    EXPECT_NE(message.find("newer"), std::string::npos) << message;

    EXPECT_EQ(renderDocFile(doc, path("a.gif"), message), renderUsage);
    EXPECT_EQ(renderDocFile(doc, path("no/folder/a.png"), message), renderPictureFailed);
    setDocPictureWriter(nullptr);  // a picture that cannot be written leaves no file behind
    EXPECT_EQ(renderDocFile(doc, path("a.png"), message), renderPictureFailed);
    EXPECT_FALSE(std::filesystem::exists(path("a.png")));
}

// A file larger than any doc the program writes, beginning like a doc, is refused with the
// program's exception before it is read: in a child held to 1 GiB of address space, by the
// function and by the program (which inherits the limits).
TEST_F(TdocRender, AFileLargerThanAnyDocIsRefusedUnread) {
    const std::string big = path("big.fc");
    writeBytes(big, readBytes(savedDoc()));
    ASSERT_EQ(::truncate(big.c_str(), maxDocFileBytes + 1), 0);  // sparse: no disk space taken
    EXPECT_TRUE(runsWithinLimits({5, size_t(1) << 30, 60}, [&] {
        std::string message;
        return renderDocFile(big, path("big.png"), message) == renderDocFailed &&
            message == "Cannot read the doc " + big + ": " + docTooLargeErrorText;
    }));
    EXPECT_TRUE(runsWithinLimits({5, size_t(1) << 30, 60}, [&] {
        std::string output;
        return runProgram("--render " + big + " " + path("big.png"), output) == renderDocFailed &&
            output.find(docTooLargeErrorText) != std::string::npos;
    }));
    EXPECT_FALSE(std::filesystem::exists(path("big.png")));
}

TEST_F(TdocRender, TheProgramRendersFromTheCommandLine) {
    std::string output;
    EXPECT_EQ(runProgram("--render", output), renderUsage);
    output.clear();
    EXPECT_EQ(runProgram("--render " + path("none.fc") + " " + path("a.png"), output), renderDocFailed);
    EXPECT_NE(output.find("Cannot read the doc"), std::string::npos) << output;
    // The program has no kinds of objects and parts of its own yet: a doc's title stops it.
    output.clear();
    EXPECT_EQ(runProgram("--render " + savedDoc() + " " + path("a.png"), output), renderDocFailed);
    EXPECT_NE(output.find("Unknown Class-ID"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(path("a.png")));
}

}  // namespace trevix::testing
