#include "trevix/core/vxUiTxtL.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "resourceLimits.h"

namespace trevix {

class UiTexts : public ::testing::Test {
protected:
    std::vector<std::string> messages;
    void load(const std::string& bytes) {
        messages.clear();
        loadUiTextsFrom(bytes, [this](const std::string& m) { messages.push_back(m); });
    }
    void TearDown() override { freeUiTexts(); }
};

TEST_F(UiTexts, EntriesSpanLinesAndLoseOneLineEnd) {
    load("ignored&&&12 Hello\r\n&&&13\n&&&14 two\nlines\r\n");
    EXPECT_EQ(uiText(12), "Hello");
    EXPECT_EQ(uiText(13), "");
    EXPECT_EQ(uiText(14), "two\nlines");
    EXPECT_TRUE(messages.empty());
}

TEST_F(UiTexts, BadIdsAreReportedAndLoadingGoesOn) {
    load("&&&1001 x&&&5 first&&&5 second&&&6 &&&6 later&&&1000 last");
    EXPECT_EQ(messages, (std::vector<std::string>{"disallowed text-id: 1001", "disallowed double-use of text-id: 5"}));
    EXPECT_EQ(uiText(5), "second");
    EXPECT_EQ(uiText(6), "later");  // an empty first text is no double use
    EXPECT_EQ(uiText(1000), "last");
    EXPECT_EQ(uiText(1001), "");
    EXPECT_EQ(uiText(-1), "");
}

TEST_F(UiTexts, MarkerEdgeCases) {
    load("&&&7\r\ntext&&&x ignored&&&8 end&&&");
    EXPECT_EQ(uiText(7), "\ntext");  // the CR is the separator
    EXPECT_EQ(uiText(8), "end");
    load(std::string("&&&1 a&&&2 b") + '\0' + "&&&3 c");
    EXPECT_EQ(uiText(1), "a");
    EXPECT_EQ(uiText(2), "");
    EXPECT_EQ(uiText(3), "");
}

TEST_F(UiTexts, MissingFileGivesAnEmptyTable) {
    loadUiTexts("/nonexistent/ui.txt");
    EXPECT_EQ(uiText(0), "");
    freeUiTexts();
    EXPECT_EQ(uiText(0), "");
}

TEST_F(UiTexts, AFifoIsNotWaitedFor) {
    char folder[] = "/tmp/trevix-ui-XXXXXX";  // the core tests move TMPDIR about
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/ui.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(testing::runsWithinLimits({5, size_t(1) << 30, 10}, [&] {
        loadUiTexts(fifo);
        return uiText(12).empty();
    }));
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The help text ids that the sources hand to help buttons: in each statement that calls one of the
// help-text operations, the number literals of its arguments (string literals left out) and the
// named constants defined in the same file; a "for" over a list of ids on the same line brings the
// list. Names that are no constants (a parameter passed on) stand for ids counted where they come
// from. Answers id -> "file:line" of its first use.
std::map<int, std::string> helpIdsInSources(const std::filesystem::path& root) {
    static const std::regex call(R"((addHelpText|addHelpTextUnderlined|setHelpText|setUpHelp)\s*\()");
    static const std::regex constant(R"(constexpr\s+int(?:32_t)?\s+(\w+)\s*=\s*(\d+)\s*;)");
    static const std::regex token(R"((-?)\b(\d+)\b|\b([A-Za-z_]\w*)\b)");
    static const std::regex stringLiteral(R"("(?:[^"\\]|\\.)*")");
    static const std::regex forList(R"(for\s*\([^:]*:\s*\{([^}]*)\}\))");
    std::map<int, std::string> ids;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = fileText(entry.path());
        std::map<std::string, int> constants;
        for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m)
            constants[(*m)[1]] = std::stoi((*m)[2]);
        for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
            const size_t from = size_t(m->position()) + size_t(m->length());
            const size_t stop = text.find(';', from);
            const std::string args = std::regex_replace(text.substr(from, stop - from), stringLiteral, "");
            const size_t lineStart = text.rfind('\n', size_t(m->position())) + 1;
            const std::string lineHead = text.substr(lineStart, size_t(m->position()) - lineStart);
            const std::string where = entry.path().filename().string() + ":" +
                std::to_string(std::count(text.begin(), text.begin() + m->position(), '\n') + 1);
            auto take = [&](const std::string& part) {
                for (std::sregex_iterator t(part.begin(), part.end(), token), tend; t != tend; ++t) {
                    int id = -1;
                    if ((*t)[2].matched && !(*t)[1].length())
                        id = std::stoi((*t)[2]);
                    else if ((*t)[3].matched && constants.count((*t)[3]))
                        id = constants[(*t)[3]];
                    if (id >= 0) ids.emplace(id, where);
                }
            };
            take(args);
            std::smatch list;
            if (std::regex_search(lineHead, list, forList)) take(list[1]);
        }
    }
    return ids;
}

}  // namespace

// Every help text a dialog names is in the shipped table: an id without a text opens an empty
// help window.
TEST_F(UiTexts, EveryHelpTextTheDialogsNameIsInTheShippedTable) {
    loadUiTexts(std::string(TREVIX_SOURCE_DIR) + "/trevix/resources/ui.txt",
                [this](const std::string& m) { messages.push_back(m); });
    const std::map<int, std::string> ids = helpIdsInSources(std::string(TREVIX_SOURCE_DIR) + "/trevix");
    EXPECT_TRUE(ids.count(32) && ids.count(79) && ids.count(162)) << "the scan misses plain, ternary or named ids";
    for (const auto& [id, where] : ids) EXPECT_FALSE(uiText(id).empty()) << "text " << id << " used at " << where;
    EXPECT_TRUE(messages.empty());
}

// Records what a paragraph renders as text: "¶" starts a paragraph, [..|target] is a link run,
// {n} marks a change to style n.
class RecordingTarget : public TuiTextTarget {
public:
    std::u16string out;
    double points = 0;
    int32_t indent = -1;
    bool ended = false;
    void beginDoc(int32_t indentStep) override { indent = indentStep; }
    double defaultFontPoints() const override { return 9; }
    void newParagraph() override { out += u"¶"; }
    void writeRun(const std::u16string& text, uint8_t style, int32_t, double pts, const std::u16string& link) override {
        points = pts;
        if (style != lastStyle_) out += u"{" + std::u16string(1, char16_t(u'0' + style)) + u"}";
        lastStyle_ = style;
        out += link.empty() ? text : u"[" + text + u"|" + link + u"]";
    }
    void endDoc() override { ended = true; }

private:
    uint8_t lastStyle_ = 0;
};

TEST_F(UiTexts, ParagraphsRenderLinesSpansAndLinks) {
    load("&&&1 See http://x-y.example.org/a.b, then more.\r\n&&&2 Line one\nline two\n&&&3 tail\n"
         "&&&4 http://a.org\n&&&1000 \n");
    struct Case {
        std::vector<int32_t> ids;
        std::u16string rendered;
    };
    const Case cases[] = {
        {{1}, u"¶See [http://x-y.example.org/a.b|http://x-y.example.org/a.b], then more."},
        {{2, 3}, u"¶Line one¶line two{4}tail"},     // the second span goes on in the paragraph
        {{1000, 3}, u"¶¶{4}tail"},                  // an empty text gives two empty paragraphs
        {{4}, u"¶[http://a.org|http://a.org]"},
        {{999}, u"¶¶"},
    };
    for (const Case& c : cases) {
        TuiTextParagraph p;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            if (i == 0) p.add(c.ids[i]);
            else p.addUnderlined(c.ids[i]);
        }
        RecordingTarget t;
        p.renderTo(t);
        EXPECT_TRUE(t.out == c.rendered) << c.ids[0];
        EXPECT_EQ(t.indent, 20);
        EXPECT_DOUBLE_EQ(t.points, c.ids[0] == 999 || c.ids[0] == 1000 ? t.points : 10.0);
        EXPECT_TRUE(t.ended);
    }
}

TEST(UiTextParagraph, assignCopiesAndEqualsComparesSpans) {
    TuiTextParagraph a, b;
    a.add(5);
    a.addUnderlined(6);
    a.addBreak();
    a.add(7, 1, int32_t(0xFFFF0000u));
    b.assign(a);
    EXPECT_TRUE(b.equals(a));
    EXPECT_EQ(b.span(2).textId, TuiTextParagraph::breakId);
    EXPECT_EQ(b.span(1).style, 4);
    b.setText(5);
    EXPECT_EQ(b.count(), 1);
    EXPECT_FALSE(b.equals(a));
    TuiTextParagraph c;
    c.add(5, 0, 0);  // another colour
    EXPECT_FALSE(c.equals(b));
}

}  // namespace trevix
