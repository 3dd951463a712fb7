#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/foundation/vxUnicode.h"

using namespace trevix;
using trevix::testing::TempFolder;

namespace {

TUnicodeCharArray chars(const std::string& s) { return utf8ToUnicodeChars(s); }

std::string utf8(const TUnicodeCharArray& a) { return unicodeCharsToUtf8(a); }

std::string fixture(const std::string& name) { return std::string(TREVIX_TEST_DATA) + "/links/" + name; }

// Runs a test body as on a system without the optional URL functions.
struct WithoutSystemFunctions {
    WithoutSystemFunctions() { initSysUtilsFor(0); }
    ~WithoutSystemFunctions() { initSysUtils(); }
};

// A relative link joined to a base link.
struct JoinCase {
    const char* base;
    const char* relative;
    const char* url;
};

// combineUrl gives the case's link, whatever the output held before.
void expectCombined(const JoinCase& c, const std::string& before) {
    TUnicodeCharArray url = chars(before);
    combineUrl(chars(c.base), chars(c.relative), url);
    EXPECT_EQ(utf8(url), c.url) << c.base << " + " << c.relative;
}

}  // namespace

TEST(Links, UrlTests) {
    struct Case {
        const char* text;
        bool url, relative, percent, linkForm;
    } cases[] = {
        {"http://example.org/a", true, false, false, true},
        {"www.example.org", true, false, false, true},
        {"//host/share", true, false, false, true},
        {"mailto:someone@example.org", true, false, false, true},
        {"C:\\docs\\a.htm", false, false, false, false},
        {"./a.htm", false, true, false, true},
        {"../up/a.htm", false, true, false, true},
        {"folder/a.htm", false, true, false, true},
        {"a.b/c", false, true, false, true},
        {"abc.d/e", false, false, false, false},  // a dot after the second unit before the slash
        {"a:b/c", false, false, false, false},
        {"a\\b/c", false, false, false, false},
        {"/rooted", false, true, false, true},
        {"name%20with%20escapes", false, false, true, true},
        {"C:\\a%20b", false, false, false, false},  // the backslash comes first
        {"100%", false, false, false, false},
        {"a", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        const TUnicodeCharArray text = chars(c.text);
        EXPECT_EQ(isUrl(text), c.url) << c.text;
        EXPECT_EQ(isUrlW(unicodeCharsToWide(text)), c.url) << c.text;
        EXPECT_EQ(isRelativeUrlPath(text), c.relative) << c.text;
        EXPECT_EQ(hasPercentEscape(text), c.percent) << c.text;
        EXPECT_EQ(isLinkForm(text), c.linkForm) << c.text;
    }
    EXPECT_TRUE(isFileUrl(chars("file:///home/a.txt")));
    EXPECT_FALSE(isFileUrl(chars("http://example.org/file://")));

    WithoutSystemFunctions none;
    EXPECT_FALSE(isUrl(chars("http://example.org/")));
    EXPECT_FALSE(isFileUrl(chars("file:///home/a.txt")));
}

TEST(Links, UrlFolder) {
    struct Case {
        const char* text;
        const char* kept;
        const char* cut;
    } cases[] = {
        {"http://h/a/b.htm", "http://h/a/", "http://h/a"},
        {"http://h", "http://", "http://"},  // the slash follows another delimiter
        {"a/b", "a/", "a/"},  // the slash is the second unit
        {"mailto:x", "mailto:", "mailto:"},
        {"plain", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(extractUrlFolderChars(chars(c.text), true)), c.kept) << c.text;
        EXPECT_EQ(utf8(extractUrlFolderChars(chars(c.text), false)), c.cut) << c.text;
    }
}

TEST(Links, PathToFileUrl) {
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"/home/me/a b.txt", "file:///home/me/a%20b.txt"}, {"\"/home/me/quoted.txt\"", "file:///home/me/quoted.txt"},
        {"'C:\\docs\\a.htm'", "file:///C:/docs/a.htm"},    {"docs/a.htm", "docs/a.htm"},
        {"http://example.org/", "http://example.org/"},
    };
    for (const Case& c : cases) {
        TUnicodeCharArray url = chars("old");
        pathToFileUrl(chars(c.path), url);
        EXPECT_EQ(utf8(url), c.url) << c.path;
    }
    EXPECT_EQ(toUrl(chars("C:\\docs\\a b.txt")), "file:///C:/docs/a%20b.txt");
    // A rooted path is a link form already (a reference from the root).
    EXPECT_EQ(toUrl(chars("/home/me/a b.txt")), "/home/me/a b.txt");
    EXPECT_EQ(toUrl(chars("www.example.org/x")), "www.example.org/x");
    EXPECT_EQ(toUrl(chars("../rel/x.htm")), "../rel/x.htm");

    const auto folder = std::filesystem::current_path();
    const auto temp = std::filesystem::temp_directory_path();
    std::filesystem::current_path(temp);
    TUnicodeCharArray url;
    currentFolderUrl(url);
    std::filesystem::current_path(folder);
    EXPECT_EQ(utf8(url), "file://" + temp.string());

    WithoutSystemFunctions none;
    url = chars("old");
    pathToFileUrl(chars("/home/me/a.txt"), url);
    EXPECT_TRUE(url.empty());
    EXPECT_EQ(toUrl(chars("C:\\docs\\a b.txt")), "C:\\docs\\a b.txt");
}

TEST(Links, CombineWithTheSystem) {
    const JoinCase cases[] = {
        {"http://h/a/b/c.htm", "../x.htm", "http://h/a/x.htm"},
        {"http://h/a/b/c.htm", "./y.htm", "http://h/a/b/y.htm"},
        {"http://h/a/b/c.htm", "http://other/z", "http://other/z"},
        {"http://h/a/b/c.htm", "", "http://h/a/b/c.htm"},
        {"", "../x.htm", "../x.htm"},
        {"/home/me/doc.htm", "img/a b.png", "file:///home/me/img/a%20b.png"},
        {"not a base", "x.htm", ""},
    };
    for (const JoinCase& c : cases) expectCombined(c, "old");
}

TEST(Links, JoinWithoutTheSystem) {
    WithoutSystemFunctions none;
    const JoinCase cases[] = {
        {"http://h/a/b/c.htm", "../x.htm", "http://h/a/x.htm"},
        {"http://h/a/b/c.htm", "./y.htm", "http://h/a/b/y.htm"},
        {"http://h/a/b/c.htm", "../../x.htm", "http://h/x.htm"},
        {"http://h/a/b/c.htm", "/rooted/x.htm", "/rooted/x.htm"},
        {"http://h/a/b/c.htm", ".hidden", "http://h/a/b/hidden"},
        {"", "./x.htm", "x.htm"},
        {"nofolder.htm", "../x.htm", "../x.htm"},
        {"/a.htm", "../x.htm", "/../x.htm"},  // nothing above the root
        // The host is never climbed over.
        {"http://h/a.htm", "../x.htm", "http://h/../x.htm"},
        {"http://h/a.htm", "../../x.htm", "http://h/../../x.htm"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(wideToUtf8(joinRelativeUrl(unicodeCharsToWide(chars(c.base)), unicodeCharsToWide(chars(c.relative)))),
                  c.url)
            << c.base << " + " << c.relative;
        expectCombined(c, "");
    }
}

TEST(Links, InternetShortcuts) {
    struct Case {
        const char* file;
        bool found;
        const char* url;
    } cases[] = {
        {"lowercase.url", true, "https://example.org/a%20b?q=1"},
        {"bom.url", true, "http://example.org/\xC3\xA4"},
        {"latersection.url", false, ""},
        {"headerlast.url", false, ""},
        {"missing.url", false, ""},
    };
    for (const Case& c : cases) {
        TUnicodeCharArray url;
        EXPECT_EQ(readUrlShortcut(chars(fixture(c.file)), url), c.found) << c.file;
        EXPECT_EQ(utf8(url), c.url) << c.file;
    }
    // The extension decides before anything is read.
    TempFolder t;
    const std::string copy = t / "shortcut.txt";
    std::filesystem::copy_file(fixture("lowercase.url"), copy);
    TUnicodeCharArray url;
    EXPECT_FALSE(readUrlShortcut(chars(copy), url));

    TMemoryStream empty;
    EXPECT_FALSE(parseInternetShortcut(empty, url));
}

TEST(Links, NamedLink) {
    TnamedLink link;
    EXPECT_EQ(link.contentIndex, -1);
    EXPECT_EQ(link.contentSize, 0);
    link.setName(chars("shown\r\nrest"));
    EXPECT_EQ(utf8(link.name), "shown");
    link.setTargetUtf8("\tall cut");
    EXPECT_TRUE(link.target.empty());

    link.setName({});
    link.setTarget(TUnicodeCharArray(150, u'x'));
    TUnicodeCharArray shown;
    link.displayName(shown);
    EXPECT_EQ(utf8(shown), "..." + std::string(97, 'x'));
    link.setTarget(chars("/short/target"));
    link.displayName(shown);
    EXPECT_EQ(utf8(shown), "/short/target");

    // A shortcut file as target: the name comes from its path, the target from its URL line.
    const std::string path = fixture("lowercase.url");
    link.setTargetUtf8(path);
    EXPECT_TRUE(link.targetIsUrlFile());
    link.resolveShortcut();
    EXPECT_EQ(utf8(link.name), path.substr(0, path.size() - 4));
    EXPECT_EQ(utf8(link.target), "https://example.org/a%20b?q=1");

    TnamedLink named;
    named.setName(chars("Mine"));
    named.setTargetUtf8(fixture("bom.url"));
    named.resolveShortcut();
    EXPECT_EQ(utf8(named.name), "Mine");
    EXPECT_EQ(utf8(named.target), "http://example.org/\xC3\xA4");

    // A shortcut without a URL leaves the link as it was.
    TnamedLink broken;
    broken.setTargetUtf8(fixture("latersection.url"));
    broken.resolveShortcut();
    EXPECT_TRUE(broken.name.empty());
    EXPECT_EQ(utf8(broken.target), fixture("latersection.url"));
}

TEST(Links, NamedLinksResolveTheirShortcuts) {
    TnamedLinks links;
    for (const char* target : {"/plain/file.txt", "/plain/other.txt"}) {
        auto* link = new TnamedLink;
        link->setTargetUtf8(target);
        links.add(link);
    }
    EXPECT_FALSE(links.anyUrlFile());
    auto* shortcut = new TnamedLink;
    shortcut->setTargetUtf8(fixture("lowercase.url"));
    links.add(shortcut);
    EXPECT_TRUE(links.anyUrlFile());
    links.resolveAllShortcuts();
    EXPECT_EQ(utf8(links.link(0)->target), "/plain/file.txt");
    EXPECT_EQ(utf8(links.link(2)->target), "https://example.org/a%20b?q=1");
    EXPECT_FALSE(links.anyUrlFile());
}
