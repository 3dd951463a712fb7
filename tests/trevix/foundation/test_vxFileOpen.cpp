#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <string>
#include <vector>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxChangeFinder.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxFileHooks.h"
#include "expectRaises.h"

namespace trevix {
namespace {

using testing::TempFolder;

TEST(TvxFileOpen, WrittenFileReadsBackIdentically) {
    TempFolder t;
    const std::string name = t / "doc.fc";
    {
        auto f = TvxFile::createFile(name);
        EXPECT_EQ(f->version, 0);
        EXPECT_EQ(f->lineEndMode, 0);
        f->writeInt32(84);
        f->writeString("Grüße");
        f->writeExtended(1.25L);
        f->writeCompactWord(300);
    }
    const std::string bytes = t.read("doc.fc");
    {
        auto f = TvxFile::openRead(name);
        int32_t v = 0;
        std::string s;
        long double x = 0;
        uint16_t w = 0;
        f->readInt32(v);
        f->readString(s);
        f->readExtended(x);
        f->readCompactWord(w);
        EXPECT_EQ(v, 84);
        EXPECT_EQ(s, "Grüße");
        EXPECT_EQ(x, 1.25L);
        EXPECT_EQ(w, 300);
        EXPECT_EQ(f->position(), f->size());
    }
    {  // rewritten in place over the same file, then cut at the end of what was written
        auto f = TvxFile::openReadWrite(name);
        f->writeInt32(85);
        f->truncate();
    }
    EXPECT_EQ(t.read("doc.fc"), bytes.substr(0, 0) + std::string("\x55\0\0\0", 4));
    {
        auto f = TvxFile::openWrite(name);
        f->writeByte(1);
    }
    EXPECT_EQ(t.read("doc.fc").size(), 4u);
}

TEST(TvxFileOpen, FailuresRaiseWithTheirTexts) {
    TempFolder t;
    t.write("old.fc", "keep");
    expectRaises<TvxException>([&] { TvxFile::createNewFile(t / "old.fc"); }, "duplicate denied");
    EXPECT_EQ(t.read("old.fc"), "keep");
    auto fresh = TvxFile::createNewFile(t / "new.fc");
    EXPECT_NE(fresh->stream(), nullptr);

    expectRaises<TvxEMissingFile>([&] { TvxFile::openRead(t / "none.fc"); }, "missing file");
    expectRaises<TvxException>([&] { TvxFile::createNewFile(t / "no/x.fc"); },
                               (t / "no/x.fc") + " could not be created. Out of resources.");
    expectRaises<TvxException>([&] { TvxFile::createFile(t / "no/x.fc"); },
                               (t / "no/x.fc") + " could not be created. Out of resources.");

    // A file that another open holds.
    auto holder = TfileStreamX::openReadWrite(t / "old.fc", 0);
    for (auto open : {&TvxFile::openRead, &TvxFile::openWrite, &TvxFile::openReadWrite}) {
        try {
            open(t / "old.fc", 0);
            FAIL();
        } catch (const TvxEMissingFile&) {
            FAIL() << "the file exists";
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), "file available, but access denied");
        }
    }
    try {
        TvxFile::createFile(t / "old.fc", 0);
        FAIL();
    } catch (const TvxException& e) {
        EXPECT_EQ(std::string(e.what()),
                  (t / "old.fc") +
                      " cannot be replaced. It's probably used by another "
                      "application." +
                      std::to_string(EWOULDBLOCK));
    }
    holder.reset();
    EXPECT_EQ(t.read("old.fc"), "keep");
}

// The system object receives the failures through the hooks it installs.
TEST(TvxFileOpen, InstalledHooks) {
    std::vector<std::string> calls;
    TfileFailureHooks hooks;
    hooks.raiseFileError = [&](const std::string& message, const std::string& fileName) {
        calls.push_back("error:" + message + ":" + fileName);
        throw TvxException("", static_cast<int32_t>(calls.size() - 1));
    };
    hooks.raiseMissingFile = [&](const std::string& fileName) {
        calls.push_back("missing:" + fileName);
        throw TvxEMissingFile("", static_cast<int32_t>(calls.size() - 1));
    };
    hooks.reportFileError = [&](const std::string& text) { calls.push_back("report:" + text); };
    TempFolder t;
    setFileFailureHooks(hooks);
    EXPECT_THROW(TvxFile::openRead(t / "none"), TvxEMissingFile);
    t.write("x", "");
    try {
        TvxFile::createNewFile(t / "x");
    } catch (const TvxException& e) {
        EXPECT_EQ(e.recentIndex, 1);
    }
    // A hook that returns leaves a file without a stream.
    auto f = TvxFile::createFile(t / "no/x");
    EXPECT_EQ(f->stream(), nullptr);
    setFileFailureHooks({});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"missing:" + (t / "none"), "error:duplicate denied:" + (t / "x"),
                                        "report:" + (t / "no/x") + " could not be created. Out of resources."}));
}

TEST(TchangeFinder, ComparesSnapshots) {
    struct Finder : TchangeFinder {
        std::string next;
        void writeSnapshot(TObject*, TvxFile& file) override { file.writeChars(next); }
    } f;
    struct Case {
        std::string before, after;
        bool changed;
    };
    const Case cases[] = {
        {"", "", false}, {"abc", "abc", false}, {"abc", "abd", true}, {"abc", "abcd", true}, {"abc", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " / " + c.after);
        f.next = c.before;
        f.takeBefore(nullptr);
        f.next = c.after;
        f.takeAfter(nullptr);
        EXPECT_EQ(f.changed(), c.changed);
    }
    // A longer earlier snapshot leaves nothing behind.
    f.next = "a";
    f.takeBefore(nullptr);
    f.takeAfter(nullptr);
    EXPECT_FALSE(f.changed());
    EXPECT_EQ(f.before->byteCount(), 1);
    TchangeFinder base;
    base.takeBefore(nullptr);
    base.takeAfter(nullptr);
    EXPECT_FALSE(base.changed());
}

}  // namespace
}  // namespace trevix
