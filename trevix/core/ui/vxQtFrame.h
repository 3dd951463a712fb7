// The application frame over Qt Widgets: the application object, splash and main window, the
// message loop and the message boxes.
#pragma once

#include "trevix/core/ui/vxQtCursors.h"
#include "trevix/core/vxAppFrame.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QApplication;
class QMessageBox;
class QWidget;

namespace trevix {

class TvxSplashForm;

// Makes the progress dialog with windows; the UI kit installs its dialog at start-up. Without one
// the frame gives the window-less dialog.
using TlongActionDlgFactory = std::unique_ptr<TvxLongActionDlg> (*)();
extern TlongActionDlgFactory longActionDlgFactory;

// Makes the program's main window; the views install it at start-up, so that the frame needs
// nothing above it. Without one the frame shows an empty window.
using TmainWindowFactory = std::function<std::unique_ptr<QWidget>()>;
TmainWindowFactory& mainWindowFactory();
// Opens the text viewer with the lines; the dialogs install it.
using TtextViewerMaker = std::function<void(const std::vector<std::string>& lines, const TtextViewParams& params)>;
TtextViewerMaker& textViewerMaker();
// The doc views of every window post the items that the timer's actions collected for a repaint
// to themselves; the views install it at start-up. Called on the timer thread after each pass.
using TpendingViewPoster = std::function<void()>;
TpendingViewPoster& pendingViewPoster();
// At the end the showing windows of slots 2 to 4 close, and the floating help window closes and
// is freed; the views install it at start-up.
using TsecondaryWindowCloser = std::function<void()>;
TsecondaryWindowCloser& secondaryWindowCloser();
// Widens a message box so that the window manager can show its title whole beside the title
// bar's icon and buttons (a two-button question is narrower than "Confirm — Trevix").
void keepTitleWhole(QMessageBox& box);
// Sets a message box up from its text, caption and style word (button set in the low bits: 0 OK,
// 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; icon in bits 4 to 6: 1 error, 2 question, 3 warning,
// 4 information), wide enough for its title.
void setUpMessageBox(QMessageBox& box, const std::string& text, const std::string& caption, int flags);
// The button a message box ended with, as the program counts it: 1 OK, 2 Cancel, 6 Yes, 7 No; 0
// when it was closed without one.
int messageBoxAnswer(int button);
// Asks the user to pick one of the options (the paste-format choice); the dialogs install it.
// Without one the frame asks with a message box.
using ToptionChooser = std::function<int32_t(const std::string& question, const std::vector<std::string>& options,
                                             int32_t preselected)>;
ToptionChooser& optionChooser();
// Shows the texture dialog modally over the active window: the name of the texture chosen with OK,
// an empty name for "No texture", nothing on Cancel. The dialogs install it.
using TtexturePicker = std::function<std::optional<std::string>()>;
TtexturePicker& texturePicker();

class TvxQtAppFrame : public TvxAppFrame {
public:
    TvxQtAppFrame(int& argc, char** argv);
    ~TvxQtAppFrame() override;

    void configureApplication() override;
    void showSplash() override;
    void freeSplash() override;
    void setApplicationTitle(const std::string& title) override;
    // Started with "-iconic".
    bool startedMinimisedInactive() const override { return startIconic_; }
    void createMainWindow() override;
    void runMessageLoop() override;
    void freeReleasedWindows() override;
    void terminateApplication() override;
    [[noreturn]] void haltProcess(int exitCode) override;
    int msgBox(const std::string& text, const std::string& caption, int flags) override;
    double screenPixelsPerInch() const override;
    int32_t screenWidth() const override;
    bool setStandardCursor(int32_t number, TcursorShape shape) override;
    bool loadCursorFile(int32_t number, const std::string& path, int32_t hotX, int32_t hotY) override;
    std::string chooseFileToOpen(const std::string& filter) override;
    std::string chooseFileToOpenIn(const std::string& filter, const std::string& folder) override;
    uint32_t buttonFaceColor() const override;
    // Through the installed texture picker.
    std::optional<std::string> pickTexture() override;

    const TvxQtCursors& cursors() const { return cursors_; }
    int32_t chooseOption(const std::string& question, const std::vector<std::string>& options,
                         int32_t preselected) override;
    // The desktop clipboard of Qt.
    std::unique_ptr<TdesktopClipboard> createDesktopClipboard() override;
    // The login manager of the system bus; nullptr without one.
    std::unique_ptr<TpowerManager> createPowerManager() override;
    // The program's printer.
    std::unique_ptr<TprintDevice> createPrintDevice() override;
    // The installed dialog; the window-less one while the program's own tests run.
    std::unique_ptr<TvxLongActionDlg> createLongActionDlg() override;
    // Queued on the application object's event loop.
    void postToGuiThread(std::function<void()> task) override;
    // Through the views' poster.
    void postPendingViewNotifications() override;
    // Through the views' closer.
    void closeSecondaryWindows() override;

    // The placement of the main window, and its hints.
    TformPlacement mainWindowPlacement() const override;
    void setMainWindowPlacement(const TformPlacement& place) override;
    void minimiseMainWindow() override;
    void bringToFrontOnKnock(int socket, std::function<bool()> take) override;
    void setHintTiming(int32_t delayMs, int32_t hideMs) override;
    void showTextViewer(const std::vector<std::string>& lines, const TtextViewParams& params) override;

    QWidget* mainWindow() const { return view_.get(); }

private:
    int& argc_;
    char** argv_;
    bool startIconic_ = false;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<TvxSplashForm> splash_;
    std::unique_ptr<QWidget> view_;
    TvxQtCursors cursors_;
};

}  // namespace trevix
