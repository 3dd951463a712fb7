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

// sideTolerance: how far the backdrop's extent may differ from the file's size, in pixels. A file
// whose page is larger than its backdrop (an exported doc with its margins) is compared from
// where its backdrop begins, at the size of the program's backdrop. The pictures are written
// under name (".program.png", and ".rsvg.png" on failure).
inline void expectProgramDrawsLikeRsvg(const std::string& docFile, const std::string& svgFile, Tcolor32 backdrop,
                                       const std::filesystem::path& workDir, const std::string& name,
                                       int32_t sideTolerance, bool backdropOfFile = false) {
    const std::string out = (workDir / "doc.png").string();
    std::string output;
    ASSERT_EQ(runProgram("--render " + docFile + " " + out, output), 0) << output;
    Tpicture rendered;
    ASSERT_TRUE(readPng(out, rendered));
    Tpicture reference;
    ASSERT_TRUE(renderSvgFile(svgFile, reference));
    for (Tcolor32& c : reference.pixels) c = blendOver(c, 0xFFFFFFFF);
    if (backdropOfFile) {
        TRect own, file;
        (void)cropAtBackdrop(rendered, backdrop, 1, 1, own);
        ASSERT_GE(own.Right, own.Left) << "no picture drawn";
        reference = cropAtBackdrop(reference, backdrop, own.Right - own.Left + 1, own.Bottom - own.Top + 1, file);
        ASSERT_GE(file.Right, file.Left) << "no backdrop in the file's picture";
        EXPECT_NEAR(file.Right - file.Left, own.Right - own.Left, sideTolerance);
        EXPECT_NEAR(file.Bottom - file.Top, own.Bottom - own.Top, sideTolerance);
    }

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
