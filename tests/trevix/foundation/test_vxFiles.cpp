#include "trevix/foundation/vxFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resourceLimits.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWStringList.h"
#include "expectRaises.h"

namespace trevix {
namespace {

using testing::TempFolder;

std::vector<std::string> lines(const TStringList& l) { return l.strings(); }

std::u16string toWideForTest(const std::string& s) { return unicodeCharsToWide(utf8ToUnicodeChars(s)); }

// ---- paths ----

TEST(vxFilesPaths, NameParts) {
    struct Case {
        std::string path, dir, name, base, ext;
    };
    const Case cases[] = {
        {"/home/u/pic.PNG", "/home/u/", "pic.PNG", "pic", "png"},
        {"C:\\docs\\a.b.fc", "C:\\docs\\", "a.b.fc", "a.b", "fc"},
        {"C:name.txt", "C:", "name.txt", "name", "txt"},
        {"dir.x\\file", "dir.x\\", "file", "file", ""},  // the dot of a folder is no extension
        {"/a/.bashrc", "/a/", ".bashrc", "", "bashrc"},  // a name that begins with its only dot
        {"/a/name.", "/a/", "name.", "name", ""},
        {"plain", "", "plain", "plain", ""},
        {"notes 10:30.txt", "", "notes 10:30.txt", "notes 10:30", "txt"},  // ":" only ends a drive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(extractPath(c.path), c.dir);
        EXPECT_EQ(extractName(c.path), c.name);
        EXPECT_EQ(extractBaseName(c.path), c.base);
        EXPECT_EQ(extractExtLower(c.path), c.ext);
    }
    EXPECT_EQ(extractNameW(u"C:\\x\\Ä.txt"), u"Ä.txt");
    EXPECT_EQ(extractExtLowerW(u"a/B.GZ"), u"gz");
}

TEST(vxFilesPaths, Delimiters) {
    EXPECT_EQ(includeTrailingDelimiter(""), "");
    EXPECT_EQ(includeTrailingDelimiter("/a"), "/a/");
    EXPECT_EQ(includeTrailingDelimiter("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(includeTrailingDelimiter("/a", true), "/a/");
    EXPECT_EQ(excludeTrailingBackslash("/a/b/"), "/a/b");
    EXPECT_EQ(excludeTrailingBackslash("C:\\a\\"), "C:\\a");
    EXPECT_EQ(excludeTrailingBackslash("/"), "/");
    EXPECT_EQ(parentFolder("/a/b/c/"), "/a/b/");
    EXPECT_EQ(pathAfterBase("/lib/docs/x.fc", "/lib/"), "docs/x.fc");
    EXPECT_EQ(backslashesToSlashes("a\\b\\c"), "a/b/c");
    EXPECT_TRUE(isPathDelimiter('\\'));
    EXPECT_TRUE(isPathDelimiter('/'));
    EXPECT_FALSE(isPathDelimiter('a'));
}

TEST(vxFilesPaths, LastPathParts) {
    EXPECT_EQ(lastPathParts("C:\\a\\b\\c.txt", 2), "b\\c.txt");
    EXPECT_EQ(lastPathParts("C:\\a\\b\\c.txt", 1), "c.txt");
    EXPECT_EQ(lastPathParts("C:\\a\\b\\c.txt", 9), "C:\\a\\b\\c.txt");
    EXPECT_EQ(lastPathParts("\\a\\b", 5), "a\\b");
    EXPECT_EQ(lastPathParts("/x/y/", 1), "y/");
    EXPECT_EQ(lastPathParts("/x/y", 0), "");
    EXPECT_EQ(lastPathParts("", 2), "");
}

TEST(vxFilesPaths, Extensions) {
    EXPECT_TRUE(hasFileExt("a/b.fc", "fc"));
    EXPECT_TRUE(hasFileExt("a/B.FC", "fc"));
    EXPECT_FALSE(hasFileExt("a/b.fcx", "fc"));
    EXPECT_FALSE(hasFileExt("a/bfc", "fc"));
    EXPECT_FALSE(hasFileExt("", "fc"));

    EXPECT_TRUE(hasFileExtW(utf8ToUnicodeChars("x.SVG"), "svg"));
    EXPECT_FALSE(hasFileExtW(utf8ToUnicodeChars("xsvg"), "svg"));
    EXPECT_FALSE(hasFileExtW(utf8ToUnicodeChars("svg"), "svg"));
    EXPECT_EQ(extractExtLowerChars(utf8ToUnicodeChars("dir.d/noext")), "d/noext");  // no stop at "/"
    EXPECT_EQ(extractExtLowerChars(utf8ToUnicodeChars("a.TäT")), "");

    std::string p = "report";
    ensureFileExt(p, "csv");
    EXPECT_EQ(p, "report.csv");
    p = "report.";
    ensureFileExt(p, "csv");
    EXPECT_EQ(p, "report.csv");
    p = "report.CSV";
    ensureFileExt(p, "csv");
    EXPECT_EQ(p, "report.CSV");
    p = "";
    ensureFileExt(p, "csv");
    EXPECT_EQ(p, "");

    EXPECT_EQ(changeFileExt("/a/b.c.txt", "bak"), "/a/b.c.bak");
    EXPECT_EQ(changeFileExt("/a/b", "bak"), "/a/b.bak");
}

TEST(vxFilesPaths, BareNamesAndComparisons) {
    EXPECT_TRUE(isBareFileName("a.b"));
    EXPECT_FALSE(isBareFileName(".ab"));
    EXPECT_FALSE(isBareFileName("ab."));
    EXPECT_FALSE(isBareFileName("a/b.c"));
    EXPECT_FALSE(isBareFileName("a#b.c"));
    EXPECT_FALSE(isBareFileName("ab"));

    EXPECT_TRUE(samePathText("/Lib/Docs", "/lib/docs"));
    EXPECT_TRUE(samePath("/Lib/Docs", "/lib/docs/"));
    EXPECT_TRUE(samePath("C:\\Lib", "c:/lib/"));
    EXPECT_FALSE(samePath("/lib/a", "/lib/b"));
    EXPECT_TRUE(samePathChars(utf8ToUnicodeChars("/ä/X"), utf8ToUnicodeChars("/Ä/x")));

    EXPECT_TRUE(sameLastName("/old/lib/Trevix3", "/new/place/trevix3/"));
    EXPECT_TRUE(sameLastName("/a/b", "b"));  // agrees over the whole shorter path
    EXPECT_FALSE(sameLastName("/a/xb", "/c/b"));
    EXPECT_FALSE(sameLastName("", "/c/b"));
}

TEST(vxFilesPaths, ExtractDirChars) {
    auto dir = [](const char* p, bool keep) {
        return unicodeCharsToUtf8(extractDirChars(utf8ToUnicodeChars(p), keep));
    };
    EXPECT_EQ(dir("C:\\a\\b.txt", true), "C:\\a\\");
    EXPECT_EQ(dir("C:\\a\\b.txt", false), "C:\\a");
    EXPECT_EQ(dir("C:\\b.txt", false), "C:\\");  // the delimiter after a drive stays
    EXPECT_EQ(dir("/b.txt", false), "/");
    EXPECT_EQ(dir("b.txt", false), "");
}

// ---- files ----

TEST(vxFiles, EmptyPaths) {
    EXPECT_TRUE(deleteFile(""));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(directoryExists(""));
    EXPECT_EQ(fileSize(""), -1);
}

TEST(vxFiles, StoredWindowsPathsReachTheFile) {
    TempFolder t;
    t.write("sub/a.txt", "x");
    const std::string winForm = t.path() + "sub\\a.txt";
    EXPECT_TRUE(fileExists(winForm));
    EXPECT_TRUE(directoryExists(t.path() + "sub\\"));
    std::string text;
    EXPECT_TRUE(readFileText(winForm, text));
    EXPECT_EQ(text, "x");
}

TEST(vxFiles, CreateDeleteRenameMove) {
    TempFolder t;
    const std::string a = t / "a.txt";
    const std::string b = t / "b.txt";
    EXPECT_TRUE(createEmptyFile(a));
    EXPECT_TRUE(fileExists(a));
    EXPECT_FALSE(directoryExists(a));
    EXPECT_TRUE(fileExistsWithExt(a, "txt"));
    std::string found;
    EXPECT_TRUE(fileExistsOut(a, found));
    EXPECT_EQ(found, a);
    EXPECT_FALSE(fileExistsOut(b, found));
    EXPECT_EQ(found, "");

    t.write("b.txt", "bbb");
    EXPECT_FALSE(renameFile(a, b)) << "a rename never replaces";
    EXPECT_EQ(t.read("b.txt"), "bbb");
    t.write("a.txt", "aaa");
    EXPECT_TRUE(moveFile(a, b)) << "a move replaces through a copy";
    EXPECT_FALSE(fileExists(a));
    EXPECT_EQ(t.read("b.txt"), "aaa");
    std::filesystem::create_directory(t / "sub");
    EXPECT_TRUE(moveFileIfExists(t.path(), t / "sub/", "b.txt"));
    EXPECT_FALSE(moveFileIfExists(t.path(), t / "sub/", "b.txt"));
    EXPECT_TRUE(moveFileBetween(t / "sub/", t.path(), "b.txt"));

    EXPECT_FALSE(deleteFileIfExists(a));
    EXPECT_TRUE(deleteFileIfExists(b));
    EXPECT_FALSE(fileExists(b));
    EXPECT_TRUE(canCreateFile(t / "c"));
    EXPECT_FALSE(fileExists(t / "c"));
    EXPECT_FALSE(createEmptyFile(t / "missing/c"));
}

TEST(vxFiles, CopyKeepsDataAndRefusesItself) {
    TempFolder t;
    t.write("src.bin", std::string("\0\1\2data", 7));
    ::chmod((t / "src.bin").c_str(), 0640);
    EXPECT_TRUE(copyFile(t / "src.bin", t / "dst.bin"));
    EXPECT_EQ(t.read("dst.bin"), std::string("\0\1\2data", 7));
    EXPECT_EQ(std::filesystem::status(t / "dst.bin").permissions(),
              std::filesystem::status(t / "src.bin").permissions());
    EXPECT_FALSE(copyFileIfMissing(t / "src.bin", t / "dst.bin"));
    EXPECT_TRUE(copyFileIfMissing(t / "src.bin", t / "new.bin"));

    // A copy or move of a file onto itself must not empty it.
    EXPECT_FALSE(copyFile(t / "src.bin", t.path() + "src.bin"));
    EXPECT_FALSE(moveFile(t / "src.bin", t.path() + "./src.bin"));
    EXPECT_EQ(t.read("src.bin"), std::string("\0\1\2data", 7));
    EXPECT_FALSE(copyFile(t / "none", t / "x"));
    EXPECT_FALSE(t.exists("x"));
}

TEST(vxFiles, SizesAndContentComparison) {
    TempFolder t;
    t.write({{"a", "hello"}, {"b", "hello"}, {"c", "hellO"}, {"e1", ""}, {"e2", ""}});
    EXPECT_EQ(fileSize(t / "a"), 5);
    EXPECT_EQ(fileSizeW(toWideForTest(t / "*")), 5) << "the first entry that a mask matches";
    EXPECT_EQ(fileSize(t / "none"), -1);
    EXPECT_TRUE(sameFileContent(t / "a", t / "b"));
    EXPECT_FALSE(sameFileContent(t / "a", t / "c"));
    EXPECT_TRUE(sameFileContent(t / "e1", t / "e2"));
    EXPECT_FALSE(sameFileContent(t / "none", t / "none2"));

    TMemoryStream m1, m2;
    EXPECT_TRUE(sameStreamContent(nullptr, nullptr));
    EXPECT_FALSE(sameStreamContent(&m1, nullptr));
    EXPECT_TRUE(sameStreamContent(&m1, &m2));
    m1.write("ab", 2);
    EXPECT_FALSE(sameStreamContent(&m1, &m2));
    m2.write("ab", 2);
    EXPECT_TRUE(sameStreamContent(&m1, &m2));

    EXPECT_EQ(loadFileToMemory(t / "a")->byteCount(), 5);
    EXPECT_EQ(loadFileToMemory(t / "none")->byteCount(), 0);

    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const double created = fileCreationTime(t / "a");
    EXPECT_NEAR((created - 25569.0) * 86400.0, now, 2 * 86400.0);  // local time: within the time zones
}

// A sparse file: the bytes at its start, then a hole up to its size.
void writeSparseFile(const std::string& path, const std::string& head, int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// A folder for sparse files, on the memory file system where there is one: reading a hole there
// fills no page cache, so gigabytes of holes read in a moment.
class TsparseFolder {
public:
    TsparseFolder() {
        std::error_code ec;
        const bool shm = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
        std::string tmpl =
            ((shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) / "trevix-test-XXXXXX")
                .string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl + "/";
    }
    ~TsparseFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Large files are compared a block at a time, and their sizes in full: sizes that agree in their
// low 32 bits are still different sizes.
TEST(vxFiles, LargeFilesCompareInBlocksAndByTheirFullSize) {
    TsparseFolder sparse;
    TempFolder t;
    constexpr int64_t mib = int64_t(1) << 20;
    constexpr int64_t gib = int64_t(1) << 30;
    writeSparseFile(sparse / "big1", "head", 5 * gib);
    writeSparseFile(sparse / "big2", "head", 5 * gib);
    writeSparseFile(sparse / "small", "head", 4);
    writeSparseFile(sparse / "small4g", "head", 4 * gib + 4);
    writeSparseFile(sparse / "empty", "", 0);
    writeSparseFile(sparse / "empty4g", "", 4 * gib);
    // Several blocks long, alike but for the last byte.
    const std::string blocks(3 * mib + 5, 'b');
    t.write({{"blocks1", blocks}, {"blocks2", blocks}, {"blocks3", blocks.substr(0, blocks.size() - 1) + "c"}});

    testing::TresourceLimits limits;
    limits.addressSpaceBytes = size_t(16 * mib);
    limits.cpuSeconds = 120;
    limits.wallSeconds = 300;
    EXPECT_TRUE(testing::runsWithinLimits(limits, [&] { return sameFileContent(sparse / "big1", sparse / "big2"); }));
    EXPECT_TRUE(testing::runsWithinLimits(limits, [&] {
        return !sameFileContent(sparse / "small", sparse / "small4g") &&
            !sameFileContent(sparse / "small4g", sparse / "small") &&
            !sameFileContent(sparse / "empty", sparse / "empty4g");
    }));
    EXPECT_TRUE(sameFileContent(t / "blocks1", t / "blocks2"));
    EXPECT_FALSE(sameFileContent(t / "blocks1", t / "blocks3"));
}

TEST(vxFiles, OnePieceTextFiles) {
    TempFolder t;
    std::string text = "stale";
    EXPECT_FALSE(readFileText("", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(readFileText(t / "none", text));

    const std::string bytes = std::string("\xEF\xBB\xBFz\r\n\0x", 7);
    EXPECT_TRUE(writeFileText(bytes, t / "f"));
    EXPECT_TRUE(readFileText(t / "f", text));
    EXPECT_EQ(text, bytes) << "no conversion either way";
    EXPECT_TRUE(writeFileText("", t / "f"));
    EXPECT_EQ(t.read("f"), "");
    EXPECT_TRUE(readFileText(t / "f", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(writeFileText("x", t / "missing/f"));

    writeOneLineFile(t / "one", "Grüße");
    EXPECT_EQ(t.read("one"), "Grüße\r\n");
    std::string line = "stale";
    readFirstLine(t / "one", line);
    EXPECT_EQ(line, "Grüße");
    readFirstLine(t / "none", line);
    EXPECT_EQ(line, "");
    t.write("bom",
            "\xEF\xBB\xBF"
            "first\nsecond\n");
    readFirstLine(t / "bom", line);
    EXPECT_EQ(line, "first");

    EXPECT_TRUE(writeBytesFileW("abc", toWideForTest(t / "w")));
    EXPECT_EQ(t.read("w"), "abc");
    EXPECT_FALSE(writeBytesFileW("abc", toWideForTest(t / "missing/w")));
}

// A FIFO (like any file that is not a regular one) is refused at once: reading it would block
// until some writer came.
TEST(vxFiles, OnlyRegularFilesAreRead) {
    TempFolder t;
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    const std::string refusal = "Unable to open file \"" + (t / "fifo") + "\": " + std::strerror(EINVAL);
    EXPECT_TRUE(trevix::testing::runsWithinLimits({5, size_t(1) << 30, 10}, [&] {
        std::string text = "stale";
        std::unique_ptr<TfileStreamX> stream;
        if (readFileText(t / "fifo", text) || !text.empty() || loadFileToMemory(t / "fifo")->byteCount() != 0 ||
            openFileStream(t / "fifo", stream) || createFileStream(t / "fifo", stream) || canOpenForRead(t / "fifo"))
            return false;
        try {
            TfileStreamX::openRead(t / "fifo", 0);
        } catch (const std::exception& e) {
            return e.what() == refusal;
        }
        return false;
    }));
}

// ---- the file stream ----

TEST(TfileStreamX, CreateEmptiesAndCreateOrOpenKeeps) {
    TempFolder t;
    t.write("f", "old content");
    {
        auto s = TfileStreamX::createOrOpen(t / "f");
        s->writeBuffer("new", 3);
    }
    EXPECT_EQ(t.read("f"), "new content");
    {
        auto s = TfileStreamX::createOrOpen(t / "f");
        writeUtf8Bom(*s);
        s->writeBuffer("x", 1);
        s->truncate();
    }
    EXPECT_EQ(t.read("f"), "\xEF\xBB\xBFx");
    { auto s = TfileStreamX::create(t / "f"); }
    EXPECT_EQ(t.read("f"), "");
    {
        auto s = TfileStreamX::createOrOpen(t / "g");  // missing: created
        EXPECT_EQ(s->waitCount, 0);
    }
    EXPECT_TRUE(t.exists("g"));
}

TEST(TfileStreamX, OpenErrorsCarryTheStreamLibraryTexts) {
    TempFolder t;
    const std::string missing = t / "none";
    expectRaises<EFOpenError>([&] { TfileStreamX::openRead(missing, 0); },
                              "Unable to open file \"" + missing + "\": No such file or directory");
    const std::string noFolder = t / "no/x";
    expectRaises<EFCreateError>([&] { TfileStreamX::create(noFolder, 0); },
                                "Unable to create file \"" + noFolder + "\": No such file or directory");
    std::unique_ptr<TfileStreamX> s;
    EXPECT_FALSE(openFileStream(missing, s));
    EXPECT_FALSE(s);
    EXPECT_FALSE(canOpenForRead(missing));
    EXPECT_TRUE(createFileStream(t / "made", s));
    ASSERT_TRUE(s);
    s.reset();
    EXPECT_TRUE(canOpenForRead(t / "made"));
    EXPECT_TRUE(openFileStreamChars(utf8ToUnicodeChars(t / "made"), s));
}

// Runs a child process that holds an exclusive lock on the file for holdMs, and returns once it
// holds the lock.
pid_t holdLockInChild(const std::string& file, int holdMs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file.c_str(), O_RDWR);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(pipeFds[1], &c, 1);
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
        ::_exit(0);
    }
    char c = 0;
    (void)!::read(pipeFds[0], &c, 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return pid;
}

// Milliseconds since start.
int64_t msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class FileStreamRetries : public ::testing::Test {
protected:
    void SetUp() override { saved_ = TfileStreamX::retryDelayMs; }
    void TearDown() override {
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
        TfileStreamX::retryDelayMs = saved_;
    }
    // The folder's file "f", which another process holds locked for holdMs while the streams
    // retry every delayMs; the clock of msTaken starts now.
    std::string heldFile(int32_t delayMs, int holdMs) {
        t.write("f", "data");
        TfileStreamX::retryDelayMs = delayMs;
        holder_ = holdLockInChild(t / "f", holdMs);
        start_ = std::chrono::steady_clock::now();
        return t / "f";
    }
    // Waits until the holder lets the file go by itself.
    void awaitHolder() {
        ::waitpid(holder_, nullptr, 0);
        holder_ = 0;
    }
    int64_t msTaken() const { return msSince(start_); }

    TempFolder t;

private:
    int32_t saved_ = 0;
    pid_t holder_ = 0;
    std::chrono::steady_clock::time_point start_;
};

TEST_F(FileStreamRetries, WaitsForAFileThatAnotherProcessHolds) {
    const std::string f = heldFile(200, 300);
    auto s = TfileStreamX::openRead(f, -1);
    const auto ms = msTaken();
    awaitHolder();
    EXPECT_EQ(s->waitCount, 2);
    EXPECT_GE(ms, 400);
}

TEST_F(FileStreamRetries, GivesUpWithTheSharingText) {
    const std::string f = heldFile(50, 2000);
    expectRaises<EFOpenError>([&] { TfileStreamX::openWrite(f, -1); },
                              "Unable to open file \"" + f + "\": " + std::strerror(EWOULDBLOCK));
    const auto ms = msTaken();
    EXPECT_GE(ms, 150) << "three waits";
    EXPECT_LT(ms, 1500);
    // create never empties a file that another process holds.
    EXPECT_THROW(TfileStreamX::create(f, 0), EFCreateError);
    EXPECT_EQ(t.read("f"), "data");
}

TEST_F(FileStreamRetries, AtMostTenWaits) {
    // Held throughout: twenty-five retries asked for are cut to ten waits, which end well before
    // twenty-five would (the bound leaves room for a loaded machine).
    const std::string f = heldFile(100, 60000);
    EXPECT_THROW(TfileStreamX::openRead(f, 25), EFOpenError);
    const auto ms = msTaken();
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 2400);
}

TEST(TfileStreamX, AskFileReadableIsAHook) {
    EXPECT_FALSE(askFileReadable("/x"));
    setFileReadableAsker([](const std::string& name) { return name == "/yes"; });
    EXPECT_TRUE(askFileReadable("/yes"));
    EXPECT_FALSE(askFileReadable("/no"));
    setFileReadableAsker(nullptr);
    EXPECT_FALSE(askFileReadable("/yes"));
}

// ---- folders ----

TEST(vxFilesFolders, CreateAndRemove) {
    TempFolder t;
    EXPECT_TRUE(forceFolders(t / "a/b/c/"));
    EXPECT_TRUE(directoryExists(t / "a/b/c"));
    EXPECT_TRUE(forceFolders(t / "a/b/c"));
    EXPECT_FALSE(createFolder(t / "x/y"));
    EXPECT_TRUE(ensureDirectory(t / "x/"));
    EXPECT_TRUE(ensureDirectory(t / "x"));
    t.write("file", "f");
    EXPECT_FALSE(forceFolders(t / "file/sub"));

    {  // relative paths, through the current folder
        TUnicodeCharArray saved;
        currentDirectoryChars(saved);
        ASSERT_TRUE(setCurrentDirectoryW(toWideForTest(t.path())));
        EXPECT_TRUE(forceFolders("r/s"));
        EXPECT_TRUE(directoryExists(t / "r/s"));
        ASSERT_TRUE(setCurrentDirectoryChars(saved));
    }

    EXPECT_TRUE(folderIsEmpty(t / "a/b/c/"));
    EXPECT_TRUE(folderIsEmpty(t / "none/"));
    EXPECT_FALSE(folderIsEmpty(t / "a/"));
    EXPECT_TRUE(folderIsWritable(t.path()));
    EXPECT_FALSE(folderIsWritable(t / "none"));
    EXPECT_FALSE(t.exists("_1c_"));

    t.write({{"a/f1", "1"}, {"a/b/.hidden", "2"}});
    ::chmod((t / "a/b/c").c_str(), 0555);
    EXPECT_TRUE(removeFolder(t / "a/"));
    EXPECT_FALSE(t.exists("a"));
    EXPECT_FALSE(removeFolder(t / "a/"));
    EXPECT_FALSE(removeFolder(t / "file"));
}

// A name that comes from a file never leads out of the folder it is joined to, and the functions
// that copy or make folders do not follow a ".." out of the path they are given.
TEST(vxFilesFolders, NamesThatWouldLeaveTheirFolderAreRefused) {
    const struct {
        const char* name;
        bool leaves;
    } names[] = {
        {"a.txt", false}, {"sub/a.txt", false},  {"..a", false},    {"a..", false},       {"...", false},
        {"", false},      {"..", true},          {"../x", true},    {"a/../../x", true},  {"a\\..\\x", true},
        {"a/..", true},   {"/etc/passwd", true}, {"\\share", true}, {"C:autoexec", true},
    };
    for (const auto& n : names) EXPECT_EQ(nameLeavesFolder(n.name), n.leaves) << n.name;
    EXPECT_FALSE(hasParentStep("/abs/path/./x"));
    EXPECT_TRUE(hasParentStep("/abs/path/../x"));

    TempFolder t;
    t.write({{"in/a.txt", "a"}, {"secret", "s"}});
    auto refused = [](const std::function<void()>& f, const std::string& name) {
        try {
            f();
        } catch (const TvxException& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid file name: " + name);
            return;
        }
        ADD_FAILURE() << name;
    };
    refused([&] { copyFile(t / "in/a.txt", t / "in/../copy.txt"); }, t / "in/../copy.txt");
    refused([&] { copyFile(t / "in/../secret", t / "in/b.txt"); }, t / "in/../secret");
    refused([&] { forceFolders(t / "in/x/../../made"); }, t / "in/x/../../made");
    refused([&] { moveFileBetween(t / "in/", t / "out/", "../secret"); }, "../secret");
    refused([&] { moveFileIfExists(t / "in/", t / "out/", "/etc/passwd"); }, "/etc/passwd");
    TStringList list;
    list.add("a.txt");
    list.add("../../secret");
    refused([&] { copyFiles(t / "in/", t.path(), list); }, "../../secret");
    refused([&] { copySubfolderW(toWideForTest(t / "in"), toWideForTest(t / "out"), u"..", 0, 0); }, "..");
    EXPECT_FALSE(t.exists("copy.txt"));
    EXPECT_FALSE(t.exists("in/x"));
    EXPECT_FALSE(t.exists("made"));
    EXPECT_EQ(t.read("secret"), "s");
    EXPECT_EQ(t.read("a.txt"), "a") << "names before the bad one are copied";
    EXPECT_EQ(joinStoredName(t / "in/", "sub/a.txt"), t / "in/sub/a.txt");
    EXPECT_TRUE(moveFileBetween(t / "in/", t.path(), "a.txt"));
}

TEST(vxFilesFolders, DeletingContentsNeverFollowsLinks) {
    TempFolder t;
    t.write({{"outside/keep.txt", "keep"}, {"tree/sub/f", "f"}});
    std::filesystem::create_directory_symlink(t / "outside", t / "tree/sub/link");
    std::filesystem::create_symlink(t / "outside/keep.txt", t / "tree/filelink");
    EXPECT_TRUE(deleteFolderContents(t / "tree/"));
    EXPECT_TRUE(folderIsEmpty(t / "tree/"));
    EXPECT_EQ(t.read("outside/keep.txt"), "keep");
    EXPECT_TRUE(deleteFolderContents(t / "tree/")) << "an empty folder";
    EXPECT_FALSE(deleteFolderContents(t / "none/"));
    // Removing a link to a folder removes the link, not what is in the folder.
    std::filesystem::create_directory_symlink(t / "outside", t / "link");
    EXPECT_TRUE(removeFolder(t / "link/"));
    EXPECT_FALSE(std::filesystem::is_symlink(t / "link"));
    EXPECT_EQ(t.read("outside/keep.txt"), "keep");
}

TEST(vxFilesFolders, CountsAndSizes) {
    TempFolder t;
    t.write({{"d/a.fc", "12345"}, {"d/B.FC", "123"}, {"d/c.gz", "1"}, {"d/.hidden.fc", "12"}});
    t.write("d/e.fc/inner", "1234567");  // a folder named like a file, holding 7 bytes
    EXPECT_EQ(countFiles(t / "d/*.fc"), 2);
    EXPECT_EQ(countFiles(t / "d/*"), 3);
    EXPECT_EQ(countFiles(t / "none/*"), 0);
    EXPECT_FALSE(fewerFilesThan(t / "d/*", 3));
    EXPECT_TRUE(fewerFilesThan(t / "d/*", 4));
    EXPECT_TRUE(fewerFilesThan("", 1));
    EXPECT_EQ(folderSize(t / "d"), 5 + 3 + 1 + 2 + 7);
    EXPECT_EQ(folderSize(t / "none"), -1);
    EXPECT_GT(diskFreeBytes(t.path()), 0);
    EXPECT_GT(diskFreeBytes(t / "not/yet/made"), 0) << "the nearest folder that exists";
}

// Removes a tree too deep for paths, through folder handles.
void removeTreeAt(int parent, const std::string& name) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        DIR* d = ::fdopendir(fd);
        std::vector<std::pair<std::string, bool>> entries;
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") entries.emplace_back(n, e->d_type == DT_DIR);
        }
        for (const auto& [n, isDir] : entries) {
            if (isDir)
                removeTreeAt(fd, n);
            else
                ::unlinkat(fd, n.c_str(), 0);
        }
        ::closedir(d);
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// A tree deeper than the path limit cannot be counted whole: its size is -1, not what could be seen.
TEST(vxFilesFolders, SizeOfATreeTooDeepForPaths) {
    TempFolder t;
    const int top = ::open(t.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    ASSERT_EQ(::mkdirat(top, "deep", 0700), 0);
    int cur = ::openat(top, "deep", O_RDONLY | O_DIRECTORY);
    const std::string part(200, 'd');
    for (int i = 0; i < 25 && cur >= 0; ++i) {  // 25 levels of 201 characters: beyond PATH_MAX
        ASSERT_EQ(::mkdirat(cur, part.c_str(), 0700), 0);
        const int next = ::openat(cur, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(cur);
        cur = next;
    }
    ASSERT_GE(cur, 0);
    const int f = ::openat(cur, "f", O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::write(f, "12345", 5), 5);
    ::close(f);
    ::close(cur);
    EXPECT_EQ(folderSize(t / "deep"), -1);
    removeTreeAt(top, "deep");
    ::close(top);
    EXPECT_FALSE(t.exists("deep"));
}

TEST(vxFilesFolders, UniqueNames) {
    TempFolder t;
    std::string name;
    uniqueFileName(t / "pic.PNG", name);
    EXPECT_EQ(name, t / "pic.PNG");
    t.write("pic.PNG", "");
    uniqueFileName(t / "pic.PNG", name);
    EXPECT_EQ(name, t / "pic2.png");
    t.write("pic2.png", "");
    uniqueFileName(t / "pic.PNG", name);
    EXPECT_EQ(name, t / "pic3.png");
    t.write("noext", "");
    uniqueFileName(t / "noext", name);
    EXPECT_EQ(name, t / "noext2.");

    std::u16string folder;
    std::filesystem::create_directory(t / "lib");
    uniqueFolderNameW(toWideForTest(t / "lib"), folder);
    EXPECT_EQ(folder, toWideForTest(t / "lib2"));
}

// ---- listings ----

TEST(vxFilesListings, MasksAndSubfolders) {
    TempFolder t;
    t.write({{"d/b.png", ""},
             {"d/a.PNG", ""},
             {"d/c.txt", ""},
             {"d/.h.png", ""},
             {"d/noext", ""},
             {"d/sub/x", ""},
             {"d/.hiddensub/x", ""}});
    std::filesystem::create_directory_symlink(t / "d/sub", t / "d/linked");

    TStringList l;
    listFiles(t / "d/*.png", l);
    EXPECT_EQ(lines(l), (std::vector<std::string>{".h.png", "a.PNG", "b.png"}));
    EXPECT_EQ(lines(*newFileList(t / "d/*.")), (std::vector<std::string>{"noext"}));
    EXPECT_EQ(lines(*newFileList(t / "d/*.*")).size(), 5u);
    EXPECT_EQ(lines(*listSubfolders(t / "d")), (std::vector<std::string>{"linked", "sub"}));

    TWideStringList w;
    listFilesW(toWideForTest(t / "d/?.txt"), w);
    ASSERT_EQ(w.count(), 1);
    EXPECT_EQ(w.get(0), u"c.txt");
    TWideStringList ws;
    listSubfoldersW(toWideForTest(t / "d/"), ws);
    EXPECT_EQ(ws.count(), 2);

    std::string first;
    EXPECT_TRUE(findFirstMatch(t / "d/", "*.png", first));
    EXPECT_EQ(first, t / "d/.h.png");
    EXPECT_FALSE(findFirstMatch(t / "d/", "*.jpg", first));
    EXPECT_EQ(first, "");
}

TEST(vxFilesListings, TreeSearchIsBreadthFirst) {
    TempFolder t;
    t.write({{"r/top.fc", ""},
             {"r/a/deep/d.fc", ""},
             {"r/a/a.fc", ""},
             {"r/b/b.fc", ""},
             {"r/b/skip.txt", ""},
             {"r/.h/h.fc", ""}});
    std::filesystem::create_directory_symlink(t / "r/a", t / "r/loop");

    TStringList folders, names;
    findFilesInTree(t / "r", "*.fc", folders, names);
    EXPECT_EQ(lines(names), (std::vector<std::string>{"top.fc", "a.fc", "b.fc", "d.fc"}));
    EXPECT_EQ(folders[3], t / "r/a/deep/");

    TStringList rel;
    listFilesRelative(t / "r", "*.fc", rel);
    EXPECT_EQ(lines(rel), (std::vector<std::string>{"top.fc", "a/a.fc", "b/b.fc", "a/deep/d.fc"}));

    TStringList allFolders, allNames;
    findFilesInTree(t / "r/a", "*", allFolders, allNames);
    EXPECT_EQ(lines(allNames), (std::vector<std::string>{"a.fc", "deep", "d.fc"})) << "\"*\" reports folders too";

    std::string found;
    EXPECT_TRUE(findFileInTree(t / "r", "d.fc", found));
    EXPECT_EQ(found, t / "r/a/deep/d.fc");
    EXPECT_FALSE(findFileInTree(t / "r", "zz.fc", found));
}

TEST(vxFilesListings, IdNames) {
    TempFolder t;
    const std::string id = newUniqueId();
    t.write("r/" + id + ".fc", "1");
    t.write("r/sub/" + id + ".fc", "2");  // the same id in a second folder
    t.write("r/short.fc", "3");
    makeIdNamesUnique(t / "r", "fc");
    TStringList folders, names;
    findFilesInTree(t / "r", "*.fc", folders, names);
    ASSERT_EQ(names.count(), 3);
    std::vector<std::string> all = lines(names);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    for (const std::string& n : all) EXPECT_EQ(n.size(), 36u + 3u);
    EXPECT_TRUE(t.exists("r/" + id + ".fc")) << "the first of a name keeps it";

    renameAllToIds(t / "r", "fc");
    TStringList f2, n2;
    findFilesInTree(t / "r", "*.fc", f2, n2);
    EXPECT_EQ(n2.count(), 3);
    EXPECT_FALSE(t.exists("r/" + id + ".fc"));
}

// ---- folder copies ----

TEST(vxFilesCopy, OverwriteCopiesTheTree) {
    TempFolder t;
    t.write({{"s/a.txt", "new a"}, {"s/sub/b.txt", "b"}, {"d/a.txt", "old a"}, {"d/other", "kept"}});
    copyFolderOverwrite(t / "s", t / "d");
    EXPECT_EQ(t.read("d/a.txt"), "new a");
    EXPECT_EQ(t.read("d/sub/b.txt"), "b");
    EXPECT_EQ(t.read("d/other"), "kept");
}

// Links inside the tree are copied as the files they lead to; a link to a file outside the tree
// brings nothing of it along.
TEST(vxFilesCopy, NothingFromOutsideTheTreeIsCopied) {
    TempFolder t;
    t.write({{"outside/secret", "secret"}, {"s/own", "own"}, {"s/sub/x", "x"}});
    std::filesystem::create_symlink(t / "outside/secret", t / "s/absolute");
    std::filesystem::create_symlink("../outside/secret", t / "s/relative");
    std::filesystem::create_symlink("../../outside/secret", t / "s/sub/deeper");
    std::filesystem::create_symlink("own", t / "s/inside");
    std::filesystem::create_symlink("../own", t / "s/sub/up");
    std::filesystem::create_symlink("nowhere", t / "s/dangling");
    copyFolderOverwrite(t / "s", t / "d");
    for (const char* leak : {"d/absolute", "d/relative", "d/sub/deeper", "d/dangling"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(t / leak))) << leak;
    EXPECT_EQ(t.read("d/own"), "own");
    EXPECT_EQ(t.read("d/inside"), "own");
    EXPECT_EQ(t.read("d/sub/up"), "own");
    EXPECT_EQ(t.read("d/sub/x"), "x");
    // A moved tree leaves nothing behind that was part of it.
    EXPECT_TRUE(moveFolderContents(t / "s", t / "m"));
    EXPECT_TRUE(folderIsEmpty(t / "s/"));
    EXPECT_EQ(t.read("outside/secret"), "secret");
}

TEST(vxFilesCopy, KeepFolderModes) {
    TempFolder t;
    t.write({{"s/same.txt", "same"}, {"s/diff.txt", "new"}, {"d/same.txt", "same"}, {"d/diff.txt", "old"}});
    const auto mtime = std::filesystem::last_write_time(t / "d/same.txt");
    copyFolderTreeW(toWideForTest(t / "s"), toWideForTest(t / "d"), 1);
    EXPECT_EQ(t.read("d/diff.txt"), "new");
    EXPECT_EQ(t.read("d/replaced/diff.txt"), "old");
    EXPECT_FALSE(t.exists("d/replaced/same.txt")) << "identical files are left alone";
    EXPECT_EQ(std::filesystem::last_write_time(t / "d/same.txt"), mtime);

    // A second differing version goes to "replaced1"; one equal to what "replaced" keeps
    // is dropped instead.
    t.write("s/diff.txt", "newer");
    copyFolderTreeW(toWideForTest(t / "s"), toWideForTest(t / "d"), 1);
    EXPECT_EQ(t.read("d/diff.txt"), "newer");
    EXPECT_EQ(t.read("d/replaced/diff.txt"), "old");
    EXPECT_EQ(t.read("d/replaced1/diff.txt"), "new");
}

TEST(vxFilesCopy, IdModeMatchesByExtensionBelowTheTop) {
    TempFolder t;
    t.write({{"s/sub/new.png", "new picture"},
             {"d/sub/old.png", "old picture"},
             {"s/top.png", "top"},
             {"d/other.png", "other"}});
    copyFolderTreeW(toWideForTest(t / "s"), toWideForTest(t / "d"), 2);
    EXPECT_EQ(t.read("d/sub/new.png"), "new picture");
    EXPECT_FALSE(t.exists("d/sub/old.png"));
    TStringList kept;
    listFiles(t / "d/sub/replaced/*.png", kept);
    ASSERT_EQ(kept.count(), 1);
    EXPECT_EQ(kept[0].size(), 36u + 4u);
    EXPECT_EQ(t.read("d/sub/replaced/" + kept[0]), "old picture");
    EXPECT_EQ(t.read("d/other.png"), "other") << "the top folder matches by name only";
    EXPECT_EQ(t.read("d/top.png"), "top");
}

TEST(vxFilesCopy, KeepNameMode) {
    TempFolder t;
    t.write({{"s/x.fc", "source"}, {"d/x.fc", "existing"}, {"d/x.fc.replaced", "earlier"}});
    copyFolderTreeW(toWideForTest(t / "s"), toWideForTest(t / "d"), 3);
    EXPECT_EQ(t.read("d/x.fc"), "source");
    EXPECT_EQ(t.read("d/x.fc.replaced"), "earlier");
    EXPECT_EQ(t.read("d/x.fc.replaced1"), "existing");

    // When a keep-name already holds the same bytes the existing file is simply dropped.
    t.write({{"s/y.fc", "source"}, {"d/y.fc", "existing"}, {"d/y.fc.replaced", "existing"}});
    copyFolderTreeW(toWideForTest(t / "s"), toWideForTest(t / "d"), 3);
    EXPECT_EQ(t.read("d/y.fc"), "source");
    EXPECT_EQ(t.read("d/y.fc.replaced"), "existing");
    EXPECT_FALSE(t.exists("d/y.fc.replaced1"));
}

TEST(vxFilesCopy, AFileThatCannotBePutAsideIsNotReplaced) {
    TempFolder t;
    t.write({{"s/x.txt", "source"}, {"d/x.txt", "existing"}, {"d/replaced", "a file where the keep-folder would go"}});
    copyFolderTreeW(toWideForTest(t / "s"), toWideForTest(t / "d"), 1);
    EXPECT_EQ(t.read("d/x.txt"), "existing");
}

TEST(vxFilesCopy, MovesAndTargetsInsideTheSource) {
    TempFolder t;
    t.write({{"s/a", "a"}, {"s/sub/b", "b"}});
    EXPECT_TRUE(moveFolderContents(t / "s", t / "d"));
    EXPECT_TRUE(folderIsEmpty(t / "s/"));
    EXPECT_EQ(t.read("d/sub/b"), "b");

    EXPECT_TRUE(moveFolderW(toWideForTest(t / "d"), toWideForTest(t / "e"), 0));
    EXPECT_FALSE(t.exists("d"));
    EXPECT_EQ(t.read("e/a"), "a");

    // A copy into a folder of its own source stops there instead of copying itself forever.
    copyFolderOverwrite(t / "e", t / "e/copy");
    EXPECT_EQ(t.read("e/copy/sub/b"), "b");
    EXPECT_FALSE(t.exists("e/copy/copy"));

    // Nothing is deleted from the source when a file could not be copied.
    t.write({{"m/a", "a"}, {"m/b", "b"}});
    std::filesystem::create_directories(t / "n/b");  // a folder where the file should go
    EXPECT_FALSE(moveFolderContents(t / "m", t / "n"));
    EXPECT_EQ(t.read("m/a"), "a");
    EXPECT_EQ(t.read("m/b"), "b");
}

TEST(vxFilesDialogs, Filters) {
    EXPECT_EQ(filterForExt("csv"), "*.csv|*.csv|All files (*.*)|*.*");
    EXPECT_EQ(allFilesFilter(), "All files (*.*)|*.*");
}

}  // namespace
}  // namespace trevix
