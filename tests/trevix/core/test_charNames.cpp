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

// Without a names file of its own the start-up reads the system's Unicode database
// ("unicode-data"): "code;NAME;category;...". Names in angle brackets are ICU's to give; the
// program's own file, when there is one, wins; with neither there are no names, as before.
TEST_F(TcharNames, WithoutItsOwnFileTheStartUpReadsTheUnicodeDatabase) {
    const std::filesystem::path data = root / "share/unicode/UnicodeData.txt";
    writeBytes(data,
               "0000;<control>;Cc;0;BN;;;;;N;NULL;;;;\n"
               "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\n"
               "221A;SQUARE ROOT;Sm;0;ON;;;;;Y;;;;;\n"
               "4E00;<CJK Ideograph, First>;Lo;0;L;;;;;N;;;;;\n"
               "1D434;MATHEMATICAL ITALIC CAPITAL A;Lu;0;L;<font> 0041;;;;N;;;;;\n"
               "E0001;LANGUAGE TAG;Cf;0;BN;;;;;N;;;;;\n"
               "2329;LEFT-POINTING ANGLE BRACKET;Ps;0;ON;3008;;;;Y;BRA;;;;\n");
    loadCharNames(frame.progDir, (root / "missing.txt").string());
    EXPECT_EQ(ucCharName(0x221A), "");
    loadCharNames(frame.progDir, data.string());
    EXPECT_EQ(ucCharName(0x221A), "Square Root");
    EXPECT_EQ(ucCharName(0x41), "Latin Capital Letter A");
    EXPECT_EQ(ucCharName(0x1D434), "Mathematical Italic Capital A");
    EXPECT_EQ(ucCharName(0x2329), "Left-Pointing Angle Bracket");
    std::string icuName;
    unicodeCharNameDefault(0x4E00, icuName);
    EXPECT_EQ(ucCharName(0x4E00).empty(), icuName.empty());
    EXPECT_EQ(ucCharName(0x4E00).find('<'), std::string::npos);
    namesFile("221A OWN NAME\n");
    loadCharNames(frame.progDir, data.string());
    EXPECT_EQ(ucCharName(0x221A), "Own Name");

    // The database the program's packages install.
    std::filesystem::remove(root / "prog/bin/ucCharNames.txt");
    frame.TvxAppFrame::loadCharNames(frame.progDir);
    EXPECT_EQ(ucCharName(0x221A), "Square Root");
}

}  // namespace trevix::testing
