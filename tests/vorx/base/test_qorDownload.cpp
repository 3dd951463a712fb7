#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "trevix/foundation/tempFolder.h"
#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorUriUtils.h"

using namespace vorx;
using trevix::testing::TempFolder;

namespace {

std::string contentOf(TStream& s) { return readGrowingStreamToString(s); }

// The message of the exception that f raises (its class checked by the caller's type), or "".
template <class E, class F>
std::string failure(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return {};
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace

TEST(Download, OpensFilesDataAndScripts) {
    TempFolder dir;
    dir.write("a b.x3d", "<X3D/>");
    std::string mime;
    auto plain = openUrlStream(dir / "a b.x3d", 0, mime);
    EXPECT_EQ(contentOf(*plain), "<X3D/>");
    EXPECT_EQ(mime, "model/x3d+xml");
    auto viaUri = openUrlStream(fileNameToUri(dir / "a b.x3d"), soForceMemoryStream, mime);
    EXPECT_NE(dynamic_cast<TMemoryStream*>(viaUri.get()), nullptr);
    EXPECT_EQ(contentOf(*viaUri), "<X3D/>");
    EXPECT_THROW(openUrlStream(dir / "missing.x3d"), EFOpenError);

    auto data = openUrlStream("data:model/x3d+xml;base64,PFgzRC8+", soForceMemoryStream, mime);
    EXPECT_EQ(mime, "model/x3d+xml");
    EXPECT_EQ(data->position(), 0);
    EXPECT_EQ(contentOf(*data), "<X3D/>");
    auto script = openUrlStream("javascript:function f() {}", 0, mime);
    EXPECT_EQ(mime, "application/javascript");
    EXPECT_EQ(contentOf(*script), "function f() {}");

    EXPECT_EQ(urlToString(dir / "a b.x3d", false, mime), "<X3D/>");
    EXPECT_EQ(urlToString("data:,x%20y", false, mime), "x%20y");
    EXPECT_EQ(urlToString("data:;base64,QUJD", false, mime), "ABC");

    TTextReader reader(fileNameToUri(dir / "a b.x3d"));
    EXPECT_EQ(reader.readln(), "<X3D/>");
}

TEST(Download, RefusalsSayWhy) {
    moduleFinalize();
    struct Case {
        const char* url;
        TStreamOptions options;
        const char* message;
    };
    const Case downloadErrors[] = {
        {"assets:/a.png", 0, "EAssetDownload: assets:/a.png"},
        {"http://h/a.png", 0, "http unsupported"},
        {"https://h/a.png", 0, "https unsupported"},
        {"ftp://h/a.png", 0, "ftp unsupported"},
        {"data:image/png;base64", 0, "Invalid data: Uri scheme"},
        {"file://", 0, "EConvert: uri file:// to filename"},
    };
    for (const Case& c : downloadErrors)
        EXPECT_EQ(failure<EDownloadError>([&] { openUrlStream(c.url, c.options); }), c.message) << c.url;
    EXPECT_EQ(failure<Exception>([] { openUrlStream("/tmp/a.wrl.gz", soGzip); }), "Gzipped");
    EXPECT_EQ(failure<Exception>([] { createSaveStream("/tmp/x.x3d", ssoGzip); }), "Gzipped");
    EXPECT_EQ(failure<Exception>([] { createSaveStream("http://h/x.x3d"); }), "ESave: http unsupported");
    moduleFinalize();
}

TEST(Download, SavesToFiles) {
    TempFolder dir;
    {
        auto out = createSaveStream(fileNameToUri(dir / "out.x3d"));
        writeStr(*out, "first");
    }
    {
        auto out = createSaveStream(dir / "out.x3d");
        writeStr(*out, "2");
    }
    EXPECT_EQ(dir.read("out.x3d"), "2");

    auto memory = memoryStreamLoadFromString("whole", false);
    streamSaveToFile(*memory, dir / "m.txt");
    EXPECT_EQ(dir.read("m.txt"), "whole");
    auto partial = memoryStreamLoadFromString("skip-rest");
    TBufferedCharStream chars(partial.get(), false, 4);
    chars.readUpto(TSetOfChars("-"));
    streamSaveToFile(chars, fileNameToUri(dir / "c.txt"));
    EXPECT_EQ(dir.read("c.txt"), "-rest");
    EXPECT_THROW(memoryStreamFromFile(dir / "none"), EFOpenError);
}

// A pipe or a folder where a file was expected is refused at once: opening a FIFO for reading
// would otherwise wait for a writer that never comes.
TEST(Download, OnlyRegularFilesOpen) {
    TempFolder dir;
    const std::string fifo = dir / "model.obj";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    dir.write("sub/x.txt", "x");
    for (const std::string& name : {fifo, dir / "sub"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(openUrlStream(name), EFOpenError);
        EXPECT_THROW(openUrlStream(fileNameToUri(name), soForceMemoryStream), EFOpenError);
        EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
        EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
    }
    // A regular file still opens for writing and reading alike.
    TFileStream(dir / "w.txt", fmCreate).writeBuffer("ab", 2);
    EXPECT_EQ(dir.read("w.txt"), "ab");
}

TEST(Files, FindsProgramsAndFreeNames) {
    TempFolder dir;
    dir.write("bin dir/tool", "#!/bin/sh\n");
    {
        ScopedEnv path("PATH", "/nonexistent:\"" + dir.path() + "bin dir\"");
        EXPECT_EQ(findExecutable("tool"), dir.path() + "bin dir/tool");
        EXPECT_EQ(pathFileSearch("none"), "");
    }
    {
        ScopedEnv path("PATH", "");
        EXPECT_EQ(pathFileSearch("tool"), "");
    }
    dir.write("log_0.txt", "");
    dir.write("log_1.txt", "");
    EXPECT_EQ(firstFreeFileName(dir.path() + "log_%d.txt"), dir.path() + "log_2.txt");
    // A pattern without a counter names one file: no endless search.
    EXPECT_THROW(firstFreeFileName(dir.path() + "log_0.txt"), Exception);

    const std::string temp = tempFileName();
    ASSERT_FALSE(temp.empty());
    struct stat st;
    EXPECT_EQ(::stat(temp.c_str(), &st), 0);
    deleteFileChecked(temp);
    EXPECT_EQ(failure<ERemoveFailed>([&] { deleteFileChecked(temp); }), "EFileDelete " + temp);
    EXPECT_NO_THROW(deleteFileChecked(temp, true));
}

TEST(Files, ListsFolders) {
    TempFolder dir;
    dir.write("a.png", "12345");
    dir.write("b.txt", "");
    dir.write("sub/c.png", "");
    dir.write("sub/deeper/d.png", "");
    ::symlink(dir.path().c_str(), (dir / "sub/loop").c_str());  // must not be followed

    std::vector<std::string> found;
    auto collect = [&](const TFileInfo& info, bool&) { found.push_back(info.absoluteName.substr(dir.path().size())); };
    EXPECT_EQ(findFiles(fileNameToUri(dir.path()), "*.png", false, collect), 1);
    EXPECT_EQ(found, std::vector<std::string>{"a.png"});

    found.clear();
    EXPECT_EQ(findFiles(dir.path(), "*.png", false, collect, ffRecursive), 3);
    EXPECT_EQ(found, (std::vector<std::string>{"a.png", "sub/c.png", "sub/deeper/d.png"}));
    found.clear();
    findFiles(fileNameToUri(dir.path()) + "*.png", false, collect, ffRecursive | ffSubfoldersFirst);
    EXPECT_EQ(found, (std::vector<std::string>{"sub/deeper/d.png", "sub/c.png", "a.png"}));

    // Folders are reported with their special entries; the descent never enters those.
    found.clear();
    EXPECT_EQ(findFiles(dir / "sub", "*", true, collect, ffRecursive), 8);
    EXPECT_EQ(found,
              (std::vector<std::string>{"sub/.", "sub/..", "sub/c.png", "sub/deeper", "sub/loop", "sub/deeper/.",
                                        "sub/deeper/..", "sub/deeper/d.png"}));

    // Stopping at the first entry ends a recursive search at once.
    for (TFindFilesOptions options :
         {TFindFilesOptions{ffRecursive}, TFindFilesOptions{ffRecursive | ffCollectFirst}}) {
        int calls = 0;
        const int32_t count = findFiles(
            dir.path(), "*.png", false,
            [&](const TFileInfo& info, bool& stop) {
                ++calls;
                EXPECT_EQ(info.size, 5);
                EXPECT_EQ(info.url, fileNameToUri(dir / "a.png"));
                stop = true;
            },
            options);
        EXPECT_EQ(calls, 1);
        if (!(options & ffCollectFirst)) {
            EXPECT_EQ(count, 1);
        }
    }

    EXPECT_EQ(findFiles("http://h/", "*", false, collect), 0);
}

TEST(Files, FindsNamesIgnoringCase) {
    TempFolder dir;
    dir.write("TEX.PNG", "");
    std::string found;
    EXPECT_TRUE(searchFileIgnoringCase(fileNameToUri(dir.path()), "tex.png", found));
    EXPECT_EQ(found, "TEX.PNG");
    EXPECT_TRUE(searchFileIgnoringCase(dir.path(), "TEX.PNG", found));
    EXPECT_EQ(found, "TEX.PNG");
    EXPECT_FALSE(searchFileIgnoringCase(dir.path(), "other.png", found));
    EXPECT_EQ(found, "other.png");
    EXPECT_TRUE(searchFileIgnoringCase("http://h/", "x.png", found));

    TFileFilterList filters;
    filters.addFilter("PNG image", {"*.png", "*.PNG"});
    EXPECT_EQ(filters.items(0)->patterns.strings(1), "*.PNG");
}
