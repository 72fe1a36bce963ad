// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the X server what the user meets, for the end-to-end tests.
//   xprobe cursor             prints the pointer image's size, hot spot and a checksum
//   xprobe cursor-is ICON     exits 0 when the pointer image is the 32 x 32 image of ICON
//   xprobe frame WINDOW ICON  prints the window's frame as the server holds it: window type,
//                             transient owner, task bar, Motif functions and decorations,
//                             size limits, and whether its icon is the 32 x 32 image of ICON
//   xprobe wm ICON            a minimal window manager: maps and configures windows as asked,
//                             iconifies on WM_CHANGE_STATE, and prints each window's frame
//                             when it asks to be mapped; prints "ready" once it runs
//   xprobe paint-at-bell WINDOW FOLDER STATUS EMPTY MARKED [PLAYED...]
//                             waits until the PLAYED cells show their marks, prints
//                             "listening", and at the next bell checks that the EMPTY cell
//                             already shows the MARKED cell's mark and the STATUS line has
//                             changed; rectangles are x,y,width,height in the window; when
//                             not, writes the window as it was before, at the bell and
//                             after to the PNG files "window-*.png" in FOLDER
//   xprobe marks WINDOW X Y W H [X Y W H ...]
//                             prints one letter for each rectangle of the window, as one
//                             picture of it on the screen shows them: "." no ink, "X" ink at
//                             the middle of the ink, "O" ink around an empty middle
//   xprobe squares WINDOW SIZE
//                             prints "X Y" for each SIZE x SIZE square of the window whose
//                             outline is yellow, as the picture boxes of the program picture
//                             are, in reading order of their top left corners
//   xprobe bells              prints "ready" once it listens to the core keyboard's XKB bell
//                             events, then "bell TIME" for each bell (TIME: the server's, in
//                             ms); on SIGUSR1 it prints "count N", the bells heard so far,
//                             after all bells the server rang before the signal; runs until
//                             it is terminated
//   xprobe look WINDOW REFERENCE DIFFERENT
//                             waits until the window's client area shows exactly the PNG
//                             REFERENCE, up to 30 s; else writes what it shows to the PNG
//                             DIFFERENT, the differing pixels in red to DIFFERENT with
//                             "-diff" before ".png", and says where they differ
//   xprobe keys ACTION...     sends key codes as a keyboard does, through XTest alone: for
//                             each ACTION, "+CODE" presses the key, "-CODE" releases it and
//                             CODE does both, a few milliseconds apart; the layout makes of
//                             them what it makes
//   xprobe numlock on|off     sets Num Lock's locked state
//   xprobe ping WINDOW        sends the window a window manager's _NET_WM_PING
//   xprobe group N            makes the keyboard's layout group N (0 for the first) the
//                             active one, and fails unless the server then has it
//   xprobe contrast WINDOW X Y W H [#RRGGBB]
//                             prints the highest contrast, by the WCAG formula, of a pixel
//                             of the rectangle against the colour given, else against the
//                             rectangle's top left pixel
//   xprobe cut WINDOW SCALE KIND,X,Y,W,H...
//                             prints "whole" or "cut" for each control, given in logical
//                             pixels that SCALE device pixels make: "cut" when ink, 2:1
//                             against the ground at its top left corner, reaches the last
//                             column of a label (KIND "label"), the last column or row of a
//                             label that wraps its text ("wrapped"), or the left or right
//                             edge inside the frame of a button ("button")
//   xprobe picture WINDOW X Y SCALE ICON
//                             compares the square at X,Y, in device pixels, with the 32 x 32
//                             image of ICON on yellow, enlarged SCALE times: prints "colours
//                             N differing M", the colours in the square and the pixels of the
//                             image whose middle shows another colour
//   xprobe cursor-shape ICON WINDOW X Y
//                             prints "WxH hot X,Y colours N differing M contrast C" for the
//                             pointer image: its colours (transparent ones included), the
//                             pixels of the 32 x 32 image of ICON whose middle is opaque where
//                             the icon's is not or the other way round, and the lowest
//                             contrast of its opaque pixels against the window's pixel at X,Y
//   xprobe snap WINDOW PNG    writes the window's client area to PNG once it has stayed
//                             the same for a second
//   xprobe repaints WINDOW X Y W H [X Y W H ...]
//                             prints "ready" once it watches what is drawn into the window,
//                             then "repaint X,Y,W,H" for each drawing that touches one of the
//                             rectangles; on SIGUSR1 it prints "count N", those seen so far,
//                             after all that the server drew before the signal; runs until
//                             it is terminated
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QString>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The 32 x 32 image of an .ico file, or a null image.
QImage IconImage32(const char* path) {
    QImageReader reader(QString::fromLocal8Bit(path));
    QImage image;
    do {
        image = reader.read();
    } while (!image.isNull() && image.size() != QSize(32, 32) && reader.jumpToNextImage());
    if (image.size() != QSize(32, 32)) {
        std::fprintf(stderr, "xprobe: no 32 x 32 image in %s\n", path);
        return QImage();
    }
    return image;
}

Display* OpenDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
    }
    return display;
}

struct CursorImage {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    QImage pixels;
};

bool ReadCursor(CursorImage& cursor) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return false;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
        XCloseDisplay(display);
        return false;
    }
    cursor.width = image->width;
    cursor.height = image->height;
    cursor.xhot = image->xhot;
    cursor.yhot = image->yhot;
    cursor.pixels = QImage(cursor.width, cursor.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            // XFixes hands out 32-bit ARGB values in longs.
            cursor.pixels.setPixel(x, y, static_cast<QRgb>(image->pixels[y * cursor.width + x]));
        }
    }
    XFree(image);
    XCloseDisplay(display);
    return true;
}

int CursorProbe(int argc, char* argv[]) {
    CursorImage cursor;
    if (!ReadCursor(cursor)) {
        return 2;
    }
    if (std::strcmp(argv[1], "cursor") == 0) {
        quint32 sum = 0;
        for (int y = 0; y < cursor.height; ++y) {
            for (int x = 0; x < cursor.width; ++x) {
                sum = sum * 31 + cursor.pixels.pixel(x, y);
            }
        }
        std::printf("%dx%d hot %d,%d sum %08x\n", cursor.width, cursor.height, cursor.xhot,
                    cursor.yhot, sum);
        return 0;
    }
    if (argc != 3) {
        return 2;
    }
    QImage expected = IconImage32(argv[2]);
    if (expected.isNull()) {
        return 2;
    }
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool same = cursor.width == 32 && cursor.height == 32 && cursor.xhot == 16 &&
                      cursor.yhot == 16 && cursor.pixels == expected;
    return same ? 0 : 1;
}

// ---- Window frames

// A property of 32-bit items, which Xlib hands out in longs; empty when it is missing or
// of another type.
std::vector<unsigned long> Property32(Display* display, Window window, const char* name,
                                      Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False,
                           type, &actualType, &format, &count, &after, &data) == Success &&
        actualType == type && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

struct Bit {
    unsigned long value;
    const char* name;
};

std::string BitNames(unsigned long bits, const std::vector<Bit>& names) {
    std::string text;
    for (const Bit& bit : names) {
        if ((bits & bit.value) != 0) {
            if (!text.empty()) {
                text += ',';
            }
            text += bit.name;
        }
    }
    return text.empty() ? "none" : text;
}

// The window type a window manager reads first, "normal" for _NET_WM_WINDOW_TYPE_NORMAL.
std::string WindowType(Display* display, Window window) {
    const std::vector<unsigned long> types =
        Property32(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (types.empty()) {
        return "unset";
    }
    char* name = XGetAtomName(display, types.front());
    std::string type = name != nullptr ? name : "";
    if (name != nullptr) {
        XFree(name);
    }
    const std::string prefix = "_NET_WM_WINDOW_TYPE_";
    if (type.rfind(prefix, 0) == 0) {
        type.erase(0, prefix.size());
    }
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

// WM_TRANSIENT_FOR: "none", "hidden" for a window that is never shown, such as the client
// leader, or "window".
std::string TransientFor(Display* display, Window window) {
    Window owner = None;
    if (XGetTransientForHint(display, window, &owner) == 0 || owner == None) {
        return "none";
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, owner, &attributes) == 0 ||
        attributes.map_state == IsUnmapped) {
        return "hidden";
    }
    return "window";
}

// One line: "type=normal transient=none taskbar=shown functions=move,close
// decorations=border,title,menu size=436x402..436x402 icon=program" for the main window.
std::string FrameSummary(Display* display, Window window, const QImage& picture) {
    const Atom skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const std::vector<unsigned long> states = Property32(display, window, "_NET_WM_STATE", XA_ATOM);
    const bool skipped = std::find(states.begin(), states.end(), skipTaskbar) != states.end();
    std::string summary = "type=" + WindowType(display, window) +
                          " transient=" + TransientFor(display, window) +
                          (skipped ? " taskbar=skip" : " taskbar=shown");

    // flags, functions, decorations, input mode, status
    const std::vector<unsigned long> motif = Property32(
        display, window, "_MOTIF_WM_HINTS", XInternAtom(display, "_MOTIF_WM_HINTS", False));
    const bool functions = motif.size() >= 3 && (motif[0] & 1) != 0;
    const bool decorations = motif.size() >= 3 && (motif[0] & 2) != 0;
    summary += " functions=" + (functions ? BitNames(motif[1], {{1, "all"},
                                                                {2, "resize"},
                                                                {4, "move"},
                                                                {8, "minimize"},
                                                                {16, "maximize"},
                                                                {32, "close"}})
                                          : std::string("unset"));
    summary += " decorations=" + (decorations ? BitNames(motif[2], {{1, "all"},
                                                                    {2, "border"},
                                                                    {4, "resizeh"},
                                                                    {8, "title"},
                                                                    {16, "menu"},
                                                                    {32, "minimize"},
                                                                    {64, "maximize"}})
                                              : std::string("unset"));

    XSizeHints hints{};
    long supplied = 0;
    const bool hinted = XGetWMNormalHints(display, window, &hints, &supplied) != 0;
    auto size = [](bool given, int width, int height) {
        return given ? std::to_string(width) + "x" + std::to_string(height) : std::string("none");
    };
    summary +=
        " size=" + size(hinted && (hints.flags & PMinSize), hints.min_width, hints.min_height) +
        ".." + size(hinted && (hints.flags & PMaxSize), hints.max_width, hints.max_height);

    // _NET_WM_ICON: width, height and width x height ARGB values, for each image.
    const std::vector<unsigned long> icon =
        Property32(display, window, "_NET_WM_ICON", XA_CARDINAL);
    std::string found = "none";
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const unsigned long width = icon[at], height = icon[at + 1];
        if (width == 0 || height == 0 || at + 2 + width * height > icon.size()) {
            break;
        }
        if (width == 32 && height == 32) {
            QImage image(32, 32, QImage::Format_ARGB32);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    image.setPixel(x, y, static_cast<QRgb>(icon[at + 2 + y * 32 + x]));
                }
            }
            found = image == picture.convertToFormat(QImage::Format_ARGB32) ? "program" : "other";
        }
        at += 2 + width * height;
    }
    return summary + " icon=" + found;
}

int Frame(char* argv[]) {
    const QImage picture = IconImage32(argv[3]);
    Display* display = OpenDisplay();
    if (picture.isNull() || display == nullptr) {
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    std::printf("%s\n", FrameSummary(display, window, picture).c_str());
    XCloseDisplay(display);
    return 0;
}

bool redirectRefused = false;

// A window manager does not stop for errors about windows that have just gone; only
// being refused the redirection, because another one runs, counts.
int NoteError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) {
        redirectRefused = true;
    }
    return 0;
}

void SetWmState(Display* display, Window window, long state) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long value[2] = {state, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
}

// What a window manager does that the program meets: it reads a window's frame when the
// window asks to be mapped, maps it, honours its configure requests, and iconifies it on
// the ICCCM request that `xdotool windowminimize` sends. Mapping an iconic window again
// restores it.
int WindowManager(char* argv[]) {
    const QImage picture = IconImage32(argv[2]);
    Display* display = OpenDisplay();
    if (picture.isNull() || display == nullptr) {
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    XSetErrorHandler(NoteError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (redirectRefused) {
        std::fprintf(stderr, "xprobe: another window manager is running\n");
        return 2;
    }
    const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    std::printf("ready\n");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            const Window window = event.xmaprequest.window;
            char* title = nullptr;
            XFetchName(display, window, &title);
            std::printf("map \"%s\" %s\n", title != nullptr ? title : "",
                        FrameSummary(display, window, picture).c_str());
            if (title != nullptr) {
                XFree(title);
            }
            SetWmState(display, window, NormalState);
            XMapWindow(display, window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{
                request.x,     request.y,     request.width, request.height, request.border_width,
                request.above, request.detail};
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                             &changes);
        } else if (event.type == ClientMessage && event.xclient.message_type == changeState &&
                   event.xclient.data.l[0] == IconicState) {
            SetWmState(display, event.xclient.window, IconicState);
            XUnmapWindow(display, event.xclient.window);
        }
        XFlush(display);
    }
}

// ---- The picture at the bell

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

bool ParseArea(const char* text, Area& area) {
    return std::sscanf(text, "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) == 4;
}

// What the server shows of the area of the window now.
QImage Snapshot(Display* display, Window window, const Area& area) {
    XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    QImage pixels(area.width, area.height, QImage::Format_RGB32);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            pixels.setPixel(x, y, image != nullptr ? static_cast<QRgb>(XGetPixel(image, x, y)) : 0);
        }
    }
    if (image != nullptr) {
        XDestroyImage(image);
    }
    return pixels;
}

// Asks for the server's XKB bell events; their event type is xkbEventBase.
bool SelectBellEvents(Display* display, int& xkbEventBase) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &xkbEventBase, &error, &major, &minor) ||
        !XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        std::fprintf(stderr, "xprobe: no XKB bell events\n");
        return false;
    }
    return true;
}

// How long a probe waits for what it expects: a guard against a program that hangs, long
// enough for the slowest machine.
constexpr std::chrono::seconds Patience(200);

// Waits up to the time for an XKB bell event; false when none came.
bool WaitForBell(Display* display, int xkbEventBase, std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == xkbEventBase &&
                reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        fd_set connection;
        FD_ZERO(&connection);
        FD_SET(ConnectionNumber(display), &connection);
        timeval timeout{static_cast<time_t>(left.count() / 1000000),
                        static_cast<suseconds_t>(left.count() % 1000000)};
        select(ConnectionNumber(display) + 1, &connection, nullptr, nullptr, &timeout);
    }
}

int PaintAtBell(Display* display, int argc, char* argv[]) {
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    const QString folder = QString::fromLocal8Bit(argv[3]);
    Area status, empty, marked;
    std::vector<Area> played;
    if (!ParseArea(argv[4], status) || !ParseArea(argv[5], empty) || !ParseArea(argv[6], marked)) {
        return 2;
    }
    played.push_back(marked);
    for (int i = 7; i < argc; ++i) {
        if (!ParseArea(argv[i], played.emplace_back())) {
            return 2;
        }
    }
    int xkbEventBase = 0;
    if (!SelectBellEvents(display, xkbEventBase)) {
        return 2;
    }

    // The board before the last move: every played cell painted with its mark. The cells
    // are compared in one picture of the window: pictures taken one after the other may
    // straddle a paint, such as the window's first, and match a blank cell with a mark.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const Area whole{0, 0, attributes.width, attributes.height};
    const auto part = [](const QImage& picture, const Area& area) {
        return picture.copy(area.x, area.y, area.width, area.height);
    };
    QImage before;
    const auto settled = [&] {
        before = Snapshot(display, window, whole);
        const QImage free = part(before, empty);
        for (const Area& cell : played) {
            if (part(before, cell) == free) {
                return false;
            }
        }
        return true;
    };
    const auto patience = std::chrono::steady_clock::now() + Patience;
    while (!settled()) {
        if (std::chrono::steady_clock::now() > patience) {
            std::fprintf(stderr, "xprobe: the played cells never showed their marks\n");
            return 1;
        }
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const QImage statusBefore = part(before, status);
    const QImage mark = part(before, marked);
    XSync(display, True); // listen from here on
    std::printf("listening\n");
    std::fflush(stdout);

    if (!WaitForBell(display, xkbEventBase, Patience)) {
        std::fprintf(stderr, "xprobe: no bell\n");
        return 1;
    }
    const auto bell = std::chrono::steady_clock::now();
    const QImage atBell = Snapshot(display, window, whole);
    const bool cellPainted = part(atBell, empty) == mark;
    const bool statusPainted = part(atBell, status) != statusBefore;
    if (cellPainted && statusPainted) {
        std::printf("painted before the bell\n");
        return 0;
    }
    // How late the picture comes, if at all, and what the server showed tell what went
    // wrong.
    QImage after;
    bool late = false;
    for (;;) {
        after = Snapshot(display, window, whole);
        if (part(after, empty) == mark && part(after, status) != statusBefore) {
            late = true;
            break;
        }
        if (std::chrono::steady_clock::now() - bell > std::chrono::seconds(5)) {
            break;
        }
    }
    const auto lateness = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - bell);
    const QImage markAfter = part(after, marked);
    const struct {
        const char* name;
        const QImage& image;
    } pictures[] = {{"before", before}, {"at-bell", atBell}, {"after", after}};
    std::string written;
    for (const auto& picture : pictures) {
        const QString path = folder + QStringLiteral("/window-") + QLatin1String(picture.name) +
                             QStringLiteral(".png");
        if (picture.image.save(path)) {
            written += ' ';
            written += path.toStdString();
        }
    }
    const char* what = !cellPainted && !statusPainted ? "last mark and the status line were"
                       : !cellPainted                 ? "last mark was"
                                                      : "status line was";
    if (late) {
        std::printf("at the bell the %s not painted yet; painted %.1f ms later; pictures:%s\n",
                    what, static_cast<double>(lateness.count()) / 1000.0, written.c_str());
    } else {
        std::printf("at the bell the %s not painted yet; not painted 5 s later either (the "
                    "marked cell %s since); pictures:%s\n",
                    what, markAfter == mark ? "unchanged" : "changed", written.c_str());
    }
    return 1;
}

int PaintAtBell(int argc, char* argv[]) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    const int result = PaintAtBell(display, argc, argv);
    XCloseDisplay(display);
    return result;
}

// ---- Marks on the screen

bool xFailed = false;

int NoteXError(Display*, XErrorEvent* error) {
    std::fprintf(stderr, "xprobe: X error %d\n", error->error_code);
    xFailed = true;
    return 0;
}

// One colour channel, 0 to 255, of a pixel of a true-colour image.
int Channel(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return mask == 0 ? 0 : static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
}

// Brightness 0 to 255 of a pixel of a true-colour image.
int Brightness(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    auto channel = [pixel](unsigned long mask) { return Channel(pixel, mask); };
    return (channel(image->red_mask) * 3 + channel(image->green_mask) * 6 +
            channel(image->blue_mask)) /
           10;
}

// Ink is what is much darker or much lighter than the rectangle's top left pixel, the
// background: dark marks on a light palette, light ones on a dark palette.
char MarkIn(XImage* image) {
    const int background = Brightness(image, 0, 0);
    auto ink = [&](int x, int y) { return std::abs(Brightness(image, x, y) - background) > 96; };
    int left = image->width, right = -1, top = image->height, bottom = -1;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return '.';
    }
    // An X crosses in the middle of its ink; an O leaves it empty.
    return ink((left + right) / 2, (top + bottom) / 2) ? 'X' : 'O';
}

// The rectangles are read from one picture of the window: read one after the other, they
// could straddle a paint and show a later mark without the earlier ones drawn with it.
int PrintMarks(int count, char* arguments[]) {
    if (count < 5 || (count - 1) % 4 != 0) {
        return 2;
    }
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(NoteXError);
    const Window window = std::strtoul(arguments[0], nullptr, 0);
    std::vector<QRect> rectangles;
    QRect all;
    for (int i = 1; i + 3 < count; i += 4) {
        rectangles.emplace_back(std::atoi(arguments[i]), std::atoi(arguments[i + 1]),
                                std::atoi(arguments[i + 2]), std::atoi(arguments[i + 3]));
        all |= rectangles.back();
    }
    XImage* image = XGetImage(display, window, all.x(), all.y(), static_cast<unsigned>(all.width()),
                              static_cast<unsigned>(all.height()), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || xFailed) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return 2;
    }
    std::string marks;
    for (const QRect& rectangle : rectangles) {
        XImage* part = XSubImage(image, rectangle.x() - all.x(), rectangle.y() - all.y(),
                                 static_cast<unsigned>(rectangle.width()),
                                 static_cast<unsigned>(rectangle.height()));
        // The part has the pixels, not the colour masks that tell their channels.
        part->red_mask = image->red_mask;
        part->green_mask = image->green_mask;
        part->blue_mask = image->blue_mask;
        marks += MarkIn(part);
        XDestroyImage(part);
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::printf("%s\n", marks.c_str());
    return 0;
}

// ---- The program picture's boxes

bool Yellow(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    auto channel = [pixel](unsigned long mask) { return Channel(pixel, mask); };
    return channel(image->red_mask) > 240 && channel(image->green_mask) > 240 &&
           channel(image->blue_mask) < 16;
}

int PrintSquares(char* arguments[]) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(NoteXError);
    const Window window = std::strtoul(arguments[0], nullptr, 0);
    const int size = std::atoi(arguments[1]);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (size > 1 && XGetWindowAttributes(display, window, &attributes) != 0) {
        image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    if (image == nullptr || xFailed) {
        XCloseDisplay(display);
        return 2;
    }
    auto outlined = [&](int left, int top) {
        const int right = left + size - 1, bottom = top + size - 1;
        // Yellow beside no corner: the square is no part of a larger one.
        if (right + 1 >= image->width || bottom + 1 >= image->height ||
            (left > 0 && Yellow(image, left - 1, top)) ||
            (top > 0 && Yellow(image, left, top - 1)) || Yellow(image, right + 1, top) ||
            Yellow(image, left, bottom + 1)) {
            return false;
        }
        for (int i = 0; i < size; ++i) {
            if (!Yellow(image, left + i, top) || !Yellow(image, left + i, bottom) ||
                !Yellow(image, left, top + i) || !Yellow(image, right, top + i)) {
                return false;
            }
        }
        return true;
    };
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (Yellow(image, x, y) && outlined(x, y)) {
                std::printf("%d %d\n", x, y);
            }
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

// ---- Bells

int signalPipe[2];

void OnCountRequest(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

// Prints "ready", then hands each event to `seen`, which returns true for one that counts;
// on SIGUSR1 prints "count N" after a round trip. Runs until the server goes away.
template <class Seen> int WatchEvents(Display* display, Seen seen) {
    if (pipe(signalPipe) != 0) {
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = OnCountRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    long counted = 0;
    auto drain = [&] {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (seen(event)) {
                ++counted;
                std::fflush(stdout);
            }
        }
    };
    pollfd sources[2] = {{ConnectionNumber(display), POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    for (;;) {
        drain();
        if (poll(sources, 2, -1) < 0) {
            continue; // interrupted by the signal, whose byte waits in the pipe
        }
        if ((sources[0].revents & (POLLERR | POLLHUP)) != 0) {
            return 1; // the server went away
        }
        if ((sources[1].revents & POLLIN) != 0) {
            char byte = 0;
            [[maybe_unused]] const auto got = read(signalPipe[0], &byte, 1);
            // The round trip brings in every event the server sent before it.
            XSync(display, False);
            drain();
            std::printf("count %ld\n", counted);
            std::fflush(stdout);
        }
    }
}

int WatchBells() {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    int eventBase = 0;
    if (!SelectBellEvents(display, eventBase)) {
        return 2;
    }
    return WatchEvents(display, [eventBase](const XEvent& event) {
        const auto* xkb = reinterpret_cast<const XkbEvent*>(&event);
        if (event.type != eventBase || xkb->any.xkb_type != XkbBellNotify) {
            return false;
        }
        std::printf("bell %lu\n", xkb->bell.time);
        return true;
    });
}

// Every drawing into the window reaches the server as damage to it, reported rectangle by
// rectangle, whichever way the program draws.
int WatchRepaints(int count, char* arguments[]) {
    if (count < 5 || (count - 1) % 4 != 0) {
        return 2;
    }
    Display* display = OpenDisplay();
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &eventBase, &errorBase)) {
        return 2;
    }
    const Window window = std::strtoul(arguments[0], nullptr, 0);
    struct Area {
        int x, y, width, height;
    };
    std::vector<Area> areas;
    for (int i = 1; i + 3 < count; i += 4) {
        areas.push_back({std::atoi(arguments[i]), std::atoi(arguments[i + 1]),
                         std::atoi(arguments[i + 2]), std::atoi(arguments[i + 3])});
    }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    return WatchEvents(display, [eventBase, areas](const XEvent& event) {
        if (event.type != eventBase + XDamageNotify) {
            return false;
        }
        const XRectangle& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        for (const Area& area : areas) {
            if (drawn.x < area.x + area.width && area.x < drawn.x + drawn.width &&
                drawn.y < area.y + area.height && area.y < drawn.y + drawn.height) {
                std::printf("repaint %d,%d,%d,%d\n", drawn.x, drawn.y, drawn.width, drawn.height);
                return true;
            }
        }
        return false;
    });
}

// ---- The look of a window

// The whole client area of the window as the server shows it; a null image while the
// window is not viewable.
QImage ClientArea(Display* display, Window window) {
    XWindowAttributes attributes{};
    xFailed = false;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return QImage();
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || xFailed) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return QImage();
    }
    QImage pixels(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            pixels.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)));
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::string Colour(QRgb pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", pixel & 0xffffffu);
    return text;
}

// Where the image differs from the reference: how many pixels, the first one in reading
// order with both colours, and the box around all of them. Writes the differing pixels
// in red over a faded copy of the reference to `marked`.
std::string Differences(const QImage& reference, const QImage& seen, const QString& marked) {
    if (seen.size() != reference.size()) {
        return "the client area is " + std::to_string(seen.width()) + "x" +
               std::to_string(seen.height()) + ", the reference " +
               std::to_string(reference.width()) + "x" + std::to_string(reference.height());
    }
    QImage map(reference.size(), QImage::Format_RGB32);
    long count = 0;
    int left = reference.width(), right = -1, top = reference.height(), bottom = -1;
    std::string first;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb want = reference.pixel(x, y), got = seen.pixel(x, y);
            if (want == got) {
                const int grey = 192 + qGray(want) / 4;
                map.setPixel(x, y, qRgb(grey, grey, grey));
                continue;
            }
            map.setPixel(x, y, qRgb(255, 0, 0));
            if (count++ == 0) {
                first = "first at " + std::to_string(x) + "," + std::to_string(y) + " (" +
                        Colour(got) + " instead of " + Colour(want) + ")";
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    map.save(marked);
    return std::to_string(count) + " pixels differ, " + first + ", all within x " +
           std::to_string(left) + ".." + std::to_string(right) + ", y " + std::to_string(top) +
           ".." + std::to_string(bottom) + "; marked in " + marked.toStdString();
}

int Look(char* argv[]) {
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    const QString referencePath = QString::fromLocal8Bit(argv[3]);
    const QString differentPath = QString::fromLocal8Bit(argv[4]);
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull()) {
        std::fprintf(stderr, "xprobe: cannot read %s\n", argv[3]);
        return 2;
    }
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(NoteXError);
    // The program may still be painting; only a picture that never matches fails.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QImage seen;
    for (;;) {
        seen = ClientArea(display, window);
        if (seen == reference) {
            XCloseDisplay(display);
            return 0;
        }
        if (std::chrono::steady_clock::now() > patience) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    if (seen.isNull()) {
        std::printf("the window is not on the screen\n");
        return 1;
    }
    seen.save(differentPath);
    QString marked = differentPath;
    marked.insert(marked.endsWith(QStringLiteral(".png")) ? marked.size() - 4 : marked.size(),
                  QStringLiteral("-diff"));
    std::printf("%s; the window shows %s\n", Differences(reference, seen, marked).c_str(), argv[4]);
    return 1;
}

int Snap(char* argv[]) {
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(NoteXError);
    QImage last;
    int unchanged = 0;
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (unchanged < 10) {
        if (std::chrono::steady_clock::now() > patience) {
            std::fprintf(stderr, "xprobe: the window does not settle\n");
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const QImage seen = ClientArea(display, window);
        unchanged = !seen.isNull() && seen == last ? unchanged + 1 : 0;
        last = seen;
    }
    XCloseDisplay(display);
    return last.save(QString::fromLocal8Bit(argv[3])) ? 0 : 2;
}

// ---- Contrast, cut texts and crisp pictures

double Linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The WCAG contrast ratio, from 1 to 21.
double Contrast(QRgb first, QRgb second) {
    auto luminance = [](QRgb colour) {
        return 0.2126 * Linear(qRed(colour)) + 0.7152 * Linear(qGreen(colour)) +
               0.0722 * Linear(qBlue(colour));
    };
    const double a = luminance(first), b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool ParseColour(const char* text, QRgb& colour) {
    unsigned value = 0;
    if (std::sscanf(text, "#%6x", &value) != 1) {
        return false;
    }
    colour = 0xff000000u | value;
    return true;
}

QImage WindowImage(char* windowArgument) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return QImage();
    }
    XSetErrorHandler(NoteXError);
    const QImage image = ClientArea(display, std::strtoul(windowArgument, nullptr, 0));
    XCloseDisplay(display);
    return image;
}

int PrintContrast(int argc, char* argv[]) {
    const QImage image = WindowImage(argv[2]);
    const QRect area(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]));
    if (image.isNull() || area.isEmpty() || !image.rect().contains(area)) {
        return 2;
    }
    QRgb ground = image.pixel(area.topLeft());
    if (argc == 8 && !ParseColour(argv[7], ground)) {
        return 2;
    }
    double highest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            highest = std::max(highest, Contrast(image.pixel(x, y), ground));
        }
    }
    std::printf("%.2f\n", highest);
    return 0;
}

int PrintCut(int argc, char* argv[]) {
    const QImage image = WindowImage(argv[2]);
    const double scale = std::atof(argv[3]);
    if (image.isNull() || scale <= 0) {
        return 2;
    }
    std::string words;
    for (int i = 4; i < argc; ++i) {
        char kind[16] = {};
        int x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf(argv[i], "%15[a-z],%d,%d,%d,%d", kind, &x, &y, &width, &height) != 5) {
            return 2;
        }
        const bool button = std::strcmp(kind, "button") == 0;
        const bool wrapped = std::strcmp(kind, "wrapped") == 0;
        // A glyph that crosses the edge of a label leaves ink in its last pixels; a button's
        // text must stay inside its frame.
        const int inset = button ? static_cast<int>(std::lround(3 * scale)) : 0;
        const QRect area(QPoint(static_cast<int>(std::lround(x * scale)) + inset,
                                static_cast<int>(std::lround(y * scale)) + inset),
                         QPoint(static_cast<int>((x + width) * scale) - 1 - inset,
                                static_cast<int>((y + height) * scale) - 1 - inset));
        if (!image.rect().contains(area)) {
            return 2;
        }
        const QRgb ground = image.pixel(area.topLeft());
        auto ink = [&](int px, int py) { return Contrast(image.pixel(px, py), ground) >= 2.0; };
        bool cut = false;
        for (int py = area.top(); py <= area.bottom(); ++py) {
            cut = cut || ink(area.right(), py) || (button && ink(area.left(), py));
        }
        for (int px = area.left(); px <= area.right() && wrapped; ++px) {
            cut = cut || ink(px, area.bottom());
        }
        if (!words.empty()) {
            words += ' ';
        }
        words += cut ? "cut" : "whole";
    }
    std::printf("%s\n", words.c_str());
    return 0;
}

// Where the enlarged 32 x 32 image has its pixel's middle.
int Middle(int pixel, double scale) { return static_cast<int>((pixel + 0.5) * scale); }

int PrintPicture(char* argv[]) {
    const QImage image = WindowImage(argv[2]);
    const int left = std::atoi(argv[3]), top = std::atoi(argv[4]);
    const double scale = std::atof(argv[5]);
    const QImage icon = IconImage32(argv[6]);
    const QRect area(left, top, static_cast<int>(32 * scale), static_cast<int>(32 * scale));
    if (image.isNull() || icon.isNull() || scale <= 0 || !image.rect().contains(area)) {
        return 2;
    }
    std::vector<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::find(colours.begin(), colours.end(), image.pixel(x, y)) == colours.end()) {
                colours.push_back(image.pixel(x, y));
            }
        }
    }
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb drawn = icon.pixel(x, y);
            const QRgb want = qAlpha(drawn) == 0 ? qRgb(255, 255, 0) : (drawn | 0xff000000u);
            if (image.pixel(left + Middle(x, scale), top + Middle(y, scale)) != want) {
                ++differing;
            }
        }
    }
    std::printf("colours %zu differing %d\n", colours.size(), differing);
    return 0;
}

int PrintCursorShape(char* argv[]) {
    CursorImage cursor;
    const QImage icon = IconImage32(argv[2]);
    const QImage window = WindowImage(argv[3]);
    const QPoint spot(std::atoi(argv[4]), std::atoi(argv[5]));
    if (icon.isNull() || window.isNull() || !window.rect().contains(spot) || !ReadCursor(cursor) ||
        cursor.width == 0) {
        return 2;
    }
    const QRgb surface = window.pixel(spot);
    const double scale = cursor.width / 32.0;
    std::vector<QRgb> colours;
    double lowest = 21;
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            const QRgb pixel = cursor.pixels.pixel(x, y);
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) {
                colours.push_back(pixel);
            }
            if (qAlpha(pixel) == 255) {
                lowest = std::min(lowest, Contrast(pixel, surface));
            }
        }
    }
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool opaque =
                qAlpha(cursor.pixels.pixel(Middle(x, scale), Middle(y, scale))) != 0;
            differing += opaque != (qAlpha(icon.pixel(x, y)) != 0) ? 1 : 0;
        }
    }
    std::printf("%dx%d hot %d,%d colours %zu differing %d contrast %.2f\n", cursor.width,
                cursor.height, cursor.xhot, cursor.yhot, colours.size(), differing, lowest);
    return 0;
}

// ---- Keys as a keyboard sends them

int SendKeys(int count, char* actions[]) {
    Display* display = OpenDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        const char* action = actions[i];
        const bool press = action[0] != '-', release = action[0] != '+';
        const auto code = static_cast<unsigned>(
            std::atoi(action[0] == '+' || action[0] == '-' ? action + 1 : action));
        if (code < 8 || code > 255) {
            std::fprintf(stderr, "xprobe: no key code %s\n", action);
            XCloseDisplay(display);
            return 2;
        }
        if (press) {
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        }
        if (release) {
            XTestFakeKeyEvent(display, code, False, CurrentTime);
        }
        XSync(display, False);
        // A key released and pressed again within the same millisecond of the server's
        // time is what Qt takes for the keyboard's auto-repeat; fingers are slower.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    return 0;
}

int SetNumLock(const char* state) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    const bool on = std::strcmp(state, "on") == 0;
    const bool done =
        mask != 0 && XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return done ? 0 : 2;
}

// Makes group N, 0 for the first, the keyboard's active layout, as a desktop's layout
// switcher does; fails unless the server then has it.
int LockGroup(const char* group) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    const int wanted = std::atoi(group);
    XkbStateRec state{};
    const bool done = XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(wanted)) != 0 &&
                      XkbGetState(display, XkbUseCoreKbd, &state) == Success &&
                      state.group == wanted;
    XCloseDisplay(display);
    if (!done) {
        std::fprintf(stderr, "xprobe: the active group is %d, not %d\n", state.group, wanted);
    }
    return done ? 0 : 2;
}

// Asks the window's program whether it still runs, with the _NET_WM_PING message that a
// window manager sends; the program reads it among its other events.
int Ping(const char* id) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(id, nullptr, 0));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "_NET_WM_PING", False));
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(window);
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc >= 2 ? argv[1] : "";
    // These read the screen and the bells, or send keys, without Qt.
    if (command == "marks") {
        return PrintMarks(argc - 2, argv + 2);
    }
    if (command == "squares" && argc == 4) {
        return PrintSquares(argv + 2);
    }
    if (command == "bells" && argc == 2) {
        return WatchBells();
    }
    if (command == "repaints") {
        return WatchRepaints(argc - 2, argv + 2);
    }
    if (command == "keys" && argc >= 3) {
        return SendKeys(argc - 2, argv + 2);
    }
    if (command == "numlock" && argc == 3) {
        return SetNumLock(argv[2]);
    }
    if (command == "group" && argc == 3) {
        return LockGroup(argv[2]);
    }
    if (command == "ping" && argc == 3) {
        return Ping(argv[2]);
    }
    // Reading the .ico needs Qt's image plugins, not a window system.
    qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    if ((command == "cursor" && argc == 2) || command == "cursor-is") {
        return CursorProbe(argc, argv);
    }
    if (command == "frame" && argc == 4) {
        return Frame(argv);
    }
    if (command == "wm" && argc == 3) {
        return WindowManager(argv);
    }
    if (command == "look" && argc == 5) {
        return Look(argv);
    }
    if (command == "snap" && argc == 4) {
        return Snap(argv);
    }
    if (command == "contrast" && (argc == 7 || argc == 8)) {
        return PrintContrast(argc, argv);
    }
    if (command == "cut" && argc >= 5) {
        return PrintCut(argc, argv);
    }
    if (command == "picture" && argc == 7) {
        return PrintPicture(argv);
    }
    if (command == "cursor-shape" && argc == 6) {
        return PrintCursorShape(argv);
    }
    if (command == "paint-at-bell" && argc >= 7) {
        return PaintAtBell(argc, argv);
    }
    return 2;
}
