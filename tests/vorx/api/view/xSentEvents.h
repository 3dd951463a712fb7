// Events sent to a window as the X server or a window manager would send them, through a
// connection of their own: they reach the window as a person's input does. libX11 is loaded for
// the connection, so that the tests do not link it.
#pragma once

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace vorxtest {

// Sends window the event that fill writes; fill gets the event and a function that names atoms
// on the connection to the display of $DISPLAY.
template <class Fill>
void sendXEvent(unsigned long window, Fill fill) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(x11, nullptr);
    auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(x11, "XSendEvent"));
    auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
    Display* display = open(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    fill(event, [&](const char* name) { return internAtom(display, name, False); });
    event.xany.window = window;
    send(display, window, False, NoEventMask, &event);
    close(display);  // flushes
    dlclose(x11);
}

// What a window manager sends when the person closes the window.
inline void sendCloseRequest(unsigned long window) {
    sendXEvent(window, [](XEvent& event, auto atom) {
        event.xclient.type = ClientMessage;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    });
}

// One pointer button event at (x, y) of the window.
inline void sendButton(unsigned long window, int type, unsigned button, int x, int y) {
    sendXEvent(window, [&](XEvent& event, auto) {
        event.xbutton.type = type;
        event.xbutton.button = button;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
    });
}

}  // namespace vorxtest
