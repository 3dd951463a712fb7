// Gzip copies of files and their result codes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxGzip.h"

namespace trevix {
namespace {

TEST(Gzip, CopiesRoundTripAndTellWhichSideFailed) {
    testing::TempFolder dir;
    // Empty, small and larger than one chunk.
    std::string big;
    for (int i = 0; i < 40000; ++i) big += char('a' + i * 7 % 26);
    for (const std::string& bytes : {std::string(), std::string("pixel data\n"), big}) {
        dir.write("p.bmp", bytes);
        ASSERT_EQ(gzipFile(dir / "p.bmp"), 0);
        EXPECT_EQ(dir.read("p.bmp"), bytes);  // the source stays
        const std::string gz = dir.read("p.bmp.gz");
        ASSERT_GE(gz.size(), 18u);
        EXPECT_EQ(gz.substr(0, 2), "\x1F\x8B");
        dir.write("back.bmp", "old content that is longer than some of the sources");
        ASSERT_EQ(decompressFile(dir / "p.bmp.gz", dir / "back.bmp"), 0);
        EXPECT_EQ(dir.read("back.bmp"), bytes);
    }

    // 1: the source cannot be opened (or holds no gzip data); 2: the target cannot be written.
    dir.write("plain.txt", "not compressed");
    const struct {
        int32_t (*run)(const std::string&, const std::string&);
        std::string source, target;
        int32_t code;
    } cases[] = {{compressFile, dir / "missing", dir / "x.gz", 1},
                 {decompressFile, dir / "missing.gz", dir / "x", 1},
                 {compressFile, dir / "p.bmp", dir / "no/such/folder/x.gz", 2},
                 {decompressFile, dir / "p.bmp.gz", dir / "no/such/folder/x", 2}};
    for (const auto& c : cases) EXPECT_EQ(c.run(c.source, c.target), c.code) << c.source << " " << c.target;
}

}  // namespace
}  // namespace trevix
