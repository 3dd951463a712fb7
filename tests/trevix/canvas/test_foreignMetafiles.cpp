// Metafiles written by other drawing programs, played at 400 × 300 and compared with the picture
// each program renders of the same drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dibCanvas.h"
#include "goldenPng.h"
#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {
namespace {

std::string fixture(const std::string& name) {
    return std::string(TREVIX_FIXTURES) + "/metafiles-from-other-programs/" + name;
}

// How far a picture lies from the reference: the mean difference of the colour channels and the
// share of pixels with a channel off by more than 64 of 255.
struct Tdistance {
    double mean = 0;
    double farShare = 0;
};

Tdistance distance(const testing::Tpicture& a, const testing::Tpicture& b) {
    Tdistance d;
    if (a.width != b.width || a.height != b.height) return {255, 1};
    uint64_t sum = 0, far = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int k = std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255));
            sum += uint64_t(k);
            worst = std::max(worst, k);
        }
        if (worst > 64) ++far;
    }
    d.mean = double(sum) / (3.0 * double(a.pixels.size()));
    d.farShare = double(far) / double(a.pixels.size());
    return d;
}

TMetafile loaded(const std::string& name) {
    std::ifstream in(fixture(name), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    TMemoryStream s;
    s.writeBuffer(bytes.data(), int64_t(bytes.size()));
    s.setPosition(0);
    TMetafile mf;
    mf.loadFromStream(s);
    return mf;
}

// The whole picture played on a device context of 400 × 300 pixels.
testing::Tpicture played(const TMetafile& mf) {
    testing::Tpicture p{400, 300, std::vector<Tcolor32>(400 * 300, 0xFFFFFFFF)};
    TdibPixels dib{p.pixels.data(), 400, 300, 400, TRect{0, 0, 399, 299}};
    TdibDeviceContext dc(dib);
    mf.draw(dc, TRect{0, 0, 400, 300});
    return p;
}

// The picture drawn by the canvas, which redraws the simple records itself.
testing::Tpicture enumerated(const TMetafile& mf) {
    testing::TdibCanvas c(400, 300);
    c.dib.drawMetafile(const_cast<TMetafile&>(mf), TcoRect{0, 300, 400, 0, true}, true);
    return c.picture();
}

struct Tcase {
    const char* file;
    const char* picture;
    double mean;
    double farShare;
};

class ForeignMetafile : public ::testing::TestWithParam<Tcase> {};

TEST_P(ForeignMetafile, PlaysCloseToItsProgramsPicture) {
    const Tcase& c = GetParam();
    testing::Tpicture expect;
    ASSERT_TRUE(testing::readPng(fixture(c.picture), expect));
    const TMetafile mf = loaded(c.file);
    for (bool enumerate : {false, true}) {
        const testing::Tpicture got = enumerate ? enumerated(mf) : played(mf);
        const Tdistance d = distance(got, expect);
        std::printf("%s %s: mean %.2f, far %.2f %%\n", c.file, enumerate ? "canvas" : "whole", d.mean,
                    100 * d.farShare);
        if (std::getenv("TREVIX_KEEP_PLAYED"))
            testing::writePng(std::string("/tmp/i16/") + c.file + (enumerate ? ".canvas" : "") + ".png", got);
        // Opaque where the page was opaque, also where edges were blended.
        for (Tcolor32 p : got.pixels) ASSERT_EQ(p >> 24, 255u);
        EXPECT_LE(d.mean, c.mean) << (enumerate ? "canvas" : "whole");
        EXPECT_LE(d.farShare, c.farShare) << (enumerate ? "canvas" : "whole");
    }
}

// The limits hold the distance each file plays at, whole and through the canvas, with a little
// room for text smoothing. What they allow beside that is in the files themselves: the frames
// of the first program's files are a little larger than the drawings their pictures show (the
// drawing plays up to a pixel smaller across, two pixels down), every edge of those pictures
// lies half a pixel off where the device puts its pixel centres, gradients.emf holds only the
// outline and solid fills of its radial and elliptic gradients, and the translucent rectangles
// are opaque in the files (draw-2.emf keeps the translucency in EMF+ records only).
INSTANTIATE_TEST_SUITE_P(Fixtures, ForeignMetafile,
                         ::testing::Values(Tcase{"shapes.emf", "shapes.png", 10.5, 0.08},
                                           Tcase{"shapes.wmf", "shapes.png", 10.5, 0.08},
                                           Tcase{"beziers.emf", "beziers.png", 5.0, 0.04},
                                           Tcase{"gradients.emf", "gradients.png", 42.5, 0.305},
                                           Tcase{"clip.emf", "clip.png", 6.0, 0.05},
                                           Tcase{"draw-2.emf", "draw-2.png", 9.5, 0.075}));

}  // namespace
}  // namespace trevix
