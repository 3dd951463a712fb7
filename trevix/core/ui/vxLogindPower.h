// Power handling over the login manager of the system bus (systemd-logind):
//
//   - while the program is busy it holds a "block" inhibitor for sleep, so the system does not
//     sleep in the middle of a library operation;
//   - it always holds a "delay" inhibitor for sleep and shutdown, so the system waits until the
//     program has paused its timers (then the lock is let go, and taken again after waking) or
//     has shut down at the end of the session;
//   - PrepareForSleep(true) is the suspend, PrepareForSleep(false) the resume with the check of
//     the documents index file, PrepareForShutdown(true) ends the session.
//
// Only the owner of the login manager's well-known name can drive the handlers, and the system
// bus lets nobody but the login manager own it.
#pragma once

#include "trevix/core/vxPower.h"

#include <QObject>
#include <QString>

#include <memory>

namespace trevix {

class TvxAppFrame;

class TlogindPower : public QObject, public TpowerManager {
    Q_OBJECT
public:
    // The bus of DBUS_SYSTEM_BUS_ADDRESS, else the standard system bus; nullptr when it or the
    // login manager on it cannot be reached.
    static std::unique_ptr<TlogindPower> connectToSystemBus(TvxAppFrame& frame);
    ~TlogindPower() override;

    void keepAwake(bool on) override;

private slots:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);

private:
    // One inhibitor lock: held while its file descriptor is open. Asked for without waiting; a
    // lock let go before the answer came is closed when it comes.
    struct Tinhibitor {
        const char* what;
        const char* why;
        const char* mode;
        int fd = -1;
        bool wanted = false;
        bool pending = false;
    };

    TlogindPower(TvxAppFrame& frame, QString connectionName);
    void take(Tinhibitor& lock);
    void release(Tinhibitor& lock);

    TvxAppFrame& frame_;
    QString connectionName_;
    Tinhibitor awake_{"sleep", "A library operation is running", "block"};
    Tinhibitor delay_{"sleep:shutdown", "Pausing timers and saving settings", "delay"};
};

}  // namespace trevix
