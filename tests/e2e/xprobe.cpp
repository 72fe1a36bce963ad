// Asks the X server what the user meets, for the end-to-end tests.
//   xprobe cursor             prints the pointer image's size, hot spot and a checksum
//   xprobe cursor-is ICON     exits 0 when the pointer image is the 32 x 32 image of ICON
//   xprobe marks WINDOW X Y W H [X Y W H ...]
//                             prints one letter for each rectangle of the window, as it is
//                             on the screen: "." no ink, "X" ink at the middle of the ink,
//                             "O" ink around an empty middle
//   xprobe bells              prints "ready" once it listens to the core keyboard's XKB bell
//                             events, then "bell TIME" for each bell (TIME: the server's, in
//                             ms); on SIGUSR1 it prints "count N", the bells heard so far,
//                             after all bells the server rang before the signal; runs until
//                             it is terminated
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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

int PrintCursor() {
    CursorImage cursor;
    if (!ReadCursor(cursor)) {
        return 2;
    }
    quint32 sum = 0;
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            sum = sum * 31 + cursor.pixels.pixel(x, y);
        }
    }
    std::printf("%dx%d hot %d,%d sum %08x\n", cursor.width, cursor.height, cursor.xhot, cursor.yhot,
                sum);
    return 0;
}

int CursorIs(const char* icon) {
    CursorImage cursor;
    if (!ReadCursor(cursor)) {
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(icon));
    QImage expected;
    do {
        expected = reader.read();
    } while (!expected.isNull() && expected.size() != QSize(32, 32) && reader.jumpToNextImage());
    if (expected.size() != QSize(32, 32)) {
        std::fprintf(stderr, "xprobe: no 32 x 32 image in %s\n", icon);
        return 2;
    }
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool same = cursor.width == 32 && cursor.height == 32 && cursor.xhot == 16 &&
                      cursor.yhot == 16 && cursor.pixels == expected;
    return same ? 0 : 1;
}

// ---- marks ----

bool xFailed = false;

int NoteXError(Display*, XErrorEvent* error) {
    std::fprintf(stderr, "xprobe: X error %d\n", error->error_code);
    xFailed = true;
    return 0;
}

// Brightness 0 to 255 of a pixel of a true-colour image.
int Brightness(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return mask == 0 ? 0 : static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
    };
    return (channel(image->red_mask) * 3 + channel(image->green_mask) * 6 +
            channel(image->blue_mask)) /
           10;
}

// Ink is what is much darker than the rectangle's top left pixel, the background.
char MarkIn(XImage* image) {
    const int background = Brightness(image, 0, 0);
    auto ink = [&](int x, int y) { return Brightness(image, x, y) < background - 96; };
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
    std::string marks;
    for (int i = 1; i + 3 < count; i += 4) {
        const int x = std::atoi(arguments[i]), y = std::atoi(arguments[i + 1]);
        const auto width = static_cast<unsigned>(std::atoi(arguments[i + 2]));
        const auto height = static_cast<unsigned>(std::atoi(arguments[i + 3]));
        XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
        if (image == nullptr || xFailed) {
            XCloseDisplay(display);
            return 2;
        }
        marks += MarkIn(image);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    std::printf("%s\n", marks.c_str());
    return 0;
}

// ---- bells ----

int signalPipe[2];

void OnCountRequest(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

int WatchBells() {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        return 2;
    }
    int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor) ||
        !XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        std::fprintf(stderr, "xprobe: no XKB bell events\n");
        return 2;
    }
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

    long bells = 0;
    auto drain = [&] {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const auto* xkb = reinterpret_cast<XkbEvent*>(&event);
            if (event.type == eventBase && xkb->any.xkb_type == XkbBellNotify) {
                ++bells;
                std::printf("bell %lu\n", xkb->bell.time);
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
            std::printf("count %ld\n", bells);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "marks") == 0) {
        return PrintMarks(argc - 2, argv + 2);
    }
    if (std::strcmp(command, "bells") == 0) {
        return WatchBells();
    }
    // Reading the .ico needs Qt's image plugins, not a window system.
    qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    if (std::strcmp(command, "cursor") == 0) {
        return PrintCursor();
    }
    if (std::strcmp(command, "cursor-is") == 0 && argc == 3) {
        return CursorIs(argv[2]);
    }
    return 2;
}
