// The message procedures of the program's top-level windows.
//
// System notifications that arrive for a window (power changes, requests to render delayed
// clipboard data) are handed to the window's current procedure. Code may put its own procedure
// in front of the current one and pass on what it does not handle. sendWindowMessage hands a
// notification to the window's current procedure.
#pragma once

#include <cstdint>

namespace platform {

using WindowHandle = const void*;
using WindowProcedure = int32_t (*)(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam);

// The procedure every window starts with: handles nothing and answers 0.
int32_t defaultWindowProcedure(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam);

// The window's current procedure (the default one until another is set).
WindowProcedure windowProcedure(WindowHandle window);
// Makes procedure the window's current one and returns the previous one; nullptr restores the
// default.
WindowProcedure setWindowProcedure(WindowHandle window, WindowProcedure procedure);
// Hands a message to the window's current procedure and returns its answer.
int32_t sendWindowMessage(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam);

}  // namespace platform
