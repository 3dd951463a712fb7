// A saved doc drawn by the program in a process of its own beside rsvg-convert's picture of an
// SVG file: the part of the rendered doc that begins at the file's backdrop colour must look as
// rsvg-convert draws the file (the loose check).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programRun.h"
#include "svgRenderCheck.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix::testing {

// sideTolerance: how far the backdrop's extent may differ from the file's size, in pixels. The
// pictures are written under name (".program.png", and ".rsvg.png" on failure).
inline void expectProgramDrawsLikeRsvg(const std::string& docFile, const std::string& svgFile, Tcolor32 backdrop,
                                       const std::filesystem::path& workDir, const std::string& name,
                                       int32_t sideTolerance) {
    const std::string out = (workDir / "doc.png").string();
    std::string output;
    ASSERT_EQ(runProgram("--render " + docFile + " " + out, output), 0) << output;
    Tpicture rendered;
    ASSERT_TRUE(readPng(out, rendered));
    Tpicture reference;
    ASSERT_TRUE(renderSvgFile(svgFile, reference));
    for (Tcolor32& c : reference.pixels) c = blendOver(c, 0xFFFFFFFF);

    TRect box;
    const Tpicture drawn = cropAtBackdrop(rendered, backdrop, reference.width, reference.height, box);
    ASSERT_GE(box.Right, box.Left) << "no picture drawn";
    EXPECT_NEAR(box.Right - box.Left + 1, reference.width, sideTolerance);
    EXPECT_NEAR(box.Bottom - box.Top + 1, reference.height, sideTolerance);
    writePng(name + ".program.png", drawn);
    EXPECT_LT(shareOfBlocksDiffering(reference, drawn, TRect{0, 0, drawn.width, drawn.height}, 48), 0.03);
    if (::testing::Test::HasFailure()) {
        writePng(name + ".rendered.png", rendered);
        writePng(name + ".rsvg.png", reference);
    }
}

}  // namespace trevix::testing
