// The files that items keep beside their doc (picture leaves, the files of docs shown in their
// image) as the library sees them: the check of all docs keeps them, packages carry them to
// another library, and the doc history deletes and restores them with the steps that add items.
#include "docHistoryHost.h"

#include "trevix/cabinet/cabinetFixtures.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxBitImg.h"

#include <filesystem>

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

const std::string itemFilesPicture = std::string(TREVIX_TEST_DATA) + "/fixtures/picture4x3.png";

std::string itemFilesDocId(char c) { return std::string(35, '0') + c; }

class TitemFiles : public ThistoryShapesHome {
protected:
    void SetUp() override {
        ThistoryShapesHome::SetUp();
        installImageParts();
    }

    // A free image of the test picture, kept as a leaf.
    std::unique_ptr<Tbitem> pictureItem() {
        auto item = std::make_unique<Tbitem>();
        item->layout = 5;
        EXPECT_TRUE(item->imageFromFile(itemFilesPicture));
        return item;
    }
    static Tslide& slideOf(T2obj& item) { return *static_cast<Tbitem&>(item).bitImg()->currentSlide(); }
    static std::string leafOf(T2obj& item) { return slideOf(item).fileName + ".gz"; }
    std::string leafPath(const std::string& leaf) const { return vx->imgLeavesDir() + leaf; }

    // A library doc with an item of the test picture; its leaf name.
    std::string savePictureDoc(char id) {
        Tfocus* doc = newLibraryDoc(itemFilesDocId(id));
        Tbitem* item = pictureItem().release();
        doc->addObject(item);
        const std::string leaf = leafOf(*item);
        doc->save();
        library().releaseDoc(doc, false);
        return leaf;
    }
};

}  // namespace

// What an item reports: the leaves of its picture slides, shown or not, an embedded doc's file,
// and the files of the docs its slides hold; a slide reports its own for the slide steps.
TEST_F(TitemFiles, ItemsReportTheFilesOfTheirSlides) {
    std::unique_ptr<Tbitem> item = pictureItem();
    const std::string leaf = leafOf(*item);
    item->image->shown = false;
    auto embedded = std::make_unique<Tslide>();
    embedded->kind = skEmbDoc;
    embedded->docId = itemFilesDocId('E');  // its file is missing: only the name is known
    item->bitImg()->slides->add(std::move(embedded));
    auto inner = std::make_unique<Tslide>();
    inner->newInnerDoc();
    std::unique_ptr<Tbitem> innerPicture = pictureItem();
    const std::string innerLeaf = leafOf(*innerPicture);
    inner->ownDoc->addObject(innerPicture.release());
    item->bitImg()->slides->add(std::move(inner));

    TStringList files;
    item->usedFilesTo(files);
    EXPECT_EQ(files.strings(), (std::vector<std::string>{itemFilesDocId('E') + ".fc", leaf, innerLeaf}));

    std::vector<std::string> names;
    slideOf(*item).addObjectFiles(names);
    EXPECT_EQ(names, std::vector<std::string>{leaf});
    names.clear();
    Tslide colour;
    colour.addObjectFiles(names);
    EXPECT_TRUE(names.empty());
}

// The complete check keeps the leaves of pictures in items, in items inside an item's own doc and
// in a doc's background item; a leaf that no doc uses goes to "unusedFiles/".
TEST_F(TitemFiles, TheCheckOfAllDocsKeepsThePicturesOfItems) {
    const std::string plainLeaf = savePictureDoc('1');

    Tfocus* nested = newLibraryDoc(itemFilesDocId('2'));
    auto holder = std::make_unique<Tbitem>();
    holder->imageWithNewDoc();
    Tbitem* innerItem = pictureItem().release();
    holder->bitImg()->currentSlide()->ownDoc->addObject(innerItem);
    const std::string innerLeaf = leafOf(*innerItem);
    nested->addObject(holder.release());
    std::unique_ptr<Tbitem> background = pictureItem();
    const std::string backgroundLeaf = leafOf(*background);
    nested->placeholder->bgKind = 1;
    nested->placeholder->bgItem = std::move(background);
    nested->save();
    library().releaseDoc(nested, false);

    const std::string stray = std::string(36, 'S') + ".bmp.gz";
    writeBytes(leafPath(stray), "stray");

    const std::unique_ptr<TvxSelfCheckRslt> result = library().checkAllDocs({});
    ASSERT_TRUE(result->ok);
    EXPECT_EQ(result->usedLeaves.count(), 3);
    library().settleCheck(*result);
    for (const std::string& leaf : {plainLeaf, innerLeaf, backgroundLeaf})
        EXPECT_TRUE(fs::exists(leafPath(leaf))) << leaf;
    EXPECT_FALSE(fs::exists(leafPath(stray)));
    EXPECT_TRUE(fs::exists(library().unusedFilesDir() + stray));
}

// An exported package holds the picture leaf of a doc's item; another library that imports the
// package shows the doc with its picture.
TEST_F(TitemFiles, APackageCarriesThePictureOfAnItemToAnotherLibrary) {
    const std::string leaf = savePictureDoc('1');
    const std::string leafBytes = readBytes(leafPath(leaf));
    const std::string out = (root / "out").string() + "/";
    fs::create_directories(out);
    std::unique_ptr<TstringListD> set = std::make_unique<TstringListD>();
    set->add(itemFilesDocId('1') + ".fc");
    ASSERT_EQ(library().packages().exportPackage(*set, out), 0);
    const std::string cab = out + "trevix.cab";
    const std::string listing = runCommand("gcab -t '" + cab + "'");
    EXPECT_NE(listing.find("imgLeaves\\" + leaf + "\n"), std::string::npos) << listing;

    stopAndDestroy();
    fs::rename(userDir(), (root / "otherUser").string());
    startTvx();
    ASSERT_FALSE(fs::exists(leafPath(leaf)));
    ASSERT_EQ(library().packages().importPackage(cab, false), 0);
    EXPECT_EQ(readBytes(leafPath(leaf)), leafBytes);
    bool notCached = false;
    Tfocus* doc = library().getDocSilent(vx->libDocPath(itemFilesDocId('1')), notCached);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->layers->count(), 1);
    Tslide& slide = slideOf(*doc->layers->obj(0));
    EXPECT_EQ(slide.fileName + ".gz", leaf);
    slide.fileWidth = -1;  // measured again from the picture
    EXPECT_DOUBLE_EQ(slide.width(), 200);
    if (notCached) library().releaseDoc(doc, false);
}

// A pasted item gets a leaf of its own, which the paste's step records as added: going back
// deletes it, going forward brings it back.
TEST_F(TitemFiles, TheHistoryDeletesAndRestoresTheLeafOfAnAddedItem) {
    Tfocus& doc = *newLibraryDoc(itemFilesDocId('1'));
    host.doc = &doc;
    Tbitem* original = pictureItem().release();
    doc.addObject(original);
    doc.save();
    original->copyToClipboard();
    T2obj* pasted = doc.paste();
    ASSERT_NE(pasted, nullptr);
    const std::string leaf = leafOf(*pasted);
    ASSERT_NE(leaf, leafOf(*original));
    const std::string leafBytes = readBytes(leafPath(leaf));
    ASSERT_FALSE(leafBytes.empty());

    ASSERT_EQ(vx->history->stepCount(), 1);
    const TtimeJump& step = *vx->history->step(0);
    EXPECT_EQ(step.caption, "Paste Item");
    ASSERT_EQ(step.objectFiles.size(), 1u);
    EXPECT_EQ(step.objectFiles[0].name, leaf);
    EXPECT_EQ(step.objectFiles[0].state, 1);

    doc.save();
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_FALSE(fs::exists(leafPath(leaf)));
    EXPECT_TRUE(fs::exists(leafPath(leafOf(*original))));
    ASSERT_TRUE(vx->history->goForward(&host.view));
    EXPECT_EQ(readBytes(leafPath(leaf)), leafBytes);
}

}  // namespace trevix::testing
