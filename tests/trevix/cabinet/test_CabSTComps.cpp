#include "trevix/cabinet/CabSTComps.h"
#include "trevix/cabinet/cabinetLib.h"

#include "cabinetFixtures.h"
#include "resourceLimits.h"
#include "trevix/foundation/tempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace trevix {
namespace {

using testing::entriesBelow;
using testing::filesBelow;
using testing::runCommand;
using testing::TempFolder;
namespace fs = std::filesystem;

class CabinetTest : public ::testing::Test {
protected:
    void SetUp() override { cabCompressionMode = 1; }
    void TearDown() override { cabCompressionMode = 1; }
    TempFolder tmp;

    // Packs files of 3000 bytes each (the first of first's character, the next of the one after)
    // two a cabinet into a set of the id, the first at cab, each named folder + "f<n>" inside.
    void packVolumes(TSTCabWriter& w, int32_t id, int files, char first, const std::string& cab,
                     const std::string& folder) {
        for (int i = 0; i < files; ++i) tmp.write("src/f" + std::to_string(i), std::string(3000, char(first + i)));
        w.setId = id;
        w.maxCabinetSize = 7000;  // two files a cabinet
        ASSERT_TRUE(w.openCabinet(tmp / cab));
        for (int i = 0; i < files; ++i) w.addFile(tmp / ("src/f" + std::to_string(i)), folder + "f" + std::to_string(i), false);
        w.closeCabinet(true);
    }
};

TEST_F(CabinetTest, writtenPackageListsAndExtractsWithGcabAndReadsBack) {
    tmp.write("src/ffspec.dat", "84");
    tmp.write("src/a.fc", std::string(5000, 'a') + "doc");
    tmp.write("src/leaf.svg.gz", "\x1f\x8b packed already");
    TSTCabWriter w;
    w.setId = 2;
    ASSERT_TRUE(w.openCabinet(tmp / "out/goPartial.cab"));
    w.addFile(tmp / "src/ffspec.dat", "ffspec.dat", false);
    w.addFile(tmp / "src/a.fc", "\\LibFocs\\a.fc", false);
    w.addFile(tmp / "src/leaf.svg.gz", "imgLeaves\\leaf.svg.gz", false);
    w.addFile(tmp / "src/ffspec.dat", "NLines\\Übersicht.nl", false);
    w.addFile(tmp / "src/missing.fc", "LibFocs\\missing.fc", false);  // skipped
    w.closeCabinet(true);
    ASSERT_EQ(w.cabinetCount(), 1);
    const std::string cab = w.firstCabinetPath();

    EXPECT_EQ(runCommand("gcab -t '" + cab + "'"),
              "ffspec.dat\nLibFocs\\a.fc\nimgLeaves\\leaf.svg.gz\nNLines\\Übersicht.nl\n");
    fs::create_directories(tmp / "gcab");
    runCommand("gcab -x -C '" + tmp / "gcab" + "' '" + cab + "'");
    EXPECT_EQ(tmp.read("gcab/LibFocs/a.fc"), tmp.read("src/a.fc"));

    TSTCabReader r;
    r.extractFiles(cab, tmp / "back", false);
    EXPECT_EQ(filesBelow(tmp / "back"),
              (std::vector<std::string>{"LibFocs/a.fc", "NLines/Übersicht.nl", "ffspec.dat", "imgLeaves/leaf.svg.gz"}));
    EXPECT_EQ(tmp.read("back/LibFocs/a.fc"), tmp.read("src/a.fc"));
    EXPECT_EQ(tmp.read("back/imgLeaves/leaf.svg.gz"), tmp.read("src/leaf.svg.gz"));

    // The set id tells the package kind.
    EXPECT_TRUE(isCabinetOfSet(cab, 2));
    EXPECT_FALSE(isCabinetOfSet(cab, 0));
    EXPECT_FALSE(isCabinet(tmp / "src/a.fc"));
    EXPECT_FALSE(isCabinet(tmp / "nothing.cab"));
    const TcabDirectory dir = readCabDirectory(cab);
    EXPECT_EQ(dir.compression, (std::vector<uint16_t>{1}));
    EXPECT_EQ(dir.files[3].name, "NLines\\Übersicht.nl");
    EXPECT_EQ(dir.files[3].attributes & 0x80, 0x80);
}

TEST_F(CabinetTest, compressionModesChooseWhatIsPacked) {
    tmp.write("doc.fc", std::string(4000, 'd'));
    tmp.write("img.svg.gz", std::string(4000, 'g'));
    struct Tcase {
        uint8_t mode;
        bool withDoc;
        uint16_t kind;
    };
    for (const Tcase& c : {Tcase{0, true, 0}, Tcase{1, true, 1}, Tcase{1, false, 0}, Tcase{2, false, 1}}) {
        cabCompressionMode = c.mode;
        TSTCabWriter w;
        ASSERT_TRUE(w.openCabinet(tmp / "m.cab"));
        if (c.withDoc) w.addFile(tmp / "doc.fc", "doc.fc", false);
        w.addFile(tmp / "img.svg.gz", "img.svg.gz", false);
        w.closeCabinet(true);
        EXPECT_EQ(readCabDirectory(tmp / "m.cab").compression, std::vector<uint16_t>{c.kind})
            << "mode " << int(c.mode) << (c.withDoc ? " with a doc" : "");
    }
}

TEST_F(CabinetTest, fullCabinetsContinueInVolumesThatTheReaderFollows) {
    EXPECT_EQ(TSTCabWriter::volumeName("trevix.cab", 1), "trevix.vo2");
    EXPECT_EQ(TSTCabWriter::volumeName("pack", 1), "packvo2");
    EXPECT_EQ(TSTCabWriter::volumeName(".cab", 2), ".cabvo3");

    TSTCabWriter w;
    packVolumes(w, 1, 5, '0', "x/pack.cab", "d\\");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(w.cabinetCount(), 3);
    EXPECT_EQ(w.cabinetPath(2), tmp / "x/pack.vo3");
    EXPECT_EQ(readCabDirectory(w.cabinetPath(2)).number, 2);
    EXPECT_TRUE(isCabinetOfSet(w.cabinetPath(1), 1));

    TSTCabReader r;
    r.extractFiles(w.firstCabinetPath(), tmp / "all", false);
    EXPECT_EQ(filesBelow(tmp / "all").size(), 5u);
    r.extractFiles(w.firstCabinetPath(), tmp / "first", true);
    EXPECT_EQ(filesBelow(tmp / "first").size(), 2u);
    fs::remove(w.cabinetPath(2));
    r.extractFiles(w.firstCabinetPath(), tmp / "two", false);
    EXPECT_EQ(filesBelow(tmp / "two").size(), 4u);
}

TEST_F(CabinetTest, namesTooLongForTheCabinetFieldsAreRefused) {
    TSTCabWriter w;
    EXPECT_FALSE(w.openCabinet(tmp / (std::string(256, 'n') + ".cab")));
    EXPECT_TRUE(w.openCabinet(tmp / "ok.cab"));
}

TEST_F(CabinetTest, errorsReadAsTheCabinetLibraryReportsThem) {
    try {
        readCabDirectory(tmp / "missing.cab");
        FAIL();
    } catch (const ESTCabinet& e) {
        EXPECT_EQ(e.erfOper, 1);
        EXPECT_EQ(e.message(), "Cabfile not found [0x0001].\r\n" + std::string(std::strerror(2)) + " [0x0002].");
    }
    tmp.write("text.cab", "plain text, long enough to hold a cabinet header");
    try {
        readCabDirectory(tmp / "text.cab");
        FAIL();
    } catch (const ESTCabinet& e) {
        EXPECT_EQ(e.message(), "is not a Cabfile [0x0002]");
    }
}

// Cabinets that must not write anything: each gives an error, and neither the destination nor
// its parent gains a file.
TEST_F(CabinetTest, hostileCabinetsWriteNothing) {
    using testing::cabinetOf;
    using testing::TcabSpec;
    const std::string good = cabinetOf({{"LibFocs\\a.fc", "first"}, {"LibFocs\\b.fc", "second"}});
    TcabSpec longer;  // the entry claims 4 bytes, the data holds 9
    longer.files.push_back({"LibFocs\\a.fc", 4, 0});
    longer.blocks.push_back("123456789");
    TcabSpec shorter;  // the entry claims more than the data holds
    shorter.files.push_back({"LibFocs\\a.fc", 90, 0});
    shorter.blocks.push_back("123456789");
    TcabSpec badBlock = shorter;
    badBlock.files[0].size = 9;
    std::string corrupt = testing::makeCabinet(badBlock);
    corrupt[corrupt.size() - 3] ^= 0x55;  // the deflated data no longer decodes

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"parent step", cabinetOf({{"LibFocs\\a.fc", "fine"}, {"..\\x", "escape"}})},
        {"parent step with slashes", cabinetOf({{"a/../../x", "escape"}})},
        {"absolute", cabinetOf({{"\\\\etc\\x", "escape"}})},
        {"absolute slash", cabinetOf({{"/tmp/x", "escape"}})},
        {"drive", cabinetOf({{"C:x", "escape"}})},
        {"truncated", good.substr(0, good.size() - 5)},
        {"header only", good.substr(0, 40)},
        {"member larger than its entry", testing::makeCabinet(longer)},
        {"member smaller than its entry", testing::makeCabinet(shorter)},
        {"damaged data", corrupt},
        {"bomb", testing::cabinetBomb(6000)},
        // Header flags that make libgcab read other names than the directory holds (found by fuzzing).
        {"chained header",
         std::string("\x4D\x53\x43\x46\x00\x00\x00\x00\xA0\x00\x00\x00\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x00\x00\x00"
                     "\x03\x01\x01\x00\x02\x00\x53\x43\x46\x00\x00\x00\x00\xA0\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x74\x69\x6D\x65\x3A\x3A\x61\x63\x63\x65\x73\x73\x00"
                     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x55\x54\x46\x2D\x38\x00\x00\x00\x00\x30"
                     "\x00\x00\x87\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x21\x5A\x00\x60"
                     "\xA0\x00\xD0\x66\x73\x70\x65\x63\x2E\x64\x61\x74\x00\x0E\x00\x00\x00\x02\x00\x00\x00\x00\x00\x21"
                     "\x34\xBA\x0A\x54\x00\x00\x00\x64\x6F\x63\x20\x62\x79\x74\x65\x73",
                     160)},
    };
    for (const auto& [what, bytes] : cases) {
        TempFolder box;
        box.write("p.cab", bytes);
        TSTCabReader r;
        bool failed = false;
        try {
            r.extractFiles(box / "p.cab", box / "dest", false);
        } catch (const TvxException&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << what;
        EXPECT_EQ(filesBelow(box.path()), std::vector<std::string>{"p.cab"}) << what;
        EXPECT_FALSE(fs::exists(fs::path(box.path()).parent_path() / "x")) << what;
    }
}

TEST_F(CabinetTest, aBombIsRefusedBeforeItCostsTimeOrSpace) {
    tmp.write("bomb.cab", testing::cabinetBomb(20000));  // 655 MB of zeros in about 1 MB
    EXPECT_TRUE(testing::runsWithinLimits({2, size_t(1) << 30, 20}, [&] {
        try {
            TSTCabReader().extractFiles(tmp / "bomb.cab", tmp / "dest", false);
        } catch (const ESTCabinet& e) {
            return e.erfOper == 8 && !fs::exists(tmp / "dest/LibFocs");
        }
        return false;
    }));
}

// Directories whose cost grows with numbers written in them rather than with the cabinet's size.
// Each is refused before anything is written, in a child held to five CPU seconds and 1 GiB
// of address space; afterwards the box holds the cabinet and at most an empty destination.
TEST_F(CabinetTest, hostileDirectoriesAreRefusedInProportionToTheCabinet) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // 256 folders over one chain of 65535 empty blocks, 0.5 MB.
        {"folders sharing their blocks", testing::cabinetOfSharedFolders(256, 65535)},
        // 40 entries over the same 2 MiB: 80 MiB from 4 KB.
        {"overlapping entries", testing::cabinetOfOverlappingEntries(40, 64)},
        // 65533 entries of two bytes across a block boundary, 1.5 MB.
        {"entries straddling a block boundary", testing::cabinetOfStraddlingEntries(65533)},
    };
    for (const auto& [what, bytes] : cases) {
        TempFolder box;
        box.write("p.cab", bytes);
        EXPECT_TRUE(testing::runsWithinLimits({5, size_t(1) << 30, 60}, [&] {
            try {
                TSTCabReader().extractFiles(box / "p.cab", box / "dest", false);
            } catch (const ESTCabinet&) {
                return true;
            }
            return false;
        })) << what;
        EXPECT_TRUE(entriesBelow(box / "dest").empty()) << what;
        EXPECT_EQ(filesBelow(box.path()), std::vector<std::string>{"p.cab"}) << what;
    }
}

TEST_F(CabinetTest, cabinetsOfSeveralFoldersExtract) {
    testing::TcabSpec spec;
    spec.blocks = {"first folder"};
    spec.moreFolders = {{"second ", "folder"}};
    spec.files = {{"a", 5, 0, 0}, {"b", 7, 5, 0}, {"c", 7, 0, 1}, {"d", 6, 7, 1}};
    tmp.write("p.cab", testing::makeCabinet(spec));
    TSTCabReader().extractFiles(tmp / "p.cab", tmp / "dest", false);
    EXPECT_EQ(entriesBelow(tmp / "dest"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(tmp.read("dest/b") + tmp.read("dest/d"), " folderfolder");
}

// A FIFO named like a cabinet, or like the next volume of one, would block an open for ever.
TEST_F(CabinetTest, onlyRegularFilesAreOpened) {
    ASSERT_EQ(::mkfifo((tmp / "fifo.cab").c_str(), 0600), 0);
    TSTCabWriter w;
    packVolumes(w, 3, 3, 'a', "set/pack.cab", "");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(w.cabinetCount(), 2);
    fs::remove(w.cabinetPath(1));
    ASSERT_EQ(::mkfifo(w.cabinetPath(1).c_str(), 0600), 0);

    EXPECT_TRUE(testing::runsWithinLimits({2, size_t(1) << 30, 5}, [&] {
        if (isCabinet(tmp / "fifo.cab")) return false;
        try {
            TSTCabReader().extractFiles(tmp / "fifo.cab", tmp / "dest", false);
            return false;
        } catch (const ESTCabinet& e) {
            if (e.erfOper != 1) return false;
        }
        // The set ends where its next volume is no file.
        TSTCabReader().extractFiles(w.firstCabinetPath(), tmp / "set-dest", false);
        return filesBelow(tmp / "set-dest") == std::vector<std::string>{"f0", "f1"};
    }));
    EXPECT_TRUE(entriesBelow(tmp / "dest").empty());

    // A cabinet whose name comes to point to a FIFO once its directory has been checked still
    // unpacks what was checked, without waiting for a writer.
    tmp.write("one/a.txt", "alpha");
    TSTCabWriter one;
    ASSERT_TRUE(one.openCabinet(tmp / "one.cab"));
    one.addFile(tmp / "one/a.txt", "a.txt", false);
    one.closeCabinet(true);
    EXPECT_TRUE(testing::runsWithinLimits({2, size_t(1) << 30, 5}, [&] {
        TSTCabReader r;
        r.processMessages = [&] {
            if (fs::is_fifo(tmp / "one.cab")) return;
            fs::remove(tmp / "one.cab");
            ::mkfifo((tmp / "one.cab").c_str(), 0600);
        };
        r.extractFiles(tmp / "one.cab", tmp / "one-dest", true);
        return fs::is_fifo(tmp / "one.cab") && tmp.read("one-dest/a.txt") == "alpha";
    }));
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// Extracting over an existing read-only file replaces it; the file gets the stored time stamp and
// is read-only again when it was stored so.
TEST_F(CabinetTest, extractedFilesKeepTheirStampAndReplaceReadOnlyTargets) {
    tmp.write("src/kept.fc", "stored content");
    tmp.write("src/plain.fc", "plain");
    std::tm when{};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 8;
    when.tm_isdst = -1;
    const time_t stamp = ::mktime(&when);
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "src/kept.fc").c_str(), times, 0), 0);
    ::chmod((tmp / "src/kept.fc").c_str(), 0444);
    TSTCabWriter w;
    ASSERT_TRUE(w.openCabinet(tmp / "out/stamps.cab"));
    w.addFile(tmp / "src/kept.fc", "LibFocs\\kept.fc", false);
    w.addFile(tmp / "src/plain.fc", "LibFocs\\plain.fc", false);
    w.closeCabinet(true);

    ASSERT_EQ(readCabDirectory(w.firstCabinetPath()).files[0].attributes & 0x01, 0x01);
    tmp.write("back/LibFocs/kept.fc", "an older read-only copy");
    ::chmod((tmp / "back/LibFocs/kept.fc").c_str(), 0444);
    TSTCabReader r;
    r.extractFiles(w.firstCabinetPath(), tmp / "back", false);
    EXPECT_EQ(tmp.read("back/LibFocs/kept.fc"), "stored content");
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "back/LibFocs/kept.fc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, stamp);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat((tmp / "back/LibFocs/plain.fc").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);
    ::chmod((tmp / "src/kept.fc").c_str(), 0644);
    ::chmod((tmp / "back/LibFocs/kept.fc").c_str(), 0644);
}

// The library is opened at the first cabinet made. A library or an entry point that is missing
// fails that call with the loader's error and leaves nothing loaded, so that the next cabinet tries
// again; with the real library there it works.
TEST_F(CabinetTest, theCabinetLibraryLoadsOnFirstUseAndAFailedLoadIsTriedAgain) {
    tmp.write("src/a.fc", "doc");
    const auto write = [&](const std::string& name) {
        TSTCabWriter w;
        w.setId = 1;
        EXPECT_TRUE(w.openCabinet(tmp / name));
        w.addFile(tmp / "src/a.fc", "LibFocs\\a.fc", false);
        w.closeCabinet(true);
        return w.firstCabinetPath();
    };
    const std::string good = write("good.cab");
    const std::string realName = cabinetLib::libraryName;
    struct Case {
        const char* library;
        const char* error;  // a part of the error's text
    };
    const Case cases[] = {{"libtrevix-no-such-cabinet-library.so.0", "libtrevix-no-such-cabinet-library"},
                          {"libz.so.1", "gcab_cabinet_new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        cabinetLib::unloadCabinetLib();
        cabinetLib::libraryName = c.library;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                write("bad.cab");
                ADD_FAILURE() << "the writer made a cabinet without the library";
            } catch (const EOSError& e) {
                EXPECT_NE(e.message().find(c.error), std::string::npos) << e.message();
            }
            EXPECT_FALSE(cabinetLib::loaded());
            TSTCabReader r;
            EXPECT_THROW(r.extractFiles(good, tmp / "back", false), EOSError);
            EXPECT_FALSE(cabinetLib::loaded());
        }
    }
    cabinetLib::libraryName = realName;
    const std::string again = write("again.cab");
    EXPECT_TRUE(cabinetLib::loaded());
    TSTCabReader r;
    r.extractFiles(again, tmp / "back", false);
    EXPECT_EQ(tmp.read("back/LibFocs/a.fc"), "doc");
}

// The package kind comes from a header whose directory reads; anything else is of no kind.
TEST_F(CabinetTest, aPackageIsOfTheKindItsHeaderNames) {
    tmp.write("src/a.fc", "doc");
    TSTCabWriter w;
    w.setId = 1;
    ASSERT_TRUE(w.openCabinet(tmp / "goHome.cab"));
    w.addFile(tmp / "src/a.fc", "LibFocs\\a.fc", false);
    w.closeCabinet(true);
    std::string cut = tmp.read("goHome.cab");
    cut.resize(cut.size() - 10);
    tmp.write("cut.cab", cut);
    tmp.write("text.cab", "plain text, long enough to hold a cabinet header");
    EXPECT_TRUE(isPackageOfKind(tmp / "goHome.cab", 1));
    EXPECT_FALSE(isPackageOfKind(tmp / "goHome.cab", 0));
    EXPECT_FALSE(isPackageOfKind(tmp / "goHome.cab", 2));
    for (const char* name : {"cut.cab", "text.cab", "missing.cab"}) EXPECT_FALSE(isPackageOfKind(tmp / name, 1)) << name;
}

}  // namespace
}  // namespace trevix
