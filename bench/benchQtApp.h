// The Qt application of a benchmark program that measures a Qt peer: made on first use, on the
// offscreen platform unless the environment names another.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace trevix::bench {

inline QGuiApplication& qtApp() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

}  // namespace trevix::bench
