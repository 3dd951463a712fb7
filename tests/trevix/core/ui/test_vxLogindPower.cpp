// Power handling against a stand-in login manager on a private system bus: its inhibitor locks
// follow the busy counter and the sleep, its signals drive the handlers, and a second process
// shows that a changed documents index after waking ends the program and that the end of the
// session shuts it down.
#include "trevix/core/ui/vxLogindPower.h"
#include "trevix/core/vxTvx.h"

#include "trevix/core/coreTestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace trevix {
namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginManager = QStringLiteral("org.freedesktop.login1.Manager");

// The login manager as far as the program uses it: Inhibit hands out the write end of a pipe and
// keeps the read end, which hangs up once every copy of the lock is closed.
class TfakeLogind : public QDBusVirtualObject {
public:
    explicit TfakeLogind(const QString& address)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"))) {
        EXPECT_TRUE(bus_.isConnected());
        EXPECT_TRUE(bus_.registerVirtualObject(loginPath, this));
        EXPECT_TRUE(bus_.registerService(loginService));
    }
    ~TfakeLogind() override {
        bus_.unregisterService(loginService);
        bus_.unregisterObject(loginPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
        for (const Tlock& l : locks) ::close(l.fd);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
        if (m.member() != QLatin1String("Inhibit") || m.arguments().size() != 4) return false;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        locks.push_back({m.arguments()[0].toString(), m.arguments()[3].toString(), ends[0]});
        connection.send(m.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        ::close(ends[1]);
        return true;
    }

    // Locks of a mode handed out, and those still held.
    int taken(const QString& mode) const {
        return int(std::count_if(locks.begin(), locks.end(), [&](const Tlock& l) { return l.mode == mode; }));
    }
    int held(const QString& mode) const {
        int n = 0;
        for (const Tlock& l : locks) {
            pollfd p{l.fd, POLLIN, 0};
            if (l.mode == mode && ::poll(&p, 1, 0) == 0) ++n;
        }
        return n;
    }
    void emitSignal(const char* name, bool value) { send(bus_, name, value); }
    static void send(const QDBusConnection& bus, const char* name, bool value) {
        QDBusMessage s = QDBusMessage::createSignal(loginPath, loginManager, QString::fromLatin1(name));
        s << value;
        bus.send(s);
    }

    struct Tlock {
        QString what;
        QString mode;
        int fd;
    };
    std::vector<Tlock> locks;

private:
    QDBusConnection bus_;
};

bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

class TlogindPowerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/trevix-bus-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        daemon_ = new QProcess;
        daemon_->start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"),
                        QStringLiteral("--address=unix:path=") + QString::fromStdString((dir_ / "bus").string()),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon_->waitForReadyRead(10000)) << "dbus-daemon did not start";
        address_ = QString::fromUtf8(daemon_->readLine().trimmed());
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8().constData(), 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (daemon_) {
            daemon_->kill();
            daemon_->waitForFinished();
        }
        delete daemon_;
        daemon_ = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void SetUp() override {
        ASSERT_FALSE(address_.isEmpty());
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8().constData(), 1);
        fake = std::make_unique<TfakeLogind>(address_);
    }

    std::unique_ptr<TfakeLogind> fake;
    static inline QProcess* daemon_ = nullptr;
    static inline QString address_;
    static inline std::filesystem::path dir_;
};

TEST_F(TlogindPowerTest, LocksFollowTheBusyCounterAndTheSleep) {
    testing::TtestFrame frame;
    Tvx tvx(frame);
    vx = &tvx;
    tvx.timersStart();
    tvx.powerManager = TlogindPower::connectToSystemBus(frame);
    ASSERT_TRUE(tvx.powerManager);
    EXPECT_TRUE(waitFor([&] { return fake->held("delay") == 1; }));
    EXPECT_EQ(fake->locks.front().what, "sleep:shutdown");

    tvx.beginBusy();
    tvx.beginBusy();
    EXPECT_TRUE(waitFor([&] { return fake->held("block") == 1; }));
    tvx.endBusy();
    QTest::qWait(100);
    EXPECT_EQ(fake->held("block"), 1);
    tvx.endBusy();
    EXPECT_TRUE(waitFor([&] { return fake->held("block") == 0; }));
    // A lock let go before the answer came is closed when it comes.
    tvx.beginBusy();
    tvx.endBusy();
    EXPECT_TRUE(waitFor([&] { return fake->taken("block") == 2; }));
    EXPECT_TRUE(waitFor([&] { return fake->held("block") == 0; }));

    // Only the login manager is heard.
    QDBusConnection intruder = QDBusConnection::connectToBus(address_, QStringLiteral("intruder"));
    TfakeLogind::send(intruder, "PrepareForSleep", true);
    QTest::qWait(200);
    EXPECT_FALSE(tvx.preparedForSuspend);
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));

    // Asleep: timers paused, the delay let go; awake: timers run, the delay is taken again.
    fake->emitSignal("PrepareForSleep", true);
    EXPECT_TRUE(waitFor([&] { return tvx.preparedForSuspend && fake->held("delay") == 0; }));
    EXPECT_EQ(tvx.timerPauseCount, 1);
    fake->emitSignal("PrepareForSleep", false);
    EXPECT_TRUE(waitFor([&] { return !tvx.preparedForSuspend && fake->held("delay") == 1; }));
    EXPECT_EQ(tvx.timerPauseCount, 0);
    EXPECT_EQ(fake->taken("delay"), 2);

    tvx.powerManager.reset();
    EXPECT_TRUE(waitFor([&] { return fake->held("delay") == 0; }));
    tvx.timersStop();
    vx = nullptr;
}

TEST_F(TlogindPowerTest, NoSystemBusOrNoLoginManagerMeansNoPowerHandling) {
    testing::TtestFrame frame;
    fake.reset();
    EXPECT_FALSE(TlogindPower::connectToSystemBus(frame));
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (dir_ / "none").string()).c_str(), 1);
    EXPECT_FALSE(TlogindPower::connectToSystemBus(frame));
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8().constData(), 1);
}

// The program in a process of its own, with a home of its own.
class Tpeer {
public:
    explicit Tpeer(const std::filesystem::path& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* sub : {"data", "tmp", "home", "run"}) std::filesystem::create_directories(home / sub);
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        env.insert("TMPDIR", QString::fromStdString((home / "tmp").string()));
        env.insert("HOME", QString::fromStdString((home / "home").string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "run").string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TREVIX_TEST_MSGLOG", "/dev/null");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TREVIX_POWER_PEER), {});
        if (!process.waitForReadyRead(30000)) return;
        const QStringList parts = QString::fromUtf8(process.readLine().trimmed()).split('\t');
        if (parts.size() != 5 || parts[0] != "ready") return;
        indexPath = parts[1].toStdString();
        timeLineDir = parts[2].toStdString();
        logPath = parts[3].toStdString();
        cfgPath = parts[4].toStdString();
    }
    ~Tpeer() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool ended() {
        return waitFor([&] { return process.state() == QProcess::NotRunning; }) &&
            process.exitStatus() == QProcess::NormalExit;
    }

    QProcess process;
    std::string indexPath, timeLineDir, logPath, cfgPath;
};

TEST_F(TlogindPowerTest, AChangedIndexAfterWakingEndsTheProgram) {
    Tpeer peer(dir_ / "changed");
    ASSERT_FALSE(peer.indexPath.empty());
    ASSERT_TRUE(waitFor([&] { return fake->held("delay") == 1; }));
    fake->emitSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitFor([&] { return fake->held("delay") == 0; }));  // prepared
    std::ofstream(peer.indexPath, std::ios::binary | std::ios::app) << "written elsewhere";
    fake->emitSignal("PrepareForSleep", false);
    ASSERT_TRUE(peer.ended());
    EXPECT_EQ(peer.process.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(peer.timeLineDir));
    EXPECT_TRUE(std::filesystem::exists(peer.indexPath));
    // Given up at once: no orderly shut-down wrote the end of the log.
    EXPECT_EQ(testing::readBytes(peer.logPath).find("EndLog:"), std::string::npos);
}

TEST_F(TlogindPowerTest, TheEndOfTheSessionShutsTheProgramDown) {
    Tpeer peer(dir_ / "logoff");
    ASSERT_FALSE(peer.indexPath.empty());
    ASSERT_TRUE(waitFor([&] { return fake->held("delay") == 1; }));
    // A sleep with the index unchanged: the program goes on and takes its delay again.
    fake->emitSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitFor([&] { return fake->held("delay") == 0; }));
    fake->emitSignal("PrepareForSleep", false);
    ASSERT_TRUE(waitFor([&] { return fake->taken("delay") == 2 && fake->held("delay") == 1; }));
    EXPECT_EQ(peer.process.state(), QProcess::Running);

    fake->emitSignal("PrepareForShutdown", true);
    ASSERT_TRUE(peer.ended());
    EXPECT_EQ(peer.process.exitCode(), 0);
    const std::string log = testing::readBytes(peer.logPath);
    EXPECT_NE(log.find("EndLog:"), std::string::npos) << log;
    EXPECT_EQ(log.find("power handling is off"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(peer.cfgPath));
}

}  // namespace
}  // namespace trevix
