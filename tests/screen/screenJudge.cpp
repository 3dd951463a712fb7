// screenJudge: grabs the root window of an X server and judges pictures by their pixels.
//
// The screen tests drive the built program through the X server and ask this tool what a person
// would see. Pictures are PNG files (kept as test artefacts); regions are X Y W H in root
// coordinates. Every command but runs prints one line; the predicates also end with exit code 1
// when the picture fails them, with a reason on the standard error stream.
//
//   grab OUT.png                       the whole root window as the X server shows it
//   settle OUT.png [WINDOW]            the same, once the screen has stopped changing; with a
//                                      window, first once its program has handled all input
//                                      sent before (see ping)
//   ping WINDOW [SECONDS]              whether the program of the window answers a _NET_WM_PING
//                                      (default limit 60 s): its answer comes once it has handled
//                                      every event the server sent it before, input included
//   has ATOM | has-owner SELECTION     whether the root carries the property / the selection
//                                      has an owner (a window manager, a compositor is up)
//   windows PID                        "ID X Y W H override title" per viewable window of PID
//   painted IMG X Y W H [UNDER.png]    not black, not one flat colour, and (given the picture
//                                      taken before the window opened) not see-through
//   text IMG X Y W H                   dark glyph ink on a light ground, spread as words are
//   inkbox IMG X Y W H                 "x y w h n": box of the pixels unlike the region's ground
//   changed A.png B.png X Y W H        "x y w h n": box of the pixels that differ between A and B
//   colour IMG X Y                     "r g b" of one pixel
//   runs IMG X Y W H                   one line per pixel row holding ink: "Y X:LENGTH ..." for
//                                      each run of pixels unlike the region's ground (how drawn
//                                      lines and dashes lie)
//   count IMG X Y W H RRGGBB [TOL]     "x y w h n": box and number of the pixels within TOL (each
//                                      channel, default 24) of the colour
//   offer SECONDS TARGET FILE ...      plays another program that copied: takes the clipboard and
//                                      serves the files' bytes as those targets, from a process
//                                      of its own that ends when another owner takes over or
//                                      after SECONDS; returns once the clipboard is taken
//   clipboard TARGET OUT               the clipboard's data as TARGET into OUT, as another program
//                                      pastes it; fails when the owner gives none
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>
#include <sys/types.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "screenJudge: %s\n", why.c_str());
    std::exit(2);
}

bool savePng(const Picture& pic, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pic.width), static_cast<png_uint_32>(pic.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(pic.width) * 3);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(c >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

Picture loadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) fail("cannot read " + path);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) fail("cannot decode " + path);
    Picture pic;
    pic.width = static_cast<int>(image.width);
    pic.height = static_cast<int>(image.height);
    pic.rgb.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height));
    for (size_t i = 0; i < pic.rgb.size(); ++i)
        pic.rgb[i] = (uint32_t(bytes[i * 3]) << 16) | (uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
    png_image_free(&image);
    return pic;
}

Display* openDisplay() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) fail("cannot open the display");
    return d;
}

Picture grabRoot(Display* d) {
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attrs{};
    XGetWindowAttributes(d, root, &attrs);
    XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                              AllPlanes, ZPixmap);
    if (!image) fail("cannot read the root window");
    Picture pic;
    pic.width = attrs.width;
    pic.height = attrs.height;
    pic.rgb.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height));
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            pic.rgb[static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return pic;
}

int writeShot(const Picture& pic, const std::string& out) {
    if (out != "/dev/null" && !savePng(pic, out)) fail("cannot write " + out);
    std::printf("%s %d %d\n", out.c_str(), pic.width, pic.height);
    return 0;
}

int grab(const std::string& out) {
    Display* d = openDisplay();
    const Picture pic = grabRoot(d);
    XCloseDisplay(d);
    return writeShot(pic, out);
}

// Sends the window's program a _NET_WM_PING and waits for its answer, which the program sends to
// the root window. The server hands a client its events in order, so the answer comes once the
// program has taken every event sent to it before the ping (the input of a test among them) and
// come back to its event loop; a second ping then also covers what it posted to itself while
// handling them (a repaint). False when no answer came within the limit.
bool ping(Display* d, Window w, double seconds) {
    // A window that has gone (its program ended) is no answer, not the end of the judge.
    static bool windowGone = false;
    XSetErrorHandler([](Display*, XErrorEvent*) {
        windowGone = true;
        return 0;
    });
    windowGone = false;
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(d, "_NET_WM_PING", False);
    XSelectInput(d, root, StructureNotifyMask);
    static long serial = static_cast<long>(getpid()) << 12;
    const long stamp = ++serial;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(pingAtom);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(d, w, False, NoEventMask, &event);
    XSync(d, False);
    if (windowGone) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    for (;;) {
        while (XPending(d) > 0) {
            XEvent answer;
            XNextEvent(d, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == pingAtom && answer.xclient.data.l[1] == stamp)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 100)));
    }
}

int pingCommand(Window w, double seconds) {
    Display* d = openDisplay();
    const bool answered = ping(d, w, seconds) && ping(d, w, seconds);
    XCloseDisplay(d);
    if (!answered) std::fprintf(stderr, "the program of window 0x%lx did not answer within %g s\n", w, seconds);
    return answered ? 0 : 1;
}

// Waits until the screen has stopped changing (two grabs 150 ms apart alike, at most 10 s) and
// keeps the last grab: the caret's blink is the one change that is let pass. Given a window, its
// program has first handled the input sent before (an unanswered ping leaves that out after 60 s).
int settle(const std::string& out, Window w) {
    Display* d = openDisplay();
    if (w != 0 && ping(d, w, 60)) ping(d, w, 60);
    XSync(d, False);
    Picture last = grabRoot(d);
    for (int i = 0; i < 66; ++i) {
        usleep(150 * 1000);
        Picture now = grabRoot(d);
        long differing = 0;
        for (size_t k = 0; k < now.rgb.size(); ++k) differing += now.rgb[k] != last.rgb[k];
        last = std::move(now);
        if (differing <= 64) break;
    }
    XCloseDisplay(d);
    return writeShot(last, out);
}

// Whether the root window carries the property (a window manager sets _NET_SUPPORTING_WM_CHECK).
int has(const std::string& name) {
    Display* d = openDisplay();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(d, name.c_str(), False);
    XGetWindowProperty(d, DefaultRootWindow(d), atom, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return type != None ? 0 : 1;
}

// Whether a client owns the selection (a compositor owns _NET_WM_CM_S0).
int hasOwner(const std::string& name) {
    Display* d = openDisplay();
    const Window owner = XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False));
    XCloseDisplay(d);
    return owner != None ? 0 : 1;
}

long windowPid(Display* d, Window w) {
    static const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

std::string windowTitle(Display* d, Window w) {
    static const Atom nameAtom = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, nameAtom, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success && data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    std::replace(title.begin(), title.end(), '\n', ' ');
    return title;
}

// Client windows sit below the root directly (override-redirect popups, or no window manager) or
// inside a window manager's frame: two levels are searched.
void listWindows(Display* d, Window w, long pid, int depth) {
    Window rootRet, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &rootRet, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs{};
        if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
        if (windowPid(d, children[i]) == pid) {
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(d, children[i], rootRet, 0, 0, &x, &y, &child);
            std::printf("0x%lx %d %d %d %d %d %s\n", children[i], x, y, attrs.width, attrs.height,
                        attrs.override_redirect ? 1 : 0, windowTitle(d, children[i]).c_str());
        } else if (depth < 3) {
            listWindows(d, children[i], pid, depth + 1);
        }
    }
    if (children) XFree(children);
}

int windows(long pid) {
    Display* d = openDisplay();
    listWindows(d, DefaultRootWindow(d), pid, 0);
    XCloseDisplay(d);
    return 0;
}

Region clip(const Picture& pic, Region r) {
    const int x0 = std::clamp(r.x, 0, pic.width), y0 = std::clamp(r.y, 0, pic.height);
    const int x1 = std::clamp(r.x + r.w, 0, pic.width), y1 = std::clamp(r.y + r.h, 0, pic.height);
    if (x1 <= x0 || y1 <= y0) fail("the region lies outside the picture");
    return {x0, y0, x1 - x0, y1 - y0};
}

int luminance(uint32_t c) { return (int((c >> 16) & 0xFF) * 299 + int((c >> 8) & 0xFF) * 587 + int(c & 0xFF) * 114) / 1000; }

int distance(uint32_t a, uint32_t b) {
    return std::max({std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF)), std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF)),
                     std::abs(int(a & 0xFF) - int(b & 0xFF))});
}

uint32_t groundColour(const Picture& pic, Region r) {
    std::map<uint32_t, int> counts;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++counts[pic.at(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long n = 0;
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++n;
    }
    void print() const {
        if (n == 0)
            std::printf("0 0 0 0 0\n");
        else
            std::printf("%d %d %d %d %ld\n", x0, y0, x1 - x0 + 1, y1 - y0 + 1, n);
    }
};

int painted(const Picture& pic, Region r, const Picture* under) {
    r = clip(pic, r);
    const long total = long(r.w) * r.h;
    long black = 0, same = 0;
    std::map<uint32_t, long> colours;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t c = pic.at(x, y);
            if (luminance(c) < 16) ++black;
            if (under && x < under->width && y < under->height && under->at(x, y) == c) ++same;
            ++colours[c];
        }
    const long blackPermille = black * 1000 / total, samePermille = same * 1000 / total;
    std::printf("black=%ld/1000 unchanged=%ld/1000 colours=%zu\n", blackPermille, under ? samePermille : -1L, colours.size());
    if (blackPermille > 600) {
        std::fprintf(stderr, "painted: the region is black\n");
        return 1;
    }
    if (colours.size() < 2) {
        std::fprintf(stderr, "painted: the region is one flat colour\n");
        return 1;
    }
    if (under && samePermille > 900) {
        std::fprintf(stderr, "painted: the region shows what lies beneath it\n");
        return 1;
    }
    return 0;
}

// Text: dark pixels on a light ground, in several separate columns (glyphs), not one block.
int text(const Picture& pic, Region r) {
    r = clip(pic, r);
    const uint32_t ground = groundColour(pic, r);
    if (luminance(ground) < 128) {
        std::printf("ground=%06x\n", ground);
        std::fprintf(stderr, "text: the ground is dark\n");
        return 1;
    }
    long ink = 0;
    int inkColumns = 0, runs = 0;
    bool inRun = false;
    for (int x = r.x; x < r.x + r.w; ++x) {
        int columnInk = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            if (luminance(pic.at(x, y)) < luminance(ground) - 96) ++columnInk;
        ink += columnInk;
        if (columnInk) ++inkColumns;
        if (columnInk && !inRun) ++runs;
        inRun = columnInk != 0;
    }
    std::printf("ground=%06x ink=%ld columns=%d strokes=%d\n", ground, ink, inkColumns, runs);
    if (runs < 3 || ink * 10 > long(r.w) * r.h * 6) {
        std::fprintf(stderr, "text: no glyph ink in the region\n");
        return 1;
    }
    return 0;
}

int inkbox(const Picture& pic, Region r) {
    r = clip(pic, r);
    const uint32_t ground = groundColour(pic, r);
    Box box;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (distance(pic.at(x, y), ground) > 48) box.add(x, y);
    box.print();
    return 0;
}

int changed(const Picture& a, const Picture& b, Region r) {
    if (a.width != b.width || a.height != b.height) fail("the pictures differ in size");
    r = clip(a, r);
    Box box;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (distance(a.at(x, y), b.at(x, y)) > 24) box.add(x, y);
    box.print();
    return 0;
}

int runs(const Picture& pic, Region r) {
    r = clip(pic, r);
    const uint32_t ground = groundColour(pic, r);
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::string line;
        for (int x = r.x; x < r.x + r.w;) {
            if (distance(pic.at(x, y), ground) <= 48) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < r.x + r.w && distance(pic.at(x, y), ground) > 48) ++x;
            line += " " + std::to_string(start) + ":" + std::to_string(x - start);
        }
        if (!line.empty()) std::printf("%d%s\n", y, line.c_str());
    }
    return 0;
}

int count(const Picture& pic, Region r, uint32_t colour, int tolerance) {
    r = clip(pic, r);
    Box box;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t c = pic.at(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
            if (near) box.add(x, y);
        }
    box.print();
    return 0;
}

// ---- the clipboard of another program

std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(std::string("cannot read ") + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The next event of the display; false once the deadline has passed without one.
bool nextEvent(Display* d, std::chrono::steady_clock::time_point deadline, XEvent& e) {
    while (!XPending(d)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 100);
    }
    XNextEvent(d, &e);
    return true;
}

int offer(double seconds, int count, char** pairs) {
    std::vector<std::pair<std::string, std::string>> data;
    for (int i = 0; i + 1 < count; i += 2) data.emplace_back(pairs[i], fileBytes(pairs[i + 1]));
    Display* d = openDisplay();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), targets = XInternAtom(d, "TARGETS", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    if (XGetSelectionOwner(d, clipboard) != w) fail("cannot take the clipboard");
    XFlush(d);
    // The caller goes on once the clipboard is taken; the child answers the requests.
    const pid_t child = fork();
    if (child < 0) fail("cannot fork");
    if (child > 0) return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    XEvent e;
    while (nextEvent(d, end, e)) {
        if (e.type == SelectionClear) break;
        if (e.type != SelectionRequest) continue;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = d;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        const Atom into = r.property != None ? r.property : r.target;
        if (r.target == targets) {
            std::vector<Atom> atoms{targets};
            for (const auto& [name, bytes] : data) atoms.push_back(XInternAtom(d, name.c_str(), False));
            XChangeProperty(d, r.requestor, into, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
            reply.property = into;
        } else {
            for (const auto& [name, bytes] : data)
                if (XInternAtom(d, name.c_str(), False) == r.target) {
                    XChangeProperty(d, r.requestor, into, r.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
                    reply.property = into;
                }
        }
        XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
    }
    XCloseDisplay(d);
    _exit(0);
}

int clipboardData(const char* target, const char* out) {
    Display* d = openDisplay();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), into = XInternAtom(d, "SCREEN_JUDGE_CLIP", False);
    XConvertSelection(d, clipboard, XInternAtom(d, target, False), into, w, CurrentTime);
    XFlush(d);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    XEvent e;
    while (nextEvent(d, end, e)) {
        if (e.type != SelectionNotify) continue;
        if (e.xselection.property == None) fail(std::string("the clipboard gives no ") + target);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* bytes = nullptr;
        XGetWindowProperty(d, w, into, 0, 1 << 24, True, AnyPropertyType, &type, &format, &n, &after, &bytes);
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes), std::streamsize(n * (format / 8)));
        if (bytes) XFree(bytes);
        XCloseDisplay(d);
        return 0;
    }
    fail("the clipboard did not answer");
}

Region regionFrom(char** argv) { return {std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])}; }

int usage() {
    std::fprintf(stderr,
                 "usage: screenJudge grab OUT.png | settle OUT.png [WINDOW] | ping WINDOW [SECONDS] | windows PID | painted IMG X Y W H [UNDER.png] |\n"
                 "       text IMG X Y W H | inkbox IMG X Y W H | changed A B X Y W H | colour IMG X Y |\n"
                 "       runs IMG X Y W H | count IMG X Y W H RRGGBB [TOL] | offer SECONDS TARGET FILE ... |\n"
                 "       clipboard TARGET OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "grab" && argc == 3) return grab(argv[2]);
    if (command == "settle" && (argc == 3 || argc == 4))
        return settle(argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
    if (command == "ping" && (argc == 3 || argc == 4))
        return pingCommand(std::strtoul(argv[2], nullptr, 0), argc == 4 ? std::atof(argv[3]) : 60);
    if (command == "has" && argc == 3) return has(argv[2]);
    if (command == "has-owner" && argc == 3) return hasOwner(argv[2]);
    if (command == "windows" && argc == 3) return windows(std::atol(argv[2]));
    if (command == "painted" && (argc == 7 || argc == 8)) {
        const Picture pic = loadPng(argv[2]);
        if (argc == 8) {
            const Picture under = loadPng(argv[7]);
            return painted(pic, regionFrom(argv + 3), &under);
        }
        return painted(pic, regionFrom(argv + 3), nullptr);
    }
    if (command == "text" && argc == 7) return text(loadPng(argv[2]), regionFrom(argv + 3));
    if (command == "inkbox" && argc == 7) return inkbox(loadPng(argv[2]), regionFrom(argv + 3));
    if (command == "runs" && argc == 7) return runs(loadPng(argv[2]), regionFrom(argv + 3));
    if (command == "count" && (argc == 8 || argc == 9))
        return count(loadPng(argv[2]), regionFrom(argv + 3), uint32_t(std::strtoul(argv[7], nullptr, 16)),
                     argc == 9 ? std::atoi(argv[8]) : 24);
    if (command == "changed" && argc == 8) return changed(loadPng(argv[2]), loadPng(argv[3]), regionFrom(argv + 4));
    if (command == "offer" && argc >= 5 && argc % 2 == 1) return offer(std::atof(argv[2]), argc - 3, argv + 3);
    if (command == "clipboard" && argc == 4) return clipboardData(argv[2], argv[3]);
    if (command == "colour" && argc == 5) {
        const Picture pic = loadPng(argv[2]);
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) fail("the point lies outside the picture");
        const uint32_t c = pic.at(x, y);
        std::printf("%u %u %u\n", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        return 0;
    }
    return usage();
}
