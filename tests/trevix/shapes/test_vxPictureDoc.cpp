#include "shapesTestSupport.h"

#include "trevix/canvas/bmpFormat.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/shapes/vxPictureDoc.h"

namespace trevix::testing {

namespace {

std::string bitmapFile(const std::filesystem::path& path, int32_t w, int32_t h) {
    std::vector<Tcolor32> pixels(size_t(w) * size_t(h), 0xFF336699);
    TMemoryStream s;
    writeBmp32(s, w, h, pixels.data());
    writeBytes(path, std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.byteCount())));
    return path.string();
}

}  // namespace

using TpictureDoc = TshapesHome;

// The doc holds one free-image item at the origin showing the picture, in the domain and under the
// title asked for, and is saved in the library.
TEST_F(TpictureDoc, aPictureBecomesADocOfItsOwn) {
    startTvx();
    TpictureDocSpec spec;
    spec.pictureFile = bitmapFile(root / "p.bmp", 100, 50);
    spec.secondFileName = "p-large.png";
    spec.domain = 5;
    spec.title = u"Picture";
    ASSERT_TRUE(newPictureDoc(library(), spec));
    ASSERT_EQ(spec.id.size(), 36u);
    EXPECT_EQ(library().cacheCount(), 0);
    const int32_t row = library().rowOfId(spec.id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(library().index->rowDomain(row), 5);

    Tfocus loaded;
    ASSERT_TRUE(loaded.load(vx->libDocPath(spec.id)));
    EXPECT_EQ(loaded.docLabel(), u"Picture");
    ASSERT_EQ(loaded.layers->count(), 1);
    auto* item = dynamic_cast<Tbitem*>(loaded.layers->obj(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->layout, 6);
    EXPECT_EQ(item->left, 0);
    EXPECT_EQ(item->top, 0);
    ASSERT_NE(item->image, nullptr);
    EXPECT_EQ(item->image->width, 5000);
    EXPECT_EQ(item->image->height, 2500);
    ASSERT_NE(loaded.viewCfg, nullptr);
    EXPECT_EQ(loaded.viewCfg->scrollX, 0);
    EXPECT_EQ(loaded.viewCfg->scrollY, 0);
}

TEST_F(TpictureDoc, aPictureThatCannotBeLoadedLeavesNoDoc) {
    startTvx();
    const auto filesBefore = library().index->domainFileNames(1);
    TpictureDocSpec spec;
    spec.pictureFile = (root / "missing.bmp").string();
    spec.id = "stale";
    EXPECT_FALSE(newPictureDoc(library(), spec));
    EXPECT_EQ(spec.id, "");
    EXPECT_EQ(library().cacheCount(), 0);
    EXPECT_EQ(library().index->domainFileNames(1), filesBefore);
    EXPECT_EQ(vx->countDocFiles(), static_cast<int32_t>(filesBefore.size()));
}

}  // namespace trevix::testing
