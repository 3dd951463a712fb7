#include "coreTestSupport.h"

#include "trevix/foundation/vxUnicode.h"

#include <unistd.h>

namespace trevix::testing {

namespace {

const std::string endKey = int32Bytes(0x7FFFFFF8);

class TvxSectionSettings : public TcoreHome {
protected:
    std::string cfgPath() const { return userDir() + "cfg/cfg.vx"; }
    std::string payload(int32_t key) const { return storedPayload(cfgPath(), key); }
    bool stored(int32_t key) const {
        TcfgFile cfg(cfgPath());
        int32_t length = 0;
        const bool found = cfg.findKey(key, length);
        cfg.close();
        return found;
    }
};

}  // namespace

// Keys that are written only away from their defaults: a key left out at one stop means the
// default at the next start.
TEST_F(TvxSectionSettings, KeysAwayFromTheirDefaultsAreWrittenOnlyThen) {
    const struct {
        const char* name;
        int32_t key;
        std::function<void(Tvx&)> change;
        bool written;
    } cases[] = {
        {"tick hidden", 0x7FFFFFBD, [](Tvx& t) { t.showTick = false; }, true},
        {"tick shown", 0x7FFFFFBD, [](Tvx& t) { t.showTick = true; }, false},
        {"line breaking at 15 cm within the tolerance", 0x7FFFFFCD,
         [](Tvx& t) { t.lineBreakWidth = Tvx::unitsPerCm * 15 + 5e-8; }, false},
        {"line breaking at 12 cm", 0x7FFFFFCD, [](Tvx& t) { t.lineBreakWidth = Tvx::unitsPerCm * 12; }, true},
        {"round corners", 0x7FFFFFCF, [](Tvx& t) { t.connectorCorners = 1; }, true},
        {"the default radius", 0x7FFFFFCE, [](Tvx& t) { t.connectorRadius = Tvx::unitsPerMm * 3.5; }, false},
        {"a rich-edit folder", 0x7FFFFF97, [](Tvx& t) { t.richEditFolder = "/opt/edit"; }, true},
        {"the default base path", 0x7FFFFFAB, [](Tvx& t) { t.setRelLinkPath(t.defaultRelLinkPath()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tvx& tvx = startTvx();
        c.change(tvx);
        stopAndDestroy();
        EXPECT_EQ(stored(c.key), c.written);
    }
    // What was written comes back at the next start.
    Tvx& tvx = startTvx();
    EXPECT_TRUE(tvx.showTick);
    EXPECT_EQ(tvx.lineBreakWidth, Tvx::unitsPerCm * 12);
    EXPECT_EQ(tvx.connectorCorners, 1);
    EXPECT_EQ(tvx.richEditFolder, "/opt/edit");
}

TEST_F(TvxSectionSettings, StoredValuesAreReadBack) {
    writeBytes(cfgPath(),
               int32Bytes(2) + cfgRecord(0x7FFFFFCB, std::string(1, '\0')) +
                   stringRecord(0x7FFFFFC7, "Liberation Serif") + cfgRecord(0x7FFFFFAF, int32Bytes(12)) +
                   cfgRecord(0x7FFFFFBA, "\x04") + cfgRecord(0x7FFFFFAA, "\x09") + cfgRecord(0x7FFFFFE9, "\x01") +
                   cfgRecord(0x7FFFFF98, std::string(1, '\0')) + stringRecord(0x7FFFFFDF, "/home/pictures/") + endKey);
    Tvx& tvx = startTvx();
    EXPECT_FALSE(tvx.showNewEquation);
    EXPECT_TRUE(tvx.showNewTable);
    EXPECT_EQ(tvx.editorFontName, "Liberation Serif");
    EXPECT_EQ(tvx.editorFontSize, 12);
    EXPECT_EQ(tvx.objectLinkArea, 4);
    EXPECT_EQ(tvx.textLinkArea, 2);  // beyond the five levels: the default
    EXPECT_TRUE(tvx.treeFrame);
    EXPECT_EQ(tvx.preferredFormulaEditor, 0);
    EXPECT_EQ(tvx.pictureDir, "/home/pictures/");
    EXPECT_TRUE(tvx.startZoomUnset());
}

// "print(Q) more digits": on for a new user, written at every stop, handed to the script side at
// each start.
TEST_F(TvxSectionSettings, ThePrintDigitsSwitchIsOnWhenMissingAndWrittenAtEveryStop) {
    static int handed = -1;
    setPrtQDigitsHook([](bool on) { handed = on ? 1 : 0; });
    Tvx& tvx = startTvx();
    EXPECT_TRUE(tvx.prtQDigits);
    EXPECT_EQ(handed, 1);
    tvx.prtQDigits = false;
    stopAndDestroy();
    EXPECT_EQ(payload(0x7FFFFF9F), std::string(1, '\0'));
    EXPECT_FALSE(startTvx().prtQDigits);
    EXPECT_EQ(handed, 0);
    stopAndDestroy();
    EXPECT_EQ(payload(0x7FFFFF9F), std::string(1, '\0'));
    setPrtQDigitsHook(nullptr);
}

// Choosing another equation editor makes the equation side forget its cached state; choosing
// the same one does not.
TEST_F(TvxSectionSettings, AnotherEquationEditorClearsTheCachedState) {
    Tvx& tvx = startTvx();
    int cleared = 0;
    tvx.clearEquationEditorState = [&] { ++cleared; };
    tvx.setEquationEditor(1);
    EXPECT_EQ(cleared, 0);
    tvx.setEquationEditor(0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(tvx.preferredFormulaEditor, 0);
}

// The base path: the stored one, else the user's documents folder; entering it makes it the
// current folder.
TEST_F(TvxSectionSettings, TheBasePathIsStoredOnlyWhenItIsNotTheDefault) {
    const std::string documents = (root / "home/Documents/").string();
    std::filesystem::create_directories(documents);
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.relLinkPath(), documents);
    const std::string other = (root / "links/").string();
    std::filesystem::create_directories(other);
    tvx.setRelLinkPath(other);
    EXPECT_EQ(tvx.relLinkPath(), other);
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    EXPECT_TRUE(tvx.enterBasePath());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(other).parent_path());
    ASSERT_EQ(::chdir(before), 0);
    stopAndDestroy();
    EXPECT_FALSE(payload(0x7FFFFFAB).empty());
    EXPECT_EQ(startTvx().relLinkPath(), other);
}

}  // namespace trevix::testing
