// Shared fixtures of the core tests: a temporary home with its own XDG folders, and an
// application frame that records instead of showing.
#pragma once

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxLongAction.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/quantities/vxQSymbols.h"

#include <deque>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace trevix::testing {

// Thrown by the recorder where the program would end the process.
struct THalt {
    int code;
};

struct TmsgRecord {
    std::string text;
    std::string caption;
    int flags;
};

class TtestFrame : public TvxAppFrame {
public:
    std::string progDir;
    bool minimised = false;
    bool throwInPython = false;
    bool throwInClose = false;
    int answer = 1;
    double pixelsPerInch = 96.0;
    int32_t screenPixels = 0;
    std::vector<std::string> events;
    std::vector<TmsgRecord> boxes;

    std::string programDir() const override { return progDir; }
    void configureApplication() override { events.push_back("configure"); }
    bool startedMinimisedInactive() const override { return minimised; }
    void showSplash() override { events.push_back("splash"); }
    void freeSplash() override { events.push_back("freeSplash"); }
    void loadCharNames(const std::string&) override { events.push_back("charNames"); }
    void setApplicationTitle(const std::string& title) override { events.push_back("title " + title); }
    void createMainWindow() override { events.push_back("mainWindow"); }
    void runMessageLoop() override { events.push_back(vx && vx->running && !vx->starting ? "loop running" : "loop"); }
    void terminateApplication() override { events.push_back("terminate"); }
    void freeReleasedWindows() override {
        events.push_back(vx ? "free released windows before the end" : "free released windows");
    }
    [[noreturn]] void haltProcess(int exitCode) override {
        events.push_back("halt " + std::to_string(exitCode));
        throw THalt{exitCode};
    }
    void closeSecondaryWindows() override {
        if (throwInClose) throw std::runtime_error("window refuses to close");
    }
    void pythonShutdown() override {
        if (throwInPython) throw std::runtime_error("interpreter failed");
        TvxAppFrame::pythonShutdown();
    }
    double screenPixelsPerInch() const override { return pixelsPerInch; }
    int32_t screenWidth() const override { return screenPixels; }
    // The main window: started maximised, the placements put on it and the one it answers.
    bool maximised = false;
    std::vector<TformPlacement> placements;
    TformPlacement mainPlace{};
    bool startedMaximised() const override { return maximised; }
    TformPlacement mainWindowPlacement() const override { return mainPlace; }
    void setMainWindowPlacement(const TformPlacement& place) override { placements.push_back(place); }
    void minimiseMainWindow() override { events.push_back("minimise main"); }
    void setHintTiming(int32_t delayMs, int32_t hideMs) override {
        events.push_back("hints " + std::to_string(delayMs) + " " + std::to_string(hideMs));
    }
    std::vector<std::vector<std::string>> textViews;
    void showTextViewer(const std::vector<std::string>& lines, const TtextViewParams&) override {
        textViews.push_back(lines);
    }
    std::vector<int32_t> cursors;  // the numbers of the standard cursors set, in order
    std::string fileToOpen;  // the answer of the open-file dialog
    std::vector<std::pair<int32_t, TcursorShape>> cursorShapes;  // the same with their shapes
    bool setStandardCursor(int32_t number, TcursorShape shape) override {
        cursors.push_back(number);
        cursorShapes.emplace_back(number, shape);
        return true;
    }
    std::string chooseFileToOpen(const std::string&) override { return fileToOpen; }
    std::vector<std::string> openFolders;  // the folders the open-file dialog started in
    std::string chooseFileToOpenIn(const std::string& filter, const std::string& folder) override {
        openFolders.push_back(folder);
        return chooseFileToOpen(filter);
    }
    // The answer of the texture dialog (nothing: cancelled), and what runs while it shows.
    std::optional<std::string> textureChoice;
    std::function<void()> whileTextureDialogShows;
    std::optional<std::string> pickTexture() override {
        if (whileTextureDialogShows) whileTextureDialogShows();
        return textureChoice;
    }
    bool installed = false;  // the program runs from its installed location
    bool isInstalled() const override { return installed; }
    // Answers given in turn before answer is given (empty: answer for every box).
    std::deque<int> answers;
    int msgBox(const std::string& text, const std::string& caption, int flags) override {
        boxes.push_back({text, caption, flags});
        if (answers.empty()) return answer;
        const int next = answers.front();
        answers.pop_front();
        return next;
    }
    // Questions with options: the question is recorded, optionAnswer is given (the preselected
    // option while it is negative).
    std::vector<std::string> questions;
    int32_t optionAnswer = -1;
    int32_t chooseOption(const std::string& question, const std::vector<std::string>&, int32_t preselected) override {
        questions.push_back(question);
        return optionAnswer >= 0 ? optionAnswer : preselected;
    }
    // The progress dialog of long operations; the window-less one while unset.
    std::function<std::unique_ptr<TvxLongActionDlg>()> longActionDlg;
    std::unique_ptr<TvxLongActionDlg> createLongActionDlg() override {
        return longActionDlg ? longActionDlg() : TvxAppFrame::createLongActionDlg();
    }
};

// A temporary home: XDG data, runtime and temp folders and a program folder of its own.
class TcoreHome : public ::testing::Test {
protected:
    std::filesystem::path root;
    TtestFrame frame;

    // The variables a home sets, with the values they had before, put back when the test ends so
    // that later tests of the same process find the folders they expect.
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;

    void setEnv(const char* name, const std::string& value) {
        const char* old = ::getenv(name);
        savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    void SetUp() override {
        char pattern[] = "/tmp/trevix-core-XXXXXX";
        root = ::mkdtemp(pattern);
        for (const char* sub : {"data", "tmp", "home", "run", "prog/bin"})
            std::filesystem::create_directories(root / sub);
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        setEnv("XDG_DATA_HOME", (root / "data").string());
        setEnv("TMPDIR", (root / "tmp").string());
        setEnv("HOME", (root / "home").string());
        setEnv("XDG_RUNTIME_DIR", (root / "run").string());
        // No system bus: the program runs without power handling and says so in its log.
        setEnv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (root / "run/no-bus").string());
        frame.progDir = (root / "prog/bin").string() + "/";
    }

    void TearDown() override {
        delete vx;
        vx = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        savedEnv.clear();
    }

    std::string dataDir() const { return (root / "data").string() + "/"; }
    std::string userDir() const { return dataDir() + "Trevix3-users/user1/"; }
    std::string sharedDir() const { return dataDir() + "Trevix3-sData/"; }

    // Creates the system object and starts it as the program does.
    Tvx& startTvx() {
        vx = new Tvx(frame);
        vx->starting = true;
        EXPECT_TRUE(vx->start());
        vx->starting = false;
        vx->running = true;
        return *vx;
    }

    void stopAndDestroy() {
        vx->stop();
        delete vx;
        vx = nullptr;
    }
};

// A home whose tests change the program-wide state that the system object's sections set: the
// installed fonts and font names, the UI colours and the quantity settings go back to their
// start-up values afterwards.
class TcoreSectionsHome : public TcoreHome {
protected:
    void TearDown() override {
        TcoreHome::TearDown();
        installedFonts.reset();
        defaultFontName = "Arial";
        unicodeFontName = "Arial";
        monoFontName.clear();
        initUiColors();
        setMarkColors(20);
        initQuantityModule();
    }
};

// The first line of a log written without a system bus.
inline const std::string powerOffLogLine = "Power: power handling is off: no system bus\r\n";

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string int32Bytes(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

inline std::string cfgRecord(int32_t key, const std::string& payload) {
    return int32Bytes(key) + int32Bytes(static_cast<int32_t>(payload.size())) + payload;
}

inline std::string wordBytes(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// The money preferences as stored: home currency, symbol flag, then the currencies of "$", "£"
// and "¥".
inline std::string moneyRecord(uint16_t home, bool bySign, uint16_t dollar, uint16_t pound, uint16_t yen) {
    return cfgRecord(0x7FFFFFA2,
                     wordBytes(home) + std::string(1, bySign ? '\1' : '\0') + wordBytes(3) + wordBytes(36) +
                         wordBytes(dollar) + wordBytes(163) + wordBytes(pound) + wordBytes(165) + wordBytes(yen));
}

inline std::string doubleBytes(double v) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

inline std::string stringRecord(int32_t key, const std::string& text) {
    return cfgRecord(key, int32Bytes(int32_t(text.size())) + text);
}

// The payload of a key in a settings store; empty when the key is missing.
inline std::string storedPayload(const std::string& path, int32_t key) {
    TcfgFile cfg(path);
    int32_t length = 0;
    std::string payload;
    if (cfg.findKey(key, length)) {
        payload.resize(static_cast<size_t>(length));
        cfg.getBuffer(key, payload.data(), length);
    }
    cfg.close();
    return payload;
}

// The display and snap settings as Stop writes their defaults.
inline std::string defaultDisplayRecords() {
    const auto byte = [](int32_t key, char b) { return cfgRecord(key, std::string(1, b)); };
    return byte(0x7FFFFFEB, 0) + byte(0x7FFFFFEF, 0) + byte(0x7FFFFF99, 0) + byte(0x7FFFFFB9, 0) + byte(0x7FFFFFB8, 0) +
        byte(0x7FFFFFB7, 3) + byte(0x7FFFFFB6, 0) + byte(0x7FFFFF91, 0) + byte(0x7FFFFF92, 0) + byte(0x7FFFFF90, 0) +
        byte(0x7FFFFFB5, 0) + byte(0x7FFFFFB3, 1) + byte(0x7FFFFFB4, 0) + cfgRecord(0x7FFFFFB2, doubleBytes(1500));
}

// The settings of the library section that are written always: the print digits switch, the
// equation editor, the equations of exported RTF, the image-leaf editors and the two folders.
inline std::string defaultLibraryRecords() {
    return cfgRecord(0x7FFFFF9F, "\x01") + cfgRecord(0x7FFFFF98, "\x01") + cfgRecord(0x7FFFFF95, "\x01") +
        stringRecord(0x7FFFFFE1, "") + stringRecord(0x7FFFFFE0, "") + stringRecord(0x7FFFFF94, "") +
        stringRecord(0x7FFFFFEC, "") + stringRecord(0x7FFFFFDF, "");
}

// The settings of the view section that are written always: the rich-text editors' font, the
// tree-subframes, the two link mouse areas, the help buttons, the default view configuration's
// zoom and byte and the last zoom of a view.
inline std::string defaultViewRecords() {
    return stringRecord(0x7FFFFFC7, "Arial") + cfgRecord(0x7FFFFFAE, doubleBytes(1.0)) +
        cfgRecord(0x7FFFFFAF, int32Bytes(17)) + cfgRecord(0x7FFFFFE9, std::string(1, '\0')) +
        cfgRecord(0x7FFFFFBA, "\x02") + cfgRecord(0x7FFFFFAA, "\x02") + cfgRecord(0x7FFFFFE8, "\x01") +
        cfgRecord(0x7FFFFFF5, doubleBytes(0.92)) + cfgRecord(0x7FFFFFF4, std::string(1, '\0')) +
        cfgRecord(0x7FFFFFB0, doubleBytes(0.0));
}

// What the section stops write after the integration type when the store held none of their
// settings: the library's settings; the decimal separator and the money preferences; the display
// and snap settings; the view settings; the main window's (empty) placement; the preferred
// font ("Arial", 10 pt, black, not bold, light colour white) and the
// formula size; the three palette folders, the colour-window placement, the two toolbar colours,
// the highlighting darkness and the note-symbol colour.
inline std::string defaultSectionRecords() {
    const std::string palette = "16 Standard Colors\\";
    return defaultLibraryRecords() + cfgRecord(0x7FFFFFA1, std::string(1, '\0')) + moneyRecord(16, true, 10, 17, 51) +
        defaultDisplayRecords() + defaultViewRecords() + cfgRecord(0x7FFFFF9E, std::string(18, '\0')) +
        stringRecord(0x7FFFFFF3, "Arial") + cfgRecord(0x7FFFFFF2, int32Bytes(10)) +
        cfgRecord(0x7FFFFFF1, int32Bytes(static_cast<int32_t>(0xFF000000))) +
        cfgRecord(0x7FFFFFF0, std::string(1, '\0')) + cfgRecord(0x7FFFFFEA, int32Bytes(-1)) +
        cfgRecord(0x7FFFFFE7, doubleBytes(12)) + stringRecord(0x7FFFFFE4, palette) + stringRecord(0x7FFFFFE3, palette) +
        stringRecord(0x7FFFFFE2, palette) + cfgRecord(0x7FFFFF9D, std::string(18, '\0')) +
        cfgRecord(0x7FFFFFA9, int32Bytes(static_cast<int32_t>(0xFFE9EDF1))) +
        cfgRecord(0x7FFFFFA8, int32Bytes(static_cast<int32_t>(0xFFE4ECF9))) + cfgRecord(0x7FFFFFA7, int32Bytes(20)) +
        cfgRecord(0x7FFFFFA4, int32Bytes(static_cast<int32_t>(0xFF949494)));
}

}  // namespace trevix::testing
