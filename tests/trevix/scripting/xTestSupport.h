// What the tests on an X server share. Xlib's macros follow: include this header last.
#pragma once

#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace trevix::testing {

inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The top-level window whose class starts with the prefix, searched through the whole tree (a
// window manager puts it into a frame of its own).
inline Window findByClass(Display* d, Window w, const std::string& prefix) {
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        const bool match = hint.res_class && std::string(hint.res_class).rfind(prefix, 0) == 0;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findByClass(d, children[i], prefix);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace trevix::testing
