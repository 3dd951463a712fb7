#include "trevix/core/ui/vxLogindPower.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace trevix {

namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

std::unique_ptr<TlogindPower> TlogindPower::connectToSystemBus(TvxAppFrame& frame) {
    QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty()) address = QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
    // A connection of its own: it goes with the power manager, and a new one reads the address
    // again.
    static int serial = 0;
    const QString name = QStringLiteral("trevix-power-%1").arg(++serial);
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    std::unique_ptr<TlogindPower> power(new TlogindPower(frame, name));
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(loginService).value())
        return nullptr;
    if (!bus.connect(loginService, loginPath, loginManager, QStringLiteral("PrepareForSleep"), power.get(),
                     SLOT(onPrepareForSleep(bool))) ||
        !bus.connect(loginService, loginPath, loginManager, QStringLiteral("PrepareForShutdown"), power.get(),
                     SLOT(onPrepareForShutdown(bool))))
        return nullptr;
    power->take(power->delay_);
    return power;
}

TlogindPower::TlogindPower(TvxAppFrame& frame, QString connectionName)
    : frame_(frame), connectionName_(std::move(connectionName)) {}

TlogindPower::~TlogindPower() {
    release(awake_);
    release(delay_);
    QDBusConnection::disconnectFromBus(connectionName_);
}

void TlogindPower::keepAwake(bool on) {
    if (on)
        take(awake_);
    else
        release(awake_);
}

void TlogindPower::take(Tinhibitor& lock) {
    lock.wanted = true;
    if (lock.fd >= 0 || lock.pending) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(loginService, loginPath, loginManager, QStringLiteral("Inhibit"));
    call << QString::fromLatin1(lock.what) << QStringLiteral("Trevix") << QString::fromLatin1(lock.why)
         << QString::fromLatin1(lock.mode);
    lock.pending = true;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(connectionName_).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [&lock](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        lock.pending = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        // Not had (no answer, or refused): the program goes on without the lock.
        if (!lock.wanted || reply.isError() || !reply.value().isValid()) return;
        lock.fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    });
}

void TlogindPower::release(Tinhibitor& lock) {
    lock.wanted = false;
    if (lock.fd < 0) return;
    ::close(lock.fd);
    lock.fd = -1;
}

void TlogindPower::onPrepareForSleep(bool start) {
    if (start) {
        if (vx) vx->powerHandler(TpowerEvent::suspend);
        release(delay_);  // prepared: the system may sleep now
    } else {
        take(delay_);
        if (vx) vx->powerHandler(TpowerEvent::resumeSuspend);
    }
}

void TlogindPower::onPrepareForShutdown(bool start) {
    if (!start) return;
    // The shut-down frees this object: it runs from the event loop.
    TvxAppFrame& frame = frame_;
    frame.postToGuiThread([&frame] { logOffSession(frame); });
}

}  // namespace trevix
