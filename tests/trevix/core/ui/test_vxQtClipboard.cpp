#include "trevix/core/ui/vxQtClipboard.h"

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTimer.h"
#include "trevix/core/vxTvx.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

#include "trevix/core/clipTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace trevix {
namespace {

using testing::streamOf;
using testing::utf16z;

// An object that renders its text and RTF on request and counts the requests.
class TtextObject : public TObject, public TvxModelItem {
public:
    explicit TtextObject(std::u16string text) : text(std::move(text)) {}
    void u_export_to_globalCB(uint32_t format) override {
        ++renders;
        TvxCB& cb = *vx->clipboard;
        if (TvxCB::wantsFormat(format, cfUnicodeText)) cb.putStream(streamOf(utf16z(text)), cfUnicodeText);
        if (TvxCB::wantsFormat(format, cb.cfRtf)) cb.putStream(streamOf("{\\rtf1 x}"), cb.cfRtf);
    }
    std::u16string text;
    int renders = 0;
};

class TqtClipboardTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    TvxQtAppFrame frame{argc, argv};
    std::unique_ptr<Tvx> tvx;

    void SetUp() override {
        ::setenv("TREVIX_TEST_MSGLOG", "/dev/null", 1);  // no modal message boxes
        tvx = std::make_unique<Tvx>(frame);
        vx = tvx.get();
        tvx->clipboardStart();
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        tvx.reset();
        vx = nullptr;
    }
    TvxCB& cb() { return *tvx->clipboard; }
    TtextObject* copyText(const std::u16string& text) {
        auto* obj = new TtextObject(text);
        cb().beginPut();
        Tobjs list;
        list.add(obj);
        cb().insertObjects(list);
        cb().offerFormat(cb().cfRtf);
        cb().offerFormat(cfUnicodeText);
        cb().endPut();
        return obj;
    }
    void setForeign(QMimeData* mime) { QGuiApplication::clipboard()->setMimeData(mime); }
};

TEST_F(TqtClipboardTest, ACopyOffersItsOwnAndTheStandardTypesAndRendersOnRequest) {
    TtextObject* obj = copyText(u"Grüße €");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const QStringList types = mime->formats();
    for (const char* type :
         {"application/x-trevix-rich-text-format", "text/rtf", "application/x-trevix-cf_unicodetext", "text/plain"})
        EXPECT_TRUE(types.contains(type)) << type;
    EXPECT_EQ(obj->renders, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Grüße €"));
    EXPECT_EQ(obj->renders, 1);
    EXPECT_EQ(mime->data("text/rtf"), QByteArray("{\\rtf1 x}"));
    EXPECT_EQ(obj->renders, 2);
    // The program reads its own content without converting it.
    std::u16string text;
    EXPECT_TRUE(cb().clipboardText(text));
    EXPECT_EQ(text, u"Grüße €");
    EXPECT_EQ(cb().content(), 3);

    QGuiApplication::clipboard()->setText("#ff0000");
    EXPECT_EQ(cb().content(), 0);
    Tcolor32 color = 0;
    EXPECT_TRUE(cb().colorFromClipboard(color));
    EXPECT_EQ(color, 0xFFFF0000u);
}

TEST_F(TqtClipboardTest, DroppedFilesAndUrlsOfOtherProgramsBecomeLinks) {
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile("/home/user/Plan 1.fc"), QUrl("https://example.org/x")});
    setForeign(mime);
    ASSERT_TRUE(cb().choosePasteFormat(13));
    EXPECT_EQ(cb().chosenFormat, cfHDrop);
    std::unique_ptr<TnamedLinks> links = cb().linksFromClipboard();
    ASSERT_EQ(links->count(), 1);
    EXPECT_EQ(unicodeCharsToUtf8(links->link(0)->target), "/home/user/Plan 1.fc");
    TnamedLinks urls;
    EXPECT_TRUE(cb().linksFromUrl(urls));
    EXPECT_EQ(unicodeCharsToUtf8(urls.link(0)->target), "https://example.org/x");
}

TEST_F(TqtClipboardTest, BitmapsTravelAsDeviceIndependentBitmapsAndAsPng) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    auto* mime = new QMimeData;
    mime->setImageData(image);
    setForeign(mime);
    ASSERT_TRUE(cb().choosePasteFormat(7));
    EXPECT_EQ(cb().chosenFormat, cfDib);
    std::unique_ptr<TMemoryStream> dib = cb().readFormat(cfDib);
    ASSERT_NE(dib, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    std::memcpy(&width, dib->memory() + 4, 4);
    std::memcpy(&height, dib->memory() + 8, 4);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(std::abs(height), 2);

    // The program's own bitmap reaches other programs as a picture.
    const std::string bytes(reinterpret_cast<const char*>(dib->memory()), static_cast<size_t>(dib->byteCount()));
    cb().beginPut();
    cb().putStream(streamOf(bytes), cfDib);
    cb().endPut();
    const QImage back = QGuiApplication::clipboard()->image();
    EXPECT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.pixelColor(1, 1), QColor(10, 20, 30));
}

std::string metafileBytes(const char* name) {
    std::ifstream in(std::string(TREVIX_CANVAS_METAFILES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string bytesRead(TvxCB& cb, uint32_t format) {
    std::unique_ptr<TMemoryStream> data = cb.readFormat(format);
    return data ? std::string(reinterpret_cast<const char*>(data->memory()), static_cast<size_t>(data->byteCount()))
                : std::string();
}

// The frame of a metafile in 0.01 mm.
std::pair<int32_t, int32_t> frameOf(const QByteArray& bytes) {
    TMemoryStream s;
    s.writeBuffer(bytes.constData(), bytes.size());
    s.setPosition(0);
    TMetafile picture;
    picture.loadFromStream(s);
    return {picture.frameWidth(), picture.frameHeight()};
}

TEST_F(TqtClipboardTest, MetafilesTravelAsEmfAndAsPlaceableWmf) {
    const std::string emf = metafileBytes("scene.emf");
    const std::string wmf = metafileBytes("placeable.wmf");
    ASSERT_FALSE(emf.empty());
    ASSERT_FALSE(wmf.empty());

    // The program's EMF reaches other programs under both types; the WMF is placeable and
    // shows the same frame.
    cb().beginPut();
    cb().putStream(streamOf(emf), cfEnhMetafile);
    cb().endPut();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->formats().contains("image/x-emf"));
    EXPECT_TRUE(mime->formats().contains("image/x-wmf"));
    EXPECT_EQ(mime->data("image/x-emf"), QByteArray(emf.data(), static_cast<qsizetype>(emf.size())));
    const QByteArray asWmf = mime->data("image/x-wmf");
    ASSERT_GT(asWmf.size(), 22);
    EXPECT_EQ(asWmf.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    const auto emfFrame = frameOf(QByteArray(emf.data(), static_cast<qsizetype>(emf.size())));
    const auto wmfFrame = frameOf(asWmf);
    EXPECT_NEAR(wmfFrame.first, emfFrame.first, emfFrame.first / 50 + 30);
    EXPECT_NEAR(wmfFrame.second, emfFrame.second, emfFrame.second / 50 + 30);

    // Another program's metafile: either type gives both forms, and a paste finds the picture.
    const struct {
        const char* type;
        const std::string& bytes;
    } offers[] = {{"image/x-wmf", wmf}, {"image/x-emf", emf}};
    for (const auto& offer : offers) {
        auto* foreign = new QMimeData;
        foreign->setData(offer.type, QByteArray(offer.bytes.data(), static_cast<qsizetype>(offer.bytes.size())));
        setForeign(foreign);
        EXPECT_TRUE(cb().choosePasteFormat(7)) << offer.type;
        EXPECT_EQ(cb().chosenFormat, cfMetafilePict) << offer.type;
        EXPECT_EQ(bytesRead(cb(), cfMetafilePict), offer.bytes) << offer.type;
        const std::string enhanced = bytesRead(cb(), cfEnhMetafile);
        ASSERT_GT(enhanced.size(), 44u) << offer.type;
        EXPECT_EQ(enhanced.substr(40, 4), " EMF") << offer.type;
    }
}

TEST_F(TqtClipboardTest, ATimedActionReachesTheGuiThreadThroughTheEventLoop) {
    tvx->timersStart();
    class Tposting : public Taction {
    public:
        std::atomic<bool> fired{false};
        std::thread::id ranOn;
        void fire() override {
            startTime = nowSeconds() + 3600;
            if (!fired.exchange(true)) postToGui([this] { ranOn = std::this_thread::get_id(); });
        }
    } action;
    action.startTime = nowSeconds() - 1;
    action.registerWithTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return action.ranOn != std::thread::id(); }, 3000));
    EXPECT_EQ(action.ranOn, std::this_thread::get_id());
    action.unregisterFromTimer();
    tvx->timersStop();
}

// ---- between two processes --------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// A child process with pipes to its stdin and stdout.
class Tchild {
public:
    Tchild(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        // Everything the child needs is made before the fork: it may only call async-safe functions.
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // This process's environment with the given entries in place of those of the same names.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& given : env) replaced = replaced || given.rfind(key, 0) == 0;
            if (!replaced) env_.push_back(entry);
        }
        env_.insert(env_.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (const std::string& e : env_) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Tchild() {
        closeInput();
        if (fromChild_ >= 0) ::close(fromChild_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(toChild_, text.data(), text.size()) < 0) return;
    }
    void closeInput() {
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
    }
    // The next line, or "<timeout>" / "<eof>".
    std::string readLine(int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const int left =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0) return "<timeout>";
            pollfd p{fromChild_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return "<eof>";
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool waited_ = false;
    std::string buffer_;
    std::vector<std::string> env_;
};

// A private X server on a display number it picks itself; none when Xvfb is missing or fails.
class TxServer {
public:
    TxServer() {
        const char* dirs[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        std::string xvfb;
        for (const char* d : dirs)
            if (::access(d, X_OK) == 0) xvfb = d;
        if (xvfb.empty()) {
            why = "Xvfb is not installed";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDERR_FILENO);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 15000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start";
            return;
        }
        display = ":" + number;
    }
    ~TxServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string display;
    std::string why;

private:
    pid_t pid_ = -1;
};

TEST(ClipboardBetweenProcesses, APasteInAnotherProcessReadsTheProgramsFormatAndPlainText) {
    TxServer server;
    if (server.display.empty()) GTEST_SKIP() << "no X server can be started: " << server.why;
    char runtime[] = "/tmp/trevix-clip-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime), nullptr);
    const std::vector<std::string> env = {"DISPLAY=" + server.display, "QT_QPA_PLATFORM=xcb",
                                          std::string("XDG_RUNTIME_DIR=") + runtime};
    const std::string peer = TREVIX_CLIP_PEER;
    auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {peer};
        all.insert(all.end(), args.begin(), args.end());
        Tchild child(all, env);
        std::vector<std::string> lines;
        for (std::string line = child.readLine(); line != "<eof>" && line != "<timeout>"; line = child.readLine())
            lines.push_back(line);
        EXPECT_EQ(child.wait(), 0) << args[0];
        return lines;
    };

    Tchild owner({peer, "copy"}, env);
    ASSERT_TRUE(owner.started());
    ASSERT_EQ(owner.readLine(), "ready");
    owner.send("status");
    EXPECT_EQ(owner.readLine(), "content=3 renders=0");  // nothing rendered before it is asked for

    EXPECT_EQ(run({"paste-own"}),
              (std::vector<std::string>{"content=0", "chosen=Rich Text Format", "data={\\rtf1 Copied text}"}));
    EXPECT_EQ(run({"paste-text"}), std::vector<std::string>{"text=Copied text"});
    owner.send("status");
    EXPECT_EQ(owner.readLine(), "content=3 renders=2");  // the RTF and the Unicode text, once each

    EXPECT_EQ(run({"take-text", "from elsewhere"}), std::vector<std::string>{"taken"});
    owner.send("status");
    EXPECT_EQ(owner.readLine(), "content=0 renders=2");
    owner.closeInput();
    EXPECT_EQ(owner.wait(), 0);
    std::filesystem::remove_all(runtime);
}

}  // namespace
}  // namespace trevix
