// The system object's power section: the busy counter that keeps the system awake during long
// library operations, the timers paused around a sleep, and the check after waking that the
// documents index file is still the same file. The library may be shared with a program on
// another machine; when the index was replaced or changed while this one slept, nothing the
// program holds can be trusted any more, and it gives up at once without saving.
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxPower.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"

#include <cstdlib>

namespace trevix {

void Tvx::startPower() {
    busyCount = 0;
    preparedForSuspend = false;
    powerManager = frame_.createPowerManager();
    if (!powerManager) logLine("Power", "power handling is off: no system bus");
}

void Tvx::donePower() { powerManager.reset(); }

void Tvx::beginBusy() {
    if (busyCount++ == 0 && powerManager) powerManager->keepAwake(true);
}

void Tvx::endBusy() {
    if (busyCount <= 0) return;
    if (--busyCount == 0 && powerManager) powerManager->keepAwake(false);
}

namespace {

void prepareForSuspend(Tvx& tvx) {
    if (tvx.preparedForSuspend) return;
    if (tvx.docsIndex) tvx.docsIndex->refreshFileInfo();
    tvx.pauseTimers();
    tvx.preparedForSuspend = true;
}

// After a sleep that the program prepared for, the file must be unchanged; otherwise it must at
// least be the same file.
bool sameIndexFile(const TfocFileInfo& before, const TfocFileInfo& now, bool prepared) {
    if (before.volumeSerial != now.volumeSerial || before.fileIndex != now.fileIndex) return false;
    return !prepared || (before.lastWriteTime == now.lastWriteTime && before.size == now.size);
}

void resumeFromSuspend(Tvx& tvx, bool checkIndexFile) {
    if (checkIndexFile && tvx.docsIndex) {
        const TfocFileInfo before = tvx.docsIndex->fileInfo();
        tvx.docsIndex->refreshFileInfo();
        if (!sameIndexFile(before, tvx.docsIndex->fileInfo(), tvx.preparedForSuspend)) {
            const std::string timeLine = tvx.timeLineDir();
            if (directoryExists(timeLine)) {
                deleteFolderContents(timeLine);
                removeFolder(timeLine);
            }
            tvx.frame().haltProcess(0);
        }
    }
    if (tvx.preparedForSuspend) {
        tvx.resumeTimers();
        tvx.preparedForSuspend = false;
    }
}

}  // namespace

int32_t Tvx::powerHandler(TpowerEvent event) {
    switch (event) {
        case TpowerEvent::querySuspend:
            if (!isIdle()) return powerQueryDenied;
            prepareForSuspend(*this);
            return powerQueryGranted;
        case TpowerEvent::querySuspendFailed: resumeFromSuspend(*this, false); break;
        case TpowerEvent::suspend: prepareForSuspend(*this); break;
        case TpowerEvent::resumeCritical:
        case TpowerEvent::resumeSuspend: resumeFromSuspend(*this, true); break;
    }
    return 0;
}

void logOffSession(TvxAppFrame& frame) {
    appDone(frame);
    frame.terminateApplication();
    frame.haltProcess(0);
    std::_Exit(0);  // a frame's halt does not return; the compiler cannot see that through the call
}

}  // namespace trevix
