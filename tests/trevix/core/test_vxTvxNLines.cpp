#include "coreTestSupport.h"

#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxNLine.h"

namespace trevix::testing {

namespace {

std::string idOf(char c) { return std::string(36, c); }

class TwindowNLines : public TcoreHome {
protected:
    std::vector<std::string> opened;

    void writeLine(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        writeBytes(userDir() + "NLines/" + name, text);
    }
    // Steps the main window's N-line; the id opened, or "-" when none was.
    std::string step(int32_t by) {
        const size_t before = opened.size();
        vx->stepNLine(1, by, [&](TNLink& link) { opened.push_back(link.targetId()); });
        return opened.size() > before ? opened.back() : "-";
    }
    std::string lastBox() const { return frame.boxes.empty() ? "" : frame.boxes.back().text; }
};

}  // namespace

// Stepping enters sub-lines (backward at their last link), continues in the parent after them,
// stays at the first link at the start and starts again after the end; an empty sub-line opens
// nothing.
TEST_F(TwindowNLines, SteppingWalksIntoSubLinesAndWrapsAtTheEnd) {
    writeLine("main.nl", {idOf('A'), "::sub:sub", idOf('D'), "::sub:empty", idOf('E')});
    writeLine("sub.nl", {idOf('B'), idOf('C')});
    writeBytes(userDir() + "cfg/cfg.vx", int32Bytes(2) + stringRecord(0x7FFFFFDE, "main.nl") + int32Bytes(0x7FFFFFF8));
    startTvx();
    const struct {
        int32_t by;
        std::string opens;
        std::string box;
    } steps[] = {
        {1, idOf('A'), ""},  {-1, idOf('A'), "N-Line-Start reached"},
        {1, idOf('B'), ""},  {1, idOf('C'), ""},
        {1, idOf('D'), ""},  // back in the parent, after the sub-line's link
        {-1, idOf('C'), ""},  // backward into the sub-line: its last link
        {1, idOf('D'), ""},  {1, "-", ""},  // the empty sub-line
        {1, idOf('E'), ""},  {1, idOf('A'), "N-Line-End reached. Starting again."},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        frame.boxes.clear();
        EXPECT_EQ(step(steps[i].by), steps[i].opens);
        EXPECT_EQ(lastBox(), steps[i].box);
    }
}

// The root N-line and its position are kept over a restart, even from inside a sub-line; the
// help window always steps through "help.nl".
TEST_F(TwindowNLines, TheRootPositionSurvivesARestart) {
    writeLine("main.nl", {idOf('A'), "::sub:sub", idOf('D')});
    writeLine("sub.nl", {idOf('B'), idOf('C')});
    writeLine("help.nl", {idOf('H')});
    writeBytes(userDir() + "cfg/cfg.vx", int32Bytes(2) + stringRecord(0x7FFFFFDE, "main.nl") + int32Bytes(0x7FFFFFF8));
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.windowNLine(4)->fileName(), "help.nl");
    EXPECT_EQ(tvx.windowNLine(0), tvx.windowNLine(1));
    step(1);
    EXPECT_EQ(step(1), idOf('B'));
    EXPECT_EQ(tvx.windowNLine(1)->fileName(), "sub.nl");
    vx->stepNLine(4, 1, [&](TNLink& link) { opened.push_back(link.targetId()); });
    stopAndDestroy();

    Tvx& again = startTvx();
    EXPECT_EQ(again.windowNLine(1)->fileName(), "main.nl");
    EXPECT_EQ(again.windowNLine(1)->selectedIndex, 1);
    EXPECT_EQ(again.windowNLine(4)->selectedIndex, 0);
    EXPECT_EQ(again.windowNLine(2)->selectedIndex, -1);
    EXPECT_EQ(step(1), idOf('D'));
}

// "tempUnreadable.nl" holds each id once and goes with its last id.
TEST_F(TwindowNLines, TheUnreadableListKeepsEachIdOnce) {
    Tvx& tvx = startTvx();
    const std::string path = userDir() + "NLines/tempUnreadable.nl";
    tvx.addUnreadable(idOf('A'));
    tvx.addUnreadable(idOf('A'));
    tvx.addUnreadable(idOf('B'));
    EXPECT_EQ(tvx.unreadableCount(), 2);
    EXPECT_TRUE(tvx.isUnreadable(idOf('B')));
    tvx.removeUnreadable(idOf('A'));
    EXPECT_FALSE(tvx.isUnreadable(idOf('A')));
    EXPECT_TRUE(std::filesystem::exists(path));
    tvx.removeUnreadable(idOf('B'));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(tvx.unreadableCount(), 0);
    writeLine("tempRestored.nl", {idOf('R'), idOf('S')});
    EXPECT_EQ(tvx.restoredCount(), 2);
}

}  // namespace trevix::testing
