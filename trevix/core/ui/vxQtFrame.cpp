#include "trevix/core/ui/vxQtFrame.h"

#include "trevix/core/ui/vxFormPlacement.h"
#include "trevix/core/ui/vxLogindPower.h"
#include "trevix/core/ui/vxQtClipboard.h"
#include "trevix/core/ui/vxQtPrintDevice.h"
#include "trevix/core/ui/vxSplash.h"
#include "trevix/core/vxLongAction.h"

#include "platform/process.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxFiles.h"

#include <cstring>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPalette>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QSpacerItem>
#include <QTimer>

#include <csignal>
#include <clocale>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace trevix {

namespace {

// None before the application object exists.
QScreen* primaryScreen() { return QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr; }

// Test runs replace the message boxes by a record file and end the message loop on a timer;
// both are set only by the program's own tests.
const char* testMessageLog() {
    const char* p = std::getenv("TREVIX_TEST_MSGLOG");
    return (p && *p) ? p : nullptr;
}

// A desktop session or a terminal ends the program with SIGTERM, SIGINT or SIGHUP: the handler only
// writes a byte into a pipe, and the message loop closes the main window when it reads it, so the
// program shuts down as when the user closes the window (settings written, log closed).
int closeRequestPipe[2] = {-1, -1};

void requestCloseFromSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(closeRequestPipe[1], &byte, 1);
}

void closeMainWindowOnSignals(QObject* parent, QWidget* view) {
    if (closeRequestPipe[0] < 0 && ::pipe2(closeRequestPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(closeRequestPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [view] {
        char bytes[16];
        while (::read(closeRequestPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (view && view->isVisible())
            view->close();
        else
            QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = requestCloseFromSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

int defaultAnswer(int flags) {
    switch (flags & 0x0F) {
        case 1: return 2;  // OK/Cancel: Cancel
        case 3:
        case 4: return 7;  // Yes/No(/Cancel): No
        default: return 1;
    }
}

}  // namespace

double TvxQtAppFrame::screenPixelsPerInch() const {
    const QScreen* s = primaryScreen();
    const double ppi = s ? s->logicalDotsPerInch() : 0;
    return ppi > 0 ? ppi : TvxAppFrame::screenPixelsPerInch();
}

int32_t TvxQtAppFrame::screenWidth() const {
    const QScreen* s = primaryScreen();
    return s ? s->geometry().width() : TvxAppFrame::screenWidth();
}

TvxQtAppFrame::TvxQtAppFrame(int& argc, char** argv) : argc_(argc), argv_(argv) {
    // "-iconic" is the X toolkits' way to start a program as an icon: minimised, not activated.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-iconic") == 0) startIconic_ = true;
}

TvxQtAppFrame::~TvxQtAppFrame() {
    splash_.reset();
    view_.reset();
    app_.reset();
}

void TvxQtAppFrame::configureApplication() {
    if (!app_) app_ = std::make_unique<QApplication>(argc_, argv_);
    // Qt takes the user's locale for the C library; numbers are written and read without
    // thousands separators and with the point, whatever the locale says.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus, true);
    QApplication::setQuitOnLastWindowClosed(true);
}

void TvxQtAppFrame::showSplash() {
    splash_ = std::make_unique<TvxSplashForm>();
    splash_->showNow();
}

void TvxQtAppFrame::freeSplash() {
    if (!splash_) return;
    splash_->hide();
    splash_.reset();
}

void TvxQtAppFrame::setApplicationTitle(const std::string& title) {
    QApplication::setApplicationName(QString::fromStdString(title));
    QApplication::setApplicationDisplayName(QString::fromStdString(title));
}

TmainWindowFactory& mainWindowFactory() {
    static TmainWindowFactory factory;
    return factory;
}

ToptionChooser& optionChooser() {
    static ToptionChooser chooser;
    return chooser;
}

TtextViewerMaker& textViewerMaker() {
    static TtextViewerMaker maker;
    return maker;
}

TtexturePicker& texturePicker() {
    static TtexturePicker picker;
    return picker;
}

TpendingViewPoster& pendingViewPoster() {
    static TpendingViewPoster poster;
    return poster;
}

TsecondaryWindowCloser& secondaryWindowCloser() {
    static TsecondaryWindowCloser closer;
    return closer;
}

void TvxQtAppFrame::closeSecondaryWindows() {
    if (const TsecondaryWindowCloser& close = secondaryWindowCloser()) close();
}

void TvxQtAppFrame::postPendingViewNotifications() {
    if (const TpendingViewPoster& post = pendingViewPoster()) post();
}

void TvxQtAppFrame::showTextViewer(const std::vector<std::string>& lines, const TtextViewParams& params) {
    if (textViewerMaker()) textViewerMaker()(lines, params);
}

std::optional<std::string> TvxQtAppFrame::pickTexture() {
    if (const TtexturePicker& pick = texturePicker()) return pick();
    return std::nullopt;
}

void TvxQtAppFrame::createMainWindow() {
    const TmainWindowFactory& factory = mainWindowFactory();
    view_ = factory ? factory() : nullptr;
    if (!view_) {
        view_ = std::make_unique<QWidget>();
        view_->setWindowTitle(QApplication::applicationDisplayName());
        view_->resize(1024, 700);
    }
    if (startIconic_) {
        // Mapped as an icon from the start, and the window that has the focus keeps it.
        view_->setAttribute(Qt::WA_ShowWithoutActivating);
        view_->setWindowState(Qt::WindowMinimized);
    }
    view_->show();
    // From here on a request to end closes the window; the message loop acts on it when it runs.
    closeMainWindowOnSignals(app_.get(), view_.get());
}

void TvxQtAppFrame::runMessageLoop() {
    if (const char* ms = std::getenv("TREVIX_TEST_QUIT_MS"); ms && *ms)
        QTimer::singleShot(std::atoi(ms), app_.get(), [] { QApplication::quit(); });
    QApplication::exec();
    // A further signal while shutting down ends the process the usual way.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
}

void TvxQtAppFrame::freeReleasedWindows() {
    // The windows released at the end went with deleteLater; the events that free them were
    // posted after the loop ended, and no loop runs to carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TformPlacement TvxQtAppFrame::mainWindowPlacement() const {
    return view_ ? getFormPlacement(*view_) : TvxAppFrame::mainWindowPlacement();
}

void TvxQtAppFrame::setMainWindowPlacement(const TformPlacement& place) {
    if (view_) setFormPlacement(*view_, place);
}

void TvxQtAppFrame::minimiseMainWindow() {
    if (!view_) return;
    if (startIconic_) view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setWindowState(view_->windowState() | Qt::WindowMinimized);
}

void TvxQtAppFrame::bringToFrontOnKnock(int socket, std::function<bool()> take) {
    if (socket < 0 || !app_) return;
    auto* notifier = new QSocketNotifier(socket, QSocketNotifier::Read, app_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, app_.get(), [this, take = std::move(take)] {
        bool knocked = false;
        while (take()) knocked = true;
        if (!knocked || !view_) return;
        if (view_->isMinimized()) view_->setWindowState(view_->windowState() & ~Qt::WindowMinimized);
        view_->show();
        view_->raise();
        view_->activateWindow();
    });
}

void TvxQtAppFrame::setHintTiming(int32_t delayMs, int32_t hideMs) {
    if (app_ && !app_->findChild<ThintTiming*>()) new ThintTiming(app_.get(), delayMs, hideMs);
}

std::unique_ptr<TdesktopClipboard> TvxQtAppFrame::createDesktopClipboard() { return std::make_unique<TqtClipboard>(); }

std::unique_ptr<TpowerManager> TvxQtAppFrame::createPowerManager() { return TlogindPower::connectToSystemBus(*this); }

std::unique_ptr<TprintDevice> TvxQtAppFrame::createPrintDevice() { return std::make_unique<TqtPrintDevice>(); }

void TvxQtAppFrame::postToGuiThread(std::function<void()> task) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    else
        TvxAppFrame::postToGuiThread(std::move(task));
}

int32_t TvxQtAppFrame::chooseOption(const std::string& question, const std::vector<std::string>& options,
                                    int32_t preselected) {
    if (options.empty() || testMessageLog()) return preselected;
    if (optionChooser()) return optionChooser()(question, options, preselected);
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(QString::fromStdString(question));
    box.setIcon(QMessageBox::Question);
    std::vector<QPushButton*> buttons;
    for (const std::string& option : options)
        buttons.push_back(box.addButton(QString::fromStdString(option), QMessageBox::AcceptRole));
    if (preselected >= 0 && preselected < static_cast<int32_t>(buttons.size()))
        box.setDefaultButton(buttons[static_cast<size_t>(preselected)]);
    keepTitleWhole(box);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int32_t>(i);
    return preselected;
}

TlongActionDlgFactory longActionDlgFactory = nullptr;

std::unique_ptr<TvxLongActionDlg> TvxQtAppFrame::createLongActionDlg() {
    if (testMessageLog() || !QApplication::instance() || !longActionDlgFactory)
        return TvxAppFrame::createLongActionDlg();
    return longActionDlgFactory();
}

void TvxQtAppFrame::terminateApplication() { QApplication::quit(); }

void TvxQtAppFrame::haltProcess(int exitCode) { platform::exitNow(exitCode); }

void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // The title as the platform shows it, in the bold face title bars use, and room for the icon,
    // three buttons and their gaps (about eight text lines high all told).
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    QString title = box.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program)) title += QStringLiteral(" \u2014 ") + program;
    const int width = metrics.horizontalAdvance(title) + 8 * metrics.height();
    // The box sizes itself from its layout when it shows: a spacer as wide as the title counts.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void setUpMessageBox(QMessageBox& box, const std::string& text, const std::string& caption, int flags) {
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch ((flags >> 4) & 7) {
        case 1: box.setIcon(QMessageBox::Critical); break;
        case 2: box.setIcon(QMessageBox::Question); break;
        case 3: box.setIcon(QMessageBox::Warning); break;
        case 4: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (flags & 0x0F) {
        case 1: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case 3: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case 4: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    keepTitleWhole(box);
}

int messageBoxAnswer(int button) {
    switch (button) {
        case QMessageBox::Ok: return 1;
        case QMessageBox::Cancel: return 2;
        case QMessageBox::Yes: return 6;
        case QMessageBox::No: return 7;
        default: return 0;
    }
}

int TvxQtAppFrame::msgBox(const std::string& text, const std::string& caption, int flags) {
    if (const char* log = testMessageLog()) {
        std::ofstream out(log, std::ios::app | std::ios::binary);
        out << caption << '|' << text << '\n';
        return defaultAnswer(flags);
    }
    QMessageBox box;
    setUpMessageBox(box, text, caption, flags);
    const int answer = messageBoxAnswer(box.exec());
    return answer ? answer : defaultAnswer(flags);
}

bool TvxQtAppFrame::setStandardCursor(int32_t number, TcursorShape shape) {
    return cursors_.setStandard(number, shape);
}

bool TvxQtAppFrame::loadCursorFile(int32_t number, const std::string& path, int32_t hotX, int32_t hotY) {
    return cursors_.loadFile(number, path, hotX, hotY);
}

std::string TvxQtAppFrame::chooseFileToOpen(const std::string& filter) { return chooseFileToOpenIn(filter, {}); }

std::string TvxQtAppFrame::chooseFileToOpenIn(const std::string& filter, const std::string& folder) {
    const std::string path = openFileDialog(filter, folder);
    return path.empty() || !fileExists(path) ? std::string() : path;
}

uint32_t TvxQtAppFrame::buttonFaceColor() const {
    if (!app_) return TvxAppFrame::buttonFaceColor();
    const QColor c = QApplication::palette().color(QPalette::Button);
    return static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace trevix
