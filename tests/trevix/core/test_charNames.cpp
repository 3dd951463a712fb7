#include "trevix/core/charNames.h"

#include "coreTestSupport.h"
#include "trevix/canvas/vxicu.h"

namespace trevix::testing {

class TcharNames : public TcoreHome {
protected:
    void TearDown() override {
        freeCharNames();
        TcoreHome::TearDown();
    }
    std::string namesFile(const std::string& text) {
        const std::filesystem::path p = root / "prog/bin/ucCharNames.txt";
        writeBytes(p, text);
        return p.string();
    }
};

TEST_F(TcharNames, LinesOfFourAndFiveDigits) {
    loadCharNamesFile(
        namesFile("0041 LATIN CAPITAL LETTER A\r\n"
                  "03A9\tGREEK CAPITAL LETTER OMEGA\n"
                  "2329 LEFT-POINTING ANGLE BRACKET\n"
                  "1D434 MATHEMATICAL ITALIC CAPITAL A\n"
                  "0042\n"  // too short: passed over
                  "20000 BEYOND THE TABLE\n"
                  "ZZZZ ENDS THE READING\n"
                  "0043 NEVER READ\n"));
    EXPECT_EQ(ucCharName(0x41), "Latin Capital Letter A");
    EXPECT_EQ(ucCharName(0x3A9), "Greek Capital Letter Omega");
    EXPECT_EQ(ucCharName(0x2329), "Left-Pointing Angle Bracket");
    EXPECT_EQ(ucCharName(0x1D434), "Mathematical Italic Capital A");
    EXPECT_EQ(ucCharNameUtf16(0xDC34D835), "Mathematical Italic Capital A");  // the surrogate pair
    EXPECT_EQ(ucCharName(0x20000), "");
    EXPECT_EQ(ucCharName(0x43), ucCharName(0x44));  // not from the file: both from ICU, or both empty
}

TEST_F(TcharNames, NoFileNoNames) {
    loadCharNamesFile((root / "missing.txt").string());
    EXPECT_EQ(ucCharName(0x41), "");
}

// The start-up locates ICU and reads the names file from the program folder; ICU names the
// characters the file leaves out.
TEST_F(TcharNames, StartUpLoadsTheFileFromTheProgramFolder) {
    namesFile("0041 FIRST LETTER\n");
    frame.TvxAppFrame::loadCharNames(frame.progDir);
    EXPECT_EQ(ucCharName(0x41), "First Letter");
    std::string icuName;
    unicodeCharNameDefault(0x42, icuName);
    if (!icuName.empty()) {
        EXPECT_EQ(ucCharName(0x42), "Latin Capital Letter B");
    }
}

}  // namespace trevix::testing
