// Docs and links keep real tag lists: they store and read them back, the searches see them, and a
// tag list that cannot be read refuses the doc without touching its file.
#include "trevix/model/modelTestSupport.h"

#include "trevix/dialogs/vxTags.h"
#include "trevix/text/vxFocLink.h"

namespace trevix {
namespace {

using testing::adoptNewDoc;
using testing::readBytes;
using testing::writeBytes;

std::unique_ptr<TvxTags> authorList() {
    auto tags = std::make_unique<TvxTags>(tagKindDocument);
    tags->findOrAdd(2001, 0, TvxTag::typeText).setText(u"Zq9 title");
    tags->findOrAdd(2800, 0, TvxTag::typeText).setText(u"Smith");
    tags->findOrAdd(2022, 0, TvxTag::typeNumber).setNumber(1999);
    return tags;
}

class TtagHolders : public testing::TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        installTags();
    }
};

TEST_F(TtagHolders, aDocKeepsItsTagsAndRefusesADamagedListWithoutWriting) {
    startTvx();
    Tfocus* doc = adoptNewDoc("C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3");
    doc->docTags = authorList();
    EXPECT_TRUE(doc->hasSearchableInfo());
    doc->materializeFile();
    doc->save();
    const std::string path = vx->libDocPath(doc->id);
    const std::string good = readBytes(path);

    Tfocus loaded;
    ASSERT_TRUE(loaded.load(path));
    auto* tags = dynamic_cast<TvxTags*>(loaded.docTags.get());
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->equals(*authorList()));

    // The first tag's value type, three bytes before its text.
    const size_t textAt = good.find("Zq9 title");
    ASSERT_NE(textAt, std::string::npos);
    std::string damaged = good;
    damaged[textAt - 3] = 9;
    writeBytes(path, damaged);
    Tfocus refused;
    EXPECT_FALSE(refused.load(path));
    EXPECT_EQ(readBytes(path), damaged);
}

TEST_F(TtagHolders, aLinkStoresItsOwnReferenceAndItsSearchSeesIt) {
    startTvx();
    TnFocLink link(nullptr);
    link.ensureWords().add(wideToUnicodeChars(u"word"));
    link.setTags(authorList());
    const std::string bytes = testing::bytesOf([&](TvxFile& f) { link.write(f); });
    TnFocLink back(nullptr);
    back.read(*testing::fileOver(bytes));
    auto* tags = dynamic_cast<const TvxTags*>(back.tags());
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->equals(*authorList()));
    ASSERT_NE(back.words(), nullptr);
    EXPECT_EQ(back.words()->count(), 1);
    EXPECT_TRUE(back.matchesText(u"TLE SMI"));
    EXPECT_TRUE(back.matchesText(u"WORD"));
    EXPECT_EQ(testing::bytesOf([&](TvxFile& f) { back.write(f); }), bytes);
    auto copy = back.clone();
    EXPECT_TRUE(static_cast<TnFocLink&>(*copy).matchesText(u"ZQ9"));

    // Tags alone still mark the extra items; a damaged list raises the program's exception.
    TnFocLink onlyTags(nullptr);
    onlyTags.setTags(authorList());
    std::string cut = testing::bytesOf([&](TvxFile& f) { onlyTags.write(f); });
    TnFocLink whole(nullptr);
    whole.read(*testing::fileOver(cut));
    EXPECT_NE(whole.tags(), nullptr);
    cut.resize(cut.size() - 4);
    TnFocLink refused(nullptr);
    EXPECT_THROW(refused.read(*testing::fileOver(cut)), TvxException);
}

}  // namespace
}  // namespace trevix
