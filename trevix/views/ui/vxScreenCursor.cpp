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

void applyScreenCursor(int32_t number) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (number == crDefault) {
        if (ownOverride) QGuiApplication::restoreOverrideCursor();
        ownOverride = false;
        return;
    }
    auto* frame = vx ? dynamic_cast<TvxQtAppFrame*>(&vx->frame()) : nullptr;
    const QCursor cursor = frame ? frame->cursors().cursor(number) : QCursor(Qt::ArrowCursor);
    if (ownOverride)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    ownOverride = true;
}

const bool screenCursorInstalled = (installScreenCursor(), true);

}  // namespace

void installScreenCursor() { setScreenCursorHook(applyScreenCursor); }

}  // namespace trevix
