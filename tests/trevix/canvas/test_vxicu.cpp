#include "trevix/canvas/vxicu.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxIcuApi.h"
#include "trevix/foundation/tempFolder.h"

using namespace trevix;

namespace {

// Binds the system's ICU for one test and leaves nothing bound afterwards.
class TextIterators : public ::testing::Test {
protected:
    void SetUp() override {
        locateIcu("", 12);
        ASSERT_TRUE(icuIsComplete()) << "the ICU 72 library is missing";
    }
    void TearDown() override {
        setIcuHidden(false);
        freeTextIterators();
    }

    // One iterator of each class, built-in first.
    static std::vector<std::pair<const char*, std::unique_ptr<TbasicTextIterator>>> bothClasses() {
        std::vector<std::pair<const char*, std::unique_ptr<TbasicTextIterator>>> v;
        v.emplace_back("built-in", TbasicTextIterator::createOfKind(&TbasicTextIterator::create, 0));
        v.emplace_back("ICU", TbasicTextIterator::createOfKind(&TicuTextIterator::create, 0));
        return v;
    }
};

// The cluster starts of a text and its end, found by stepping with followingIn.
std::vector<int32_t> boundaries(TbasicTextIterator& it, const std::u16string& s) {
    const int32_t n = static_cast<int32_t>(s.size());
    std::vector<int32_t> b{0};
    for (int32_t p = 0; p < n;) {
        p = it.followingIn(s.data(), n, p);
        b.push_back(p);
    }
    return b;
}

using Runs = std::vector<std::pair<int, int>>;

Runs runsOf(TbasicTextIterator& it, const std::u16string& s, bool allInOne = false) {
    it.allInOneRun = allInOne;
    it.splitIntoRuns(s.data(), static_cast<int32_t>(s.size()));
    Runs r;
    for (size_t i = 0; i < it.runStarts.size(); ++i) r.emplace_back(it.runStarts[i], it.runKinds[i]);
    return r;
}

}  // namespace

TEST_F(TextIterators, EmojiSequencesAndMarksAreOneCharacterInBothClasses) {
    const std::u16string oneCharacter[] = {
        u"\U0001F600",  // surrogate pair
        u"\u2764\uFE0F",  // emoji with variation selector
        u"\U0001F44D\U0001F3FD",  // skin-tone modifier
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467",  // family joined by U+200D
        u"e\u0301",  // base with a combining mark
        u"a\u0308\u0301",  // two marks
    };
    for (auto& [name, it] : bothClasses())
        for (const std::u16string& s : oneCharacter)
            EXPECT_EQ(it->charCount(s.data(), static_cast<int32_t>(s.size())), 1) << name << " " << s.size();
}

TEST_F(TextIterators, IcuSplitsAsIcu72AndTheBuiltInRulesAsTheirs) {
    // e + mark | family | flag | Hangul L V T | syllable + T | x
    const std::u16string s =
        u"e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1E9\U0001F1EA"
        u"\u1100\u1161\u11A8\uAC00\u11A8x";
    auto classes = bothClasses();
    EXPECT_EQ(boundaries(*classes[0].second, s), (std::vector<int32_t>{0, 2, 10, 12, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(boundaries(*classes[1].second, s), (std::vector<int32_t>{0, 2, 10, 14, 17, 19, 20}));

    struct Case {
        std::u16string text;
        int32_t icu, builtIn;
    } cases[] = {
        {u"\r\n", 1, 2},         {u"\U0001F1E9\U0001F1EA\U0001F1EB", 2, 3},  // a flag and a lone regional indicator
        {u"a\u200Db", 2, 1},  // the built-in rules join anything after U+200D
        {u"\u0E01\u0E33", 1, 2},  // Thai spacing mark
        {u"ab\u0301c", 3, 3},    {u"", 0, 0},
    };
    for (const Case& c : cases) {
        const int32_t n = static_cast<int32_t>(c.text.size());
        EXPECT_EQ(classes[1].second->charCount(c.text.data(), n), c.icu) << n;
        EXPECT_EQ(classes[0].second->charCount(c.text.data(), n), c.builtIn) << n;
    }
}

TEST_F(TextIterators, PositionsAtAndBeyondTheEnds) {
    const std::u16string s = u"a\U0001F600\u2764\uFE0Fb";  // a | pair | heart + selector | b
    const int32_t n = static_cast<int32_t>(s.size());
    for (auto& [name, it] : bothClasses()) {
        it->setText(s.data(), n);
        EXPECT_EQ(it->preceding(0), -1) << name;
        EXPECT_EQ(it->preceding(-4), -1) << name;
        EXPECT_EQ(it->preceding(n + 3), n) << name;
        EXPECT_EQ(it->following(n), n + 1) << name;
        EXPECT_EQ(it->following(-2), 0) << name;
        EXPECT_TRUE(it->isBoundary(0)) << name;
        EXPECT_TRUE(it->isBoundary(n)) << name;
        EXPECT_FALSE(it->isBoundary(-1)) << name;
        EXPECT_FALSE(it->isBoundary(n + 1)) << name;
        // Inside: the low half and the selector are no boundaries.
        EXPECT_FALSE(it->isBoundary(2)) << name;
        EXPECT_FALSE(it->isBoundary(4)) << name;
        EXPECT_EQ(it->preceding(2), 1) << name;
        EXPECT_EQ(it->preceding(4), 3) << name;
        EXPECT_EQ(it->preceding(5), 3) << name;
        EXPECT_EQ(it->following(1), 3) << name;
        EXPECT_EQ(it->following(4), 5) << name;
        // The caret helpers.
        EXPECT_EQ(clusterLengthAt(*it, s.data(), n, 1), 2) << name;
        EXPECT_EQ(clusterLengthAt(*it, s.data(), n, 2), 0) << name;
        EXPECT_EQ(clusterLengthAt(*it, s.data(), n, 3), 2) << name;
        EXPECT_EQ(snapToClusterStart(*it, s.data(), n, 4), 3) << name;
        EXPECT_EQ(snapToClusterStart(*it, s.data(), n, 5), 5) << name;
        EXPECT_EQ(it->precedingIn(s.data(), n, n), 5) << name;
    }
}

TEST_F(TextIterators, TextChangedInPlaceIsNotReadStale) {
    for (auto& [name, it] : bothClasses()) {
        std::u16string s = u"abc";
        EXPECT_EQ(it->followingIn(s.data(), 3, 0), 1) << name;
        s[1] = u'\u0301';  // same buffer, same length, new content
        EXPECT_EQ(it->followingIn(s.data(), 3, 0), 2) << name;
        EXPECT_EQ(clusterLengthAt(*it, s.data(), 3, 0), 2) << name;
    }
}

TEST_F(TextIterators, RunSplit) {
    struct Case {
        std::u16string text;
        Runs runs;
    } cases[] = {
        {u"e\u0301", {}},  // a mark cluster stays plain: no list
        {u"a\u2764\uFE0F", {{0, 0}, {1, 1}}},
        {u"plain letters", {}},
        {u"\u2190", {{0, 1}}},  // a lone symbol-block character
        {u"a\U0001F600b", {{0, 0}, {1, 1}, {3, 0}}},
        {u"\U0001F600\u2190\U0001F600", {{0, 1}}},  // neighbours of one kind make one run
        {u"\U0001F600e\u0301", {{0, 1}, {2, 0}}},
        {u"", {}},
    };
    for (auto& [name, it] : bothClasses()) {
        for (const Case& c : cases) EXPECT_EQ(runsOf(*it, c.text), c.runs) << name << " " << c.text.size();
        EXPECT_EQ(runsOf(*it, u"plain", true), (Runs{{0, 1}})) << name;
        EXPECT_EQ(runsOf(*it, u"", true), (Runs{{0, 1}})) << name;
    }
}

TEST_F(TextIterators, ClusterKinds) {
    const std::u16string s = u"ae\u0301\U0001D400\u2190";  // plain | mark cluster | math letter | arrow
    for (auto& [name, it] : bothClasses()) {
        it->setText(s.data(), static_cast<int32_t>(s.size()));
        int32_t len = -1;
        uint8_t kind = 9;
        EXPECT_FALSE(it->clusterKindAt(0, len, kind)) << name;
        EXPECT_EQ(len, 1);
        ASSERT_TRUE(it->clusterKindAt(1, len, kind)) << name;
        EXPECT_EQ(len, 2);
        EXPECT_EQ(kind, runKindPlain);
        ASSERT_TRUE(it->clusterKindAt(3, len, kind)) << name;
        EXPECT_EQ(len, 2);
        EXPECT_EQ(kind, runKindDirect);
        ASSERT_TRUE(it->clusterKindAt(5, len, kind)) << name;
        EXPECT_EQ(len, 1);
        EXPECT_EQ(kind, runKindDirect);
        EXPECT_FALSE(it->clusterKindAt(6, len, kind)) << name;
        EXPECT_EQ(len, 0);
    }
}

TEST_F(TextIterators, GlobalIteratorsNamesAndVersionWithIcu) {
    ASSERT_NE(runIterator(), nullptr);
    EXPECT_NE(dynamic_cast<TicuTextIterator*>(caretIterator()), nullptr);
    EXPECT_EQ(icuSuffix(), "_72");
    EXPECT_EQ(graphemeCount(u"\U0001F1E9\U0001F1EAx"), 2);
    EXPECT_EQ(graphemeCount(u""), 0);
    std::string name;
    unicodeCharNameDefault(0x41, name);
    EXPECT_EQ(name, "LATIN CAPITAL LETTER A");
    unicodeCharNameDefault(0x1F600, name);
    EXPECT_EQ(name, "GRINNING FACE");
    std::string version;
    icuVersionText(version);
    EXPECT_EQ(version.rfind("72", 0), 0u) << version;
}

TEST_F(TextIterators, DeviceTextOutputSplitsWithTheRunIterator) {
    DeviceContext dc;
    const std::u16string s = u"a\u2764\uFE0F";
    std::vector<uint16_t> starts;
    std::vector<uint8_t> kinds;
    splitIntoRuns(dc, s.data(), 3, starts, kinds);
    EXPECT_EQ(starts, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(kinds, (std::vector<uint8_t>{0, 1}));
    setTextUnderline(dc, true);
    splitIntoRuns(dc, s.data(), 3, starts, kinds);
    clearTextUnderline();
    EXPECT_EQ(starts, (std::vector<uint16_t>{0}));
    EXPECT_EQ(kinds, (std::vector<uint8_t>{1}));
    // Without iterators the text output is left with no split.
    freeTextIterators();
    splitIntoRuns(dc, s.data(), 3, starts, kinds);
    EXPECT_TRUE(starts.empty());
}

TEST_F(TextIterators, WithoutIcuTheBuiltInRulesServe) {
    setIcuHidden(true);
    locateIcu("", 12);
    EXPECT_FALSE(icuIsLoaded());
    EXPECT_FALSE(icuIsComplete());
    ASSERT_NE(caretIterator(), nullptr);
    EXPECT_EQ(dynamic_cast<TicuTextIterator*>(caretIterator()), nullptr);
    EXPECT_EQ(graphemeCount(u"\U0001F1E9\U0001F1EAx"), 3);
    EXPECT_EQ(graphemeCount(u"e\u0301\U0001F44D\U0001F3FD"), 2);
    std::string text = "x";
    unicodeCharNameDefault(0x41, text);
    EXPECT_EQ(text, "");
    text = "x";
    icuVersionText(text);
    EXPECT_EQ(text, "");

    // An ICU iterator made without ICU is not valid, and the pair falls back as a whole.
    EXPECT_FALSE(createTextIterators(&TicuTextIterator::create));
    EXPECT_EQ(runIterator(), nullptr);
    EXPECT_EQ(caretIterator(), nullptr);
    EXPECT_EQ(graphemeCount(u"e\u0301"), 2);  // no iterator: the length
}

TEST_F(TextIterators, LibraryInTheProgramFolderIsChosenByItsVersion) {
    struct Case {
        const char* file;
        bool linkToIcu;  // else a file that is no library
        int32_t windowsVersionClass;
        const char* suffix;
        bool icuIterators;
    } cases[] = {
        {"libicuuc.so.72", true, 12, "_72", true},  // taken from the folder
        {"libicuuc.so.58", true, 12, "_72", true},  // too old for this system: the system's ICU
        {"libicuuc.so.58", true, 9, "_58", false},  // accepted on an old system; no _58 exports
        {"libicuuc.so.64", true, 9, "_72", true},  // too new for an old system
        {"libicuuc.so.64", true, 12, "_64", false},  // accepted; no _64 exports
        {"libicuuc.sox", true, 12, "_72", true},  // no number
        {"libicuuc.so", true, 12, "", false},  // no version: names without suffix
        {"libicuuc.so.72", false, 12, "_72", true},  // cannot be loaded: the system's ICU
    };
    // Where the system's ICU lies.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(icu().ubrk_open), &info), 0);
    const std::string systemIcuPath = info.dli_fname;
    for (const Case& c : cases) {
        trevix::testing::TempFolder folder;
        if (c.linkToIcu)
            std::filesystem::create_symlink(systemIcuPath, folder / c.file);
        else
            folder.write(c.file, "not a library");
        locateIcu(folder.path(), c.windowsVersionClass);
        EXPECT_TRUE(icuIsLoaded()) << c.file;
        EXPECT_EQ(icuSuffix(), c.suffix) << c.file << " " << c.windowsVersionClass;
        ASSERT_NE(caretIterator(), nullptr);
        EXPECT_EQ(dynamic_cast<TicuTextIterator*>(caretIterator()) != nullptr, c.icuIterators) << c.file;
        EXPECT_EQ(graphemeCount(u"\r\n"), c.icuIterators ? 1 : 2) << c.file;
    }
    // A folder of that name is passed over.
    trevix::testing::TempFolder folder;
    std::filesystem::create_directory(folder / "libicuuc.so.1");
    locateIcu(folder.path(), 12);
    EXPECT_EQ(icuSuffix(), "_72");
}
