#include "trevix/views/ui/vxScreenCursor.h"

#include <QGuiApplication>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxModelServices.h"

namespace trevix {

namespace {

// Whether the override cursor on top is the one set here (the splash keeps its own).
bool ownOverride = false;
// The number asked for last, and whether its application is queued.
int32_t wantedCursor = crDefault;
bool applyQueued = false;

void applyWantedCursor() {
    applyQueued = false;
    if (wantedCursor == crDefault) {
        if (ownOverride) QGuiApplication::restoreOverrideCursor();
        ownOverride = false;
        return;
    }
    auto* frame = vx ? dynamic_cast<TvxQtAppFrame*>(&vx->frame()) : nullptr;
    const QCursor cursor = frame ? frame->cursors().cursor(wantedCursor) : QCursor(Qt::ArrowCursor);
    if (ownOverride)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    ownOverride = true;
}

// Objects set their cursor in the middle of handling a signal, while the view paints: the toolkit
// takes the change once the signal is done, from its event loop.
void applyScreenCursor(int32_t number) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    wantedCursor = number;
    if (applyQueued) return;
    applyQueued = true;
    QMetaObject::invokeMethod(app, &applyWantedCursor, Qt::QueuedConnection);
}

const bool screenCursorInstalled = (installScreenCursor(), true);

}  // namespace

void installScreenCursor() { setScreenCursorHook(applyScreenCursor); }

}  // namespace trevix
