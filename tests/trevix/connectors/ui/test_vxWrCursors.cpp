// The connector's cursors on the Qt frame: after the start-up cursor step its two move pointers
// are the size shapes and its other numbers the arrow; a connector setting its cursor sets the
// application's once its event loop runs.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "trevix/connectors/vxConnectorsInit.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/views/ui/vxScreenCursor.h"

namespace trevix {
namespace {

TEST(ScreenCursor, TheConnectorsPointersOnTheQtFrame) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    TvxQtAppFrame frame(argc, argv);
    auto tvx = std::make_unique<Tvx>(frame);
    vx = tvx.get();
    installText();
    installConnectors();
    installScreenCursor();
    tvx->loadCursors();
    EXPECT_EQ(frame.cursors().cursor(20).shape(), Qt::SizeHorCursor);
    EXPECT_EQ(frame.cursors().cursor(21).shape(), Qt::SizeVerCursor);
    for (int32_t id : {12, 4, 13, 14, 15, 16, 17, 18, 19}) {
        EXPECT_FALSE(frame.cursors().has(id)) << id;
        EXPECT_EQ(frame.cursors().cursor(id).shape(), Qt::ArrowCursor) << id;
    }
    {
        Twr w;
        w.setCursor(Twr::cursorMoveV);
        QCoreApplication::processEvents();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
        w.setCursor(Twr::cursorMoveH);
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
        w.setCursor(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the default gives the controls their own";
    }
    vx = nullptr;
}

}  // namespace
}  // namespace trevix
