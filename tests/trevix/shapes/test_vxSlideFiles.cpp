// Picture files of slides: what intake makes of each kind of picture, the gzip copy beside the
// plain working copy, copies with files of their own, and the animated GIF of a slide list.
#include "shapesTestSupport.h"

#include <gif_lib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

const std::string shapesData = TREVIX_TEST_DATA;
const std::string pngFile = shapesData + "/fixtures/picture4x3.png";
const std::string wmfFile = shapesData + "/../../fixtures/metafiles-from-other-programs/shapes.wmf";
const std::string emfFile = shapesData + "/../../fixtures/metafiles-from-other-programs/shapes.emf";

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool exists(const std::string& path) { return !path.empty() && fs::exists(path); }

class TslideFiles : public TshapesHome {
protected:
    void SetUp() override {
        TshapesHome::SetUp();
        startTvx();
        scratch = root / "pictures";
        fs::create_directories(scratch);
        svgFile = (scratch / "box.svg").string();
        writeText(svgFile,
                  "<?xml version=\"1.0\"?>\n<!-- a box -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "width=\"20mm\" height='10mm' viewBox=\"0 0 20 10\"><rect width=\"20\" height=\"10\"/></svg>\n");
    }
    fs::path scratch;
    std::string svgFile;
};

}  // namespace

TEST_F(TslideFiles, PicturesAreTakenInByKindWithTheirGzipCopies) {
    struct Case {
        std::string file;
        std::string ext;
        double width;  // doc units
        double height;
    };
    const Case cases[] = {
        {pngFile, "bmp", 4 * TvxSysBase::stdLen, 3 * TvxSysBase::stdLen},
        {wmfFile, "emf", -1, -1},
        {emfFile, "emf", -1, -1},
        {svgFile, "svg", 20 * TvxSysBase::unitsPerMm, 10 * TvxSysBase::unitsPerMm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Tslide slide;
        ASSERT_TRUE(slide.setFileFromPath(c.file));
        EXPECT_EQ(slide.kind, skFile);
        EXPECT_EQ(slide.fileExt(), c.ext);
        EXPECT_EQ(slide.fileBaseName().size(), 36u);
        EXPECT_TRUE(exists(slide.gzPath()));
        EXPECT_EQ(fs::path(slide.filePath()).parent_path(), fs::path(vx->imgLeavesDir()).parent_path());
        double w = 0, h = 0;
        slide.naturalSize(w, h);
        if (c.width > 0) {
            EXPECT_DOUBLE_EQ(w, c.width);
            EXPECT_DOUBLE_EQ(h, c.height);
        } else {
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
        }
        if (c.ext == "svg") {
            EXPECT_EQ(readBytes(slide.filePath()), readBytes(c.file));
        }
        // Resetting the slide deletes both copies.
        const std::string plain = slide.filePath(), gz = slide.gzPath();
        slide.reset();
        EXPECT_FALSE(exists(plain) || exists(gz));
    }
}

TEST_F(TslideFiles, APictureThatCannotBeTakenInLeavesTheSlideAsItWas) {
    const std::pair<const char*, std::string> bad[] = {
        {"empty.png", ""},
        {"noise.bmp", std::string("BM\x10\0\0\0garbage", 14)},
        {"cut.emf", std::string("\x01\0\0\0\x6c\0\0\0", 8) + std::string(32, '\0') + " EMF"},
        {"cut.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(10, '\x7F')},
        {"notsvg.svg", "<html><body>no picture</body></html>"},
    };
    Tslide slide;
    slide.color = 0xFF112233;
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        writeText(scratch / name, bytes);
        EXPECT_FALSE(slide.setFileFromPath((scratch / name).string()));
        EXPECT_EQ(slide.kind, skColor);
        EXPECT_EQ(slide.color, 0xFF112233u);
    }
    EXPECT_FALSE(slide.setFileFromPath((scratch / "missing.png").string()));
    // Nothing was left in the leaf folder.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(vx->imgLeavesDir(), ec)) ADD_FAILURE() << e.path();
}

TEST_F(TslideFiles, AReleasedSlideKeepsOnlyItsGzipCopyUntilItIsDrawn) {
    Tslides slides;
    slides.add(std::make_unique<Tslide>());
    Tslide& slide = *slides.slide(0);
    ASSERT_TRUE(slide.setFileFromPath(pngFile));
    const std::string plain = slide.filePath();
    const std::string original = readBytes(plain);
    slides.release();
    EXPECT_FALSE(exists(plain));
    EXPECT_TRUE(exists(slide.gzPath()));

    TpictureData picture;
    ASSERT_TRUE(slide.renderPixels(8, false, picture));
    EXPECT_EQ(readBytes(plain), original);
    EXPECT_EQ(picture.width, 8);

    // A held slide lets the release pass once.
    slide.holdCount = 1;
    slide.releaseContent();
    EXPECT_TRUE(exists(plain));
    slide.releaseContent();
    EXPECT_FALSE(exists(plain));
}

TEST_F(TslideFiles, ASuspendedImageLetsGoOfItsFilesAndResumesWithItsSize) {
    TbitImg img;
    img.slides->add(std::make_unique<Tslide>());
    ASSERT_TRUE(img.loadPictureFile(pngFile));
    Tslide& slide = *img.currentSlide();
    img.suspend();
    EXPECT_FALSE(exists(slide.filePath()));
    slide.fileWidth = -1;  // as a slide comes from a doc file
    slide.holdCount = 3;
    img.resume();
    EXPECT_EQ(slide.holdCount, 0);
    EXPECT_DOUBLE_EQ(slide.fileWidth, 4 * TvxSysBase::stdLen);

    // A size that follows the picture is taken again; a changed box is laid out again.
    img.width = 1000;
    img.height = 1000;
    img.refreshSize();
    EXPECT_DOUBLE_EQ(img.height, 750);
}

TEST_F(TslideFiles, ACopiedSlideOwnsItsFiles) {
    Tslide slide;
    ASSERT_TRUE(slide.setFileFromPath(svgFile));
    ASSERT_TRUE(slide.setAltPicture(pngFile, true));
    EXPECT_TRUE(slide.isBitmapSlide());
    std::unique_ptr<Tslide> copy = slide.clone();
    ASSERT_EQ(copy->kind, skFile);
    EXPECT_NE(copy->fileName, slide.fileName);
    EXPECT_EQ(copy->fileExt(), "svg");
    slide.reset();
    EXPECT_TRUE(copy->ensureFile(0));
    EXPECT_TRUE(copy->hasAltPicture());
    EXPECT_EQ(readBytes(copy->filePath(0)), readBytes(svgFile));
}

TEST_F(TslideFiles, TheAlternativePictureOfAnSvgSlideCanBeHiddenAndDeleted) {
    Tslide slide;
    ASSERT_TRUE(slide.setFileFromPath(svgFile));
    EXPECT_FALSE(slide.hasAltPicture());
    EXPECT_FALSE(slide.setAltPicture(svgFile, true));  // only a raster picture can stand for it
    ASSERT_TRUE(slide.setAltPicture(pngFile, false));
    EXPECT_TRUE(slide.altPictureHidden());
    EXPECT_FALSE(slide.isBitmapSlide());
    slide.setAltPictureHidden(false);
    EXPECT_TRUE(slide.isBitmapSlide());
    double w = 0, h = 0;
    slide.naturalSize(w, h);
    EXPECT_DOUBLE_EQ(w, 4 * TvxSysBase::stdLen);
    const std::string altGz = slide.gzPath(1);
    EXPECT_TRUE(exists(altGz));
    slide.deleteAltPicture();
    EXPECT_FALSE(exists(altGz));
    EXPECT_FALSE(slide.isBitmapSlide());
    EXPECT_TRUE(slide.copySvgTo((scratch / "out.svg").string()));
    EXPECT_EQ(readBytes((scratch / "out.svg").string()), readBytes(svgFile));
}

TEST_F(TslideFiles, AllSlidesMakeOneAnimatedGif) {
    setDocPictureWriter(&TvxPixWriter::writePixels);
    for (const auto& [repeat, loops] : {std::pair{-1.0, 0}, {1.0, 1}}) {
        SCOPED_TRACE(repeat);
        TbitImg img;
        img.width = img.height = 10 * TvxSysBase::unitsPerMm;
        Tslides& slides = *img.slides;
        for (const auto& [color, seconds] : {std::pair{Tcolor32(0xFFFF0000), 0.5L}, {Tcolor32(0xFF0000FF), 1.25L}}) {
            auto s = std::make_unique<Tslide>();
            s->color = color;
            s->duration = seconds;
            slides.add(std::move(s));
        }
        slides.repeatCount = repeat;
        const std::string path = (scratch / "show.gif").string();
        ASSERT_TRUE(slides.saveGif(path, 30));
        int error = 0;
        GifFileType* file = DGifOpenFileName(path.c_str(), &error);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(DGifSlurp(file), GIF_OK);
        ASSERT_EQ(file->ImageCount, 2);
        EXPECT_EQ(file->SWidth, 30);
        for (int i = 0; i < 2; ++i) {
            GraphicsControlBlock control{};
            ASSERT_EQ(DGifSavedExtensionToGCB(file, i, &control), GIF_OK);
            EXPECT_EQ(control.DelayTime, i == 0 ? 50 : 125);
        }
        int found = -1;
        const SavedImage& first = file->SavedImages[0];
        for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = first.ExtensionBlocks[i];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0") {
                const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
                if (data.ByteCount == 3) found = data.Bytes[1] | data.Bytes[2] << 8;
            }
        }
        EXPECT_EQ(found, loops);
        DGifCloseFile(file, &error);
    }
    setDocPictureWriter(nullptr);
}

}  // namespace trevix::testing

#include "docHistoryHost.h"

namespace trevix::testing {

namespace {

class TslideHistory : public ThistoryShapesHome {
protected:
    void SetUp() override {
        ThistoryShapesHome::SetUp();
        installImageParts();
    }
    // A saved library doc, the history's, with one item showing the test picture; null when the
    // picture does not load.
    Tbitem* savedPictureItem(char lastIdDigit) {
        Tfocus& doc = *newLibraryDoc(std::string(35, '0') + lastIdDigit);
        host.doc = &doc;
        auto item = std::make_unique<Tbitem>();
        item->layout = 5;
        if (!item->imageFromFile(pngFile)) return nullptr;
        doc.addObject(item.get());
        doc.save();
        return item.release();
    }
};

}  // namespace

TEST_F(TslideHistory, StepsBackBringTheReplacedPictureBackByteForByte) {
    Tbitem* item = savedPictureItem('7');
    ASSERT_NE(item, nullptr);
    Tfocus& doc = *host.doc;
    TbitImg& img = *item->bitImg();
    Tslide& slide = *img.currentSlide();
    const std::string oldLeaf = slide.gzPath();
    const std::string oldBytes = readBytes(oldLeaf);
    ASSERT_FALSE(oldBytes.empty());

    img.beginDialogEdit();
    img.noteSlideRemoval(slide);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Change inside Image");
    ASSERT_EQ(vx->history->step(0)->objectFiles.size(), 1u);
    EXPECT_EQ(vx->history->step(0)->objectFiles[0].state, 2);
    EXPECT_TRUE(img.ownerDocChanged());
    slide.reset();
    EXPECT_FALSE(exists(oldLeaf));
    ASSERT_TRUE(slide.setFileFromPath(wmfFile));
    img.noteSlideAdded(slide);
    const std::string newLeaf = slide.gzPath();
    ASSERT_EQ(vx->history->stepCount(), 2);
    EXPECT_EQ(vx->history->step(1)->objectFiles[0].state, 1);
    doc.save();

    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_FALSE(exists(newLeaf));
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(readBytes(oldLeaf), oldBytes);
}

}  // namespace trevix::testing

namespace trevix::testing {

// The user's editor changes the exported picture; with the editor's yes the slide takes the
// edited file in as new content, the command is remembered for the kind, and both steps are
// recorded. A library doc that is missing says so.
TEST_F(TslideHistory, AnEditedPictureComesBackAsNewContent) {
    setDocPictureWriter(&TvxPixWriter::writePixels);
    Tbitem* item = savedPictureItem('8');
    ASSERT_NE(item, nullptr);
    Tslide& slide = *item->bitImg()->currentSlide();
    const std::string oldName = slide.fileName;
    vx->bmpEditor = "paint %1";

    std::string editedPath;
    std::vector<std::string> messages;
    TslideEditHooks saved = slideEditHooks();
    slideEditHooks().showInformation = [&](const std::string& text) { messages.push_back(text); };
    slideEditHooks().editPictureFile = [&](std::string& command, const std::string& path) {
        EXPECT_EQ(command, "paint %1");
        editedPath = path;
        // The editor writes a wider picture over the exported one.
        TpictureData wide;
        wide.width = 8;
        wide.height = 2;
        wide.pixels.assign(16, 0xFF00FF00);
        TFileStream out(path, fmCreate);
        EXPECT_TRUE(TvxPixWriter::writePixels(wide.pixels.data(), 8, 2, 3, out));
        command = "paint2 %1";
        return 1;
    };
    EXPECT_TRUE(slide.edit());
    EXPECT_EQ(fs::path(editedPath).parent_path(), fs::path(vx->editImgDir()).parent_path());
    EXPECT_EQ(fs::path(editedPath).filename().string(), extractBaseName(oldName) + ".bmp");
    EXPECT_NE(slide.fileName, oldName);
    EXPECT_EQ(slide.pixelWidth(), 8);
    EXPECT_EQ(vx->bmpEditor, "paint2 %1");
    ASSERT_EQ(vx->history->stepCount(), 2);
    EXPECT_EQ(vx->history->step(0)->caption, "Change inside Image");

    // Saying no keeps the slide as it is.
    const std::string kept = slide.fileName;
    slideEditHooks().editPictureFile = [](std::string&, const std::string&) { return 2; };
    EXPECT_TRUE(slide.edit());
    EXPECT_EQ(slide.fileName, kept);

    Tslide lib;
    lib.setLibDoc(std::string(35, '0') + "9");
    EXPECT_FALSE(lib.edit());
    EXPECT_EQ(messages, std::vector<std::string>{"The Library-Doc is not on your system."});
    slideEditHooks() = saved;
    setDocPictureWriter(nullptr);
}

}  // namespace trevix::testing

namespace trevix::testing {

// An SVG file above the reader's limit is kept but never read: it tells no size and draws the
// placeholder.
TEST_F(TslideFiles, AnSvgAboveTheLimitIsNotRead) {
    const fs::path big = scratch / "big.svg";
    writeText(big, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"10mm\"/>");
    fs::resize_file(big, uint64_t(Tslide::maxSvgBytes) + 1);
    Tslide slide;
    ASSERT_TRUE(slide.setFileFromPath(big.string()));
    EXPECT_EQ(slide.fileWidth, 0);
    EXPECT_EQ(slide.fileHeight, 0);
    slide.reset();
}

}  // namespace trevix::testing

namespace trevix::testing {

namespace {

// The library docs on disk, by id.
std::set<std::string> libraryDocIds(const fs::path& root) {
    std::set<std::string> ids;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".fc") ids.insert(e.path().stem().string());
    return ids;
}

// The one id in after that is not in before.
std::string newIdOf(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::string found;
    for (const std::string& id : after)
        if (!before.count(id)) {
            EXPECT_TRUE(found.empty()) << "more than one new doc";
            found = id;
        }
    return found;
}

}  // namespace

// A picture slide becomes a titled doc with one item that shows its own copy of the picture; a
// doc slide becomes a copy of its doc, each export a doc of its own; what has no doc or picture
// stores nothing. A copy of a library doc comes back as an inner doc.
TEST_F(TslideFiles, SlidesAreStoredAsLibraryDocsAndLibraryDocsCopiedIntoSlides) {
    installImageParts();  // the item's image is read back as what it is
    Tslide picture;
    ASSERT_TRUE(picture.setFileFromPath(pngFile));
    auto before = libraryDocIds(root);
    ASSERT_TRUE(picture.exportToLibDoc(u"Photo"));
    const std::string pictureDocId = newIdOf(before, libraryDocIds(root));
    ASSERT_FALSE(pictureDocId.empty());
    {
        Tfocus* doc = library().getDoc(vx->findDocFile(pictureDocId));
        ASSERT_NE(doc, nullptr) << pictureDocId << " at " << vx->findDocFile(pictureDocId);
        ASSERT_NE(doc->title, nullptr);
        EXPECT_EQ(doc->title->plainText(), u"Photo");
        ASSERT_EQ(doc->objectCount(), 1);
        Tbitem* item = nullptr;
        for (int32_t lid = 0; lid < doc->lidTable->count() && !item; ++lid)
            item = dynamic_cast<Tbitem*>(doc->lidTable->objAt(lid));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->bitImg(), nullptr);
        Tslide& shown = *item->bitImg()->currentSlide();
        EXPECT_EQ(shown.kind, skFile);
        EXPECT_NE(shown.fileName, picture.fileName);
        EXPECT_TRUE(shown.ensureFile(0));
        library().releaseDoc(doc, false);
    }

    Tslide inner;
    inner.newInnerDoc();
    placed<Tbitem>(*inner.resolveDoc(), 0, 0, 600, 300);
    before = libraryDocIds(root);
    ASSERT_TRUE(inner.exportToLibDoc(u"Plan"));
    ASSERT_TRUE(inner.exportToLibDoc(u"Plan"));
    const auto after = libraryDocIds(root);
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(inner.resolveDoc()->objectCount(), 1);  // the slide's own doc is not touched

    Tslide colour;
    before = libraryDocIds(root);
    EXPECT_FALSE(colour.exportToLibDoc(u"Nothing"));
    EXPECT_EQ(libraryDocIds(root), before);

    Tslide copy;
    ASSERT_TRUE(copy.setInnerDocCopyOf(pictureDocId));
    EXPECT_EQ(copy.kind, skInnerDoc);
    ASSERT_NE(copy.resolveDoc(), nullptr);
    EXPECT_NE(copy.docId, pictureDocId);
    EXPECT_EQ(copy.resolveDoc()->objectCount(), 1);
    EXPECT_FALSE(copy.setInnerDocCopyOf("00000000-0000-0000-0000-000000000000"));
    EXPECT_TRUE(copy.isDefault());
}

}  // namespace trevix::testing
