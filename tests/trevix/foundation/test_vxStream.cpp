#include "trevix/foundation/vxStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxFile.h"

using namespace trevix;
using trevix::testing::TempFolder;

namespace {

std::string content(TStream& s) {
    std::string r(static_cast<size_t>(s.size()), '\0');
    s.setPosition(0);
    s.read(r.data(), static_cast<int64_t>(r.size()));
    return r;
}

}  // namespace

TEST(TMemoryStream, GapsReadAsZerosAndSizeKeepsPosition) {
    TMemoryStream m;
    m.seek(3, TSeekOrigin::soBeginning);
    m.write("x", 1);
    EXPECT_EQ(content(m), std::string("\0\0\0x", 4));

    m.setPosition(4);
    m.setSize(2);
    EXPECT_EQ(m.position(), 2);
    m.setPosition(1);
    m.setSize(10);
    EXPECT_EQ(m.position(), 1);

    // Before the start nothing moves.
    m.seek(-5, TSeekOrigin::soBeginning);
    char c = 'q';
    EXPECT_EQ(m.read(&c, 1), 0);
    EXPECT_EQ(m.write(&c, 1), 0);
    EXPECT_EQ(m.size(), 10);

    char buf[4];
    m.setPosition(8);
    EXPECT_THROW(m.readBuffer(buf, 4), EReadError);
}

TEST(TMemoryStream, CopyAndLoad) {
    TMemoryStream a, b;
    a.write("hello", 5);
    b.copyFrom(a, 0);  // the whole source from its start
    EXPECT_EQ(content(b), "hello");
    a.setPosition(1);
    TMemoryStream c;
    c.copyFrom(a, 3);
    EXPECT_EQ(content(c), "ell");
    EXPECT_THROW(c.copyFrom(a, 5), EReadError);
    TMemoryStream d;
    d.loadFromStream(a);
    EXPECT_EQ(d.position(), 0);
    EXPECT_EQ(content(d), "hello");
}

TEST(TFileStream, CreateOpenAndTruncate) {
    TempFolder dir;
    const std::string name = dir / "a.bin";
    {
        TFileStream f(name, fmCreate);
        f.write("abcdef", 6);
        EXPECT_EQ(f.fileName(), name);
    }
    {
        // A typed stream over a file ends the file where it stopped writing.
        TvxFile f(new TFileStream(name, fmOpenReadWrite | fmShareExclusive));
        f.writeChars("XY");
        f.truncate();
    }
    {
        TFileStream r(name, fmOpenRead | fmShareDenyWrite);
        EXPECT_EQ(content(r), "XY");
    }

    TFileStream again(name, fmCreate);  // create empties an existing file
    EXPECT_EQ(again.size(), 0);
}

TEST(TFileStream, Failures) {
    TempFolder dir;
    const std::string missing = dir / "none.bin";
    try {
        TFileStream f(missing, fmOpenRead);
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.errorCode, ENOENT);
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + missing + "\": " + std::strerror(ENOENT));
    }
    try {
        TFileStream f(dir / "no/such/dir.bin", fmCreate);
        ADD_FAILURE();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Unable to create file \"", 0), 0u);
    }
}

TEST(TFileStream, SharingModes) {
    TempFolder dir;
    const std::string name = dir / "s.bin";
    { TFileStream f(name, fmCreate); }
    int err = 0;
    {
        TFileStream reader1(name, fmOpenRead | fmShareDenyWrite);
        TFileStream reader2(name, fmOpenRead | fmShareDenyWrite);  // readers share
        EXPECT_EQ(TFileStream::openFileHandle(name, fmOpenReadWrite | fmShareExclusive, err), -1);
        EXPECT_EQ(err, EWOULDBLOCK);
    }
    {
        TFileStream writer(name, fmOpenWrite | fmShareExclusive);
        EXPECT_EQ(TFileStream::openFileHandle(name, fmOpenRead | fmShareDenyWrite, err), -1);
        EXPECT_EQ(err, EWOULDBLOCK);
        EXPECT_EQ(TFileStream::openFileHandle(name, fmCreate, err), -1);
        const int fd = TFileStream::openFileHandle(name, fmOpenRead | fmShareDenyNone, err);
        EXPECT_GE(fd, 0);
        close(fd);
    }
    const int fd = TFileStream::openFileHandle(name, fmOpenReadWrite | fmShareExclusive, err);
    EXPECT_GE(fd, 0);  // closing released the locks
    close(fd);
}
