// What the program's life cycle asks of the window toolkit and of the layers above the core.
//
// The core holds no toolkit code: start-up, the error report and the folder checks reach the
// application object, the splash and main windows and the message boxes through this interface.
// The program's entry builds the toolkit's implementation; tests use a recorder.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// Standard cursor shapes of the toolkit.
enum class TcursorShape : uint8_t { arrow, handPoint, cross, iBeam, sizeAll, sizeNS, sizeWE, sizeNWSE, sizeNESW, wait };

class TdesktopClipboard;
class TpowerManager;
class TprintDevice;
class TvxLongActionDlg;
struct TtextViewParams;

class TvxAppFrame {
public:
    virtual ~TvxAppFrame() = default;

    // The folder of the program's executable, with a trailing "/".
    virtual std::string programDir() const;
    // The program runs from where a package installed it: a program folder that the user cannot
    // write to. A program run from its build folder or from a copy of the user's own is not.
    virtual bool isInstalled() const;

    // The application object: forms scaled to the screen density, buttons without glyphs, the
    // main form owns the task-bar button.
    virtual void configureApplication() = 0;
    // True when the process was started minimised without activation (show command 7).
    virtual bool startedMinimisedInactive() const { return false; }
    virtual void showSplash() = 0;
    // Hides and frees the splash window; nothing when none is shown.
    virtual void freeSplash() = 0;
    // Locates the text services and loads "ucCharNames.txt" from the program folder: the default
    // binds the text boundary services (ICU) from the program folder or the system, then reads
    // the character names (the system's Unicode database when the program folder has none).
    virtual void loadCharNames(const std::string& programDir);
    virtual void setApplicationTitle(const std::string& title) = 0;
    virtual void createMainWindow() = 0;
    // The primary screen: its pixels per inch (96 while no screen is known) and its width in
    // pixels (0 while it is not known). Asked at each use, the screen may change.
    virtual double screenPixelsPerInch() const { return 96.0; }
    virtual int32_t screenWidth() const { return 0; }
    // Runs the message loop until the application terminates.
    virtual void runMessageLoop() = 0;
    // Asks the application to terminate; the message loop ends after the current event.
    virtual void terminateApplication() = 0;
    // Ends the process at once with the exit code; does not return in the program.
    [[noreturn]] virtual void haltProcess(int exitCode) = 0;

    // Secondary windows in the window slots 2 to 4 that are showing are closed, the tool windows
    // of the document library and the floating help window too.
    virtual void closeSecondaryWindows() {}
    // The script interpreter's objects are freed (through the hook the scripting subsystem
    // installs; none while no interpreter is built in).
    virtual void pythonShutdown() {
        if (pythonRelease) pythonRelease();
    }
    static inline std::function<void()> pythonRelease;
    // Windows released while the program stopped (the system object's end releases the slot
    // windows) are freed now: the toolkit frees a released window when its message loop next
    // runs, and after the loop has ended it never runs again.
    virtual void freeReleasedWindows() {}
    // The equation worker is freed when it exists (through the hook its subsystem installs).
    virtual void freeEquationWorker() {
        if (equationWorkerRelease) equationWorkerRelease();
    }
    static inline std::function<void()> equationWorkerRelease;

    // The application's modal message box: text, caption and the style word (button set in the
    // low bits: 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; icon in bits 4 to 6). Gives the
    // button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
    virtual int msgBox(const std::string& text, const std::string& caption, int flags) = 0;

    // ---- cursors
    // Makes a standard shape of the toolkit the cursor of a number; false when the toolkit has
    // no such cursor.
    virtual bool setStandardCursor(int32_t number, TcursorShape shape);
    // A cursor of a number from a picture file with its hot spot; false when it cannot be read.
    virtual bool loadCursorFile(int32_t number, const std::string& path, int32_t hotX, int32_t hotY);

    // ---- dialogs and colours of the toolkit
    // The open-file dialog with a filter ("Description|*.a;*.b|..."), for a file that must exist;
    // empty when cancelled (and while there is no toolkit).
    virtual std::string chooseFileToOpen(const std::string& filter);
    // The same, starting in a folder.
    virtual std::string chooseFileToOpenIn(const std::string& filter, const std::string& folder) {
        (void)folder;
        return chooseFileToOpen(filter);
    }
    // The texture dialog, modal: the name of the texture chosen with OK, an empty name for "No
    // texture"; nothing when it was cancelled.
    virtual std::optional<std::string> pickTexture() = 0;
    // The toolkit's button-face colour as a toolkit colour ($00BBGGRR).
    virtual uint32_t buttonFaceColor() const { return 0x00F0F0F0; }

    // The plain box with an OK button, captioned with the application title.
    void messageBox(const std::string& text) { msgBox(text, "Trevix", 0); }
    int askYesNo(const std::string& text) { return msgBox(text, "Confirm", 36); }
    int askOkCancel(const std::string& text) { return msgBox(text, "Confirm", 33); }
    int warnOkCancel(const std::string& text) { return msgBox(text, "Warning", 49); }
    void showError(const std::string& text) { msgBox(text, "Error", 16); }
    void showInformation(const std::string& text) { msgBox(text, "Information", 64); }

    // Asks the user to choose one of the options, the preselected one offered first; gives the
    // index chosen (the preselected one when nobody can be asked).
    virtual int32_t chooseOption(const std::string& question, const std::vector<std::string>& options,
                                 int32_t preselected);
    // The progress dialog of a long library operation (vxLongAction.h); the default has no
    // window and runs the operation as soon as it is shown.
    virtual std::unique_ptr<TvxLongActionDlg> createLongActionDlg();

    // ---- the object clipboard and the timer service
    // The application window: it owns the desktop clipboard and its hook slots take the power and
    // clipboard messages.
    const void* applicationWindow() const { return this; }
    // The desktop clipboard; the default one does not leave the process.
    virtual std::unique_ptr<TdesktopClipboard> createDesktopClipboard();
    // Runs the task on the GUI thread through the event queue; callable from any thread. The
    // default queues it for processPostedTasks.
    virtual void postToGuiThread(std::function<void()> task);
    // Runs the tasks that the default postToGuiThread queued (GUI thread).
    void processPostedTasks();
    // Called on the timer thread after each pass over due actions: the views post their pending
    // notifications (window message 0x402 with the pending item) to themselves.
    virtual void postPendingViewNotifications() {}

    // ---- the main window, hints and the text viewer
    // True when the process was started maximised (show command 3).
    virtual bool startedMaximised() const { return false; }
    // The main window's placement: its bounds in inches and whether it is maximised; an empty
    // record while there is no main window.
    virtual TformPlacement mainWindowPlacement() const { return {}; }
    // Puts the main window where a placement says: maximised, or normal with its bounds. A record
    // without bounds (an empty one) leaves the window as it is.
    virtual void setMainWindowPlacement(const TformPlacement& place) { (void)place; }
    virtual void minimiseMainWindow() {}
    // A later start of the program knocks on the socket; the main window comes to the front
    // each time take() returns true. The base ignores knocks.
    virtual void bringToFrontOnKnock(int socket, std::function<bool()> take) {
        (void)socket;
        (void)take;
    }
    // Tool tips appear after the delay and hide after the duration (milliseconds).
    virtual void setHintTiming(int32_t delayMs, int32_t hideMs) {
        (void)delayMs;
        (void)hideMs;
    }
    // Opens the non-modal text viewer over the parameters' owner with these lines (nothing while
    // there is no toolkit).
    virtual void showTextViewer(const std::vector<std::string>& lines, const TtextViewParams& params) {
        (void)lines;
        (void)params;
    }

    // ---- power and printing
    // The power manager of the system; nullptr when the system offers none (the default).
    virtual std::unique_ptr<TpowerManager> createPowerManager();
    // The current printer; nullptr when the program cannot print (the default).
    virtual std::unique_ptr<TprintDevice> createPrintDevice();

private:
    std::mutex postedLock_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace trevix
