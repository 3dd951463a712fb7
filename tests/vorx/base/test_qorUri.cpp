#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDataUri.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorUriUtils.h"

using namespace vorx;

namespace {

// Collects the warnings given while a test runs.
class Uri : public ::testing::Test {
protected:
    void SetUp() override {
        moduleFinalize();
        applicationProperties()->onWarning.add(warningEvent<&Uri::onWarning>(this));
    }
    void TearDown() override { moduleFinalize(); }
    void onWarning(TObject*, const std::string& category, const std::string& message) {
        warnings.push_back(category + "|" + message);
    }
    std::vector<std::string> warnings;
};

std::string contentOf(TStream& s) { return readGrowingStreamToString(s); }

std::string cwd() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

TEST_F(Uri, Schemes) {
    struct Case {
        const char* uri;
        const char* scheme;
    };
    const Case cases[] = {
        {"http://x/a.wrl", "http"},
        {"  HTTP://x", "http"},
        {"C:\\m\\a.x3d", ""},
        {"a.x3d", ""},
        {"x-y.z+1:abc", "x-y.z+1"},
        {"1a:b", ""},
        {"a b:c", ""},
        {"data:,x", "data"},
        {"   :x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(uriScheme(c.uri), c.scheme) << c.uri;
    int32_t first = 0, colon = 0;
    EXPECT_TRUE(uriSchemeRange("  ftp:x", first, colon));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(colon, 6);
    EXPECT_TRUE(uriHasScheme("DATA:,x", "data"));
    EXPECT_EQ(uriWithoutScheme("javascript:a=1"), "a=1");
    EXPECT_EQ(uriWithoutScheme("http://x"), "//x");
    EXPECT_EQ(uriWithoutScheme("a/b"), "a/b");
}

TEST_F(Uri, Fragments) {
    std::string uri = "file:///a.wrl#view1";
    std::string fragment;
    uriSplitFragment(uri, fragment);
    EXPECT_EQ(uri, "file:///a.wrl");
    EXPECT_EQ(fragment, "view1");
    uri = "data:text/plain,a#b";
    uriSplitFragment(uri, fragment);
    EXPECT_EQ(uri, "data:text/plain,a#b");
    EXPECT_EQ(fragment, "");
    uri = "a.wrl%23v";
    uriSplitFragment(uri, fragment, true);
    EXPECT_EQ(fragment, "v");
    EXPECT_EQ(uri, "a.wrl");
    EXPECT_EQ(uriWithoutFragment("a.wrl%23v"), "a.wrl%23v");
}

TEST_F(Uri, FileNamesAndUris) {
    EXPECT_EQ(fileNameToUri("C:\\m\\a.x3d"), "file:///C:/m/a.x3d");
    EXPECT_EQ(uriToFileName("C:\\m\\a.x3d"), "C:\\m\\a.x3d");
    EXPECT_EQ(uriToFileName("file:///C:/m/a.x3d"), "C:\\m\\a.x3d");
    EXPECT_EQ(fileNameToUri("/tmp/a b/%x#.x3d"), "file:///tmp/a%20b/%25x%23.x3d");
    EXPECT_EQ(uriToFileName("file:///tmp/a%20b/%25x%23.x3d"), "/tmp/a b/%x#.x3d");
    EXPECT_EQ(fileNameToUri("/tmp/./x/../y"), "file:///tmp/y");
    EXPECT_EQ(fileNameToUri("\\\\server\\share\\a"), "file:////server/share/a");
    EXPECT_EQ(fileNameToUri("rel.png"), "file://" + cwd() + "/rel.png");
    EXPECT_EQ(uriToFileName("http://x/a.png"), "");
    EXPECT_EQ(toAbsoluteUri("http://x/a"), "http://x/a");
    EXPECT_TRUE(isAbsolutePlainPath("/a"));
    EXPECT_TRUE(isAbsolutePlainPath("C:\\a"));
    EXPECT_FALSE(isAbsolutePlainPath("a/b"));
    EXPECT_FALSE(isAbsolutePlainPath("file:///a"));
    const std::string folder = currentFolderUri();
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(uriToFileName(folder), cwd() + "/");
}

TEST_F(Uri, Resolution) {
    EXPECT_EQ(resolveUri("file:///m/scene.x3d", "tex/a b.png"), "file:///m/tex/a%20b.png");
    EXPECT_EQ(resolveUri("file:///m/scene.x3d", "..\\up.png"), "file:///up.png");
    EXPECT_EQ(resolveUri("/m/scene.x3d", "a.png#v"), "file:///m/a.png#v");
    EXPECT_EQ(resolveUri("http://h/m/", "/root.png"), "http://h/root.png");
    EXPECT_EQ(resolveUri("file:///m/x.wrl", "javascript: a = 1;"), "javascript: a = 1;");
    EXPECT_EQ(resolveUri("file:///m/x.wrl", "data:text/plain,a b"), "data:text/plain,a b");
    EXPECT_TRUE(warnings.empty());
    // A text the parser cannot take comes back with a warning.
    EXPECT_EQ(resolveUri("http://h/", "//[bad/x"), "//[bad/x");
    EXPECT_EQ(warnings, std::vector<std::string>{"URL|EUriParsing: //[bad/x"});
}

TEST_F(Uri, MimeTypes) {
    struct Case {
        const char* uri;
        const char* mime;
        bool gzipped;
    };
    const Case cases[] = {
        {"a.x3d.gz", "model/x3d+xml", true},
        {"A.X3D.GZ", "model/x3d+xml", true},
        {"a.wrl.gz", "model/vrml", true},
        {"a.wrz", "model/vrml", true},
        {"a.tar.gz", "application/gzip", true},
        {"http://h/a.x3dv", "model/x3d+vrml", false},
        {"file:///a.b/c.3ds", "image/x-3ds", false},
        {"a.x3d#vp", "", false},
        {"noext", "", false},
        {"dir.x3d/file", "", false},
        {"a.qorscript", "text/x-qorscript", false},
        {"data:model/x3d+xml;base64,AAAA", "model/x3d+xml", false},
        {"data:;base64,AAAA", "text/plain", false},
        {"javascript:x", "application/javascript", false},
        {"compiled:x", "text/x-qor-compiled", false},
        {"mailto:a.wrl", "", false},
    };
    for (const Case& c : cases) {
        bool gzipped = !c.gzipped;
        EXPECT_EQ(uriMimeType(c.uri, gzipped), c.mime) << c.uri;
        EXPECT_EQ(gzipped, c.gzipped) << c.uri;
    }
    EXPECT_EQ(uriMimeType("a.png"), "");
    mimeRegistry().add(".png", "image/png");
    EXPECT_EQ(uriMimeType("A.PNG"), "image/png");
}

TEST_F(Uri, DisplayAndParts) {
    EXPECT_EQ(uriDisplay("  data:image/png;base64,iVBOR  "), "data:image/png;base64,...");
    EXPECT_EQ(uriDisplay("javascript:\nfunction f() {}"), "javascript:...");
    EXPECT_EQ(uriDisplay("file:///m/a%20b.x3d", true), "a b.x3d");
    EXPECT_EQ(uriDisplay("file:///m/a%20b.x3d"), "file:///m/a%20b.x3d");
    EXPECT_EQ(uriDisplay("http://h/", true), "http://h/");
    EXPECT_EQ(uriDisplay("data:nocomma"), "data:nocomma");
    EXPECT_EQ(uriLastSegment("http://h/a/b.png"), "b.png");
    EXPECT_EQ(uriFolder("http://h/a/b.png"), "http://h/a/");
    EXPECT_EQ(uriLastSegment("C:b.png"), "b.png");
    EXPECT_EQ(uriChangeExt("http://h/a.b/c.wrl", ".x3d"), "http://h/a.b/c.x3d");
    EXPECT_EQ(uriDropExt("http://h/a.b/c"), "http://h/a.b/c");
    EXPECT_TRUE(uriExists("http://h/a.png"));
    EXPECT_TRUE(uriExists("data:,x"));
    EXPECT_FALSE(uriExists("/no/such/file.png"));
    EXPECT_FALSE(uriExists("/tmp"));  // a folder is no file
}

TEST_F(Uri, DataUris) {
    TDataURI d;
    d.setUri("data:;base64,QUJD");
    ASSERT_TRUE(d.valid());
    EXPECT_EQ(d.mimeType(), "text/plain");
    EXPECT_TRUE(d.base64());
    EXPECT_EQ(contentOf(*d.stream()), "ABC");
    EXPECT_EQ(d.stream(), d.stream());  // the same stream on every request

    d.setUri("data:text/plain;charset=UTF-8;x-a=1,a%20b#c");
    ASSERT_TRUE(d.valid());
    EXPECT_EQ(d.charset(), "UTF-8");
    EXPECT_EQ(d.uriPrefix(), "data:text/plain;charset=UTF-8;x-a=1");
    EXPECT_EQ(contentOf(*d.stream()), "a%20b#c");  // taken byte for byte
    EXPECT_EQ(warnings, std::vector<std::string>{"Data URI|Invalid encoding x-a=1"});

    warnings.clear();
    d.setUri("data:image/png;base64");
    EXPECT_FALSE(d.valid());
    EXPECT_EQ(d.mimeType(), "text/plain");
    EXPECT_EQ(d.stream(), nullptr);
    d.setUri("http://x");
    d.setUri("data:text/plain blank");
    EXPECT_TRUE(d.valid());
    EXPECT_EQ(contentOf(*d.stream()), "blank");
    EXPECT_EQ(
        warnings,
        (std::vector<std::string>{"Data URI|Too short", "Data URI|Invalid scheme", "Data URI|Invalid header-end"}));
}

TEST_F(Uri, Base64IsDecodedLeniently) {
    struct Case {
        const char* uri;
        std::string content;
    };
    const Case cases[] = {
        {"data:;base64,SGVs bG8=", "Hello"},
        {"data:;base64,SGVsbG8", "Hello"},  // no padding
        {"data:;base64,S*G!V\nsbA==ignored", "Hell"},
        {"data:;base64,", ""},
        {"data:;base64,Q", ""},
    };
    for (const Case& c : cases) {
        for (bool memory : {false, true}) {
            TDataURI d;
            d.forceMemoryStream = memory;
            d.setUri(c.uri);
            ASSERT_TRUE(d.valid());
            auto stream = d.extractStream();
            EXPECT_EQ(stream->size(), static_cast<int64_t>(c.content.size())) << c.uri;
            EXPECT_EQ(contentOf(*stream), c.content) << c.uri;
            if (memory) {
                EXPECT_NE(dynamic_cast<TMemoryStream*>(stream.get()), nullptr);
            }
        }
    }
}
