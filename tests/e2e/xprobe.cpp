// Reads the X server's current pointer image (XFixes) for the end-to-end tests.
//   xprobe cursor             prints the image's size, hot spot and a checksum
//   xprobe cursor-is ICON     exits 0 when the image is the 32 x 32 image of ICON
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct CursorImage {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    QImage pixels;
};

bool ReadCursor(CursorImage& cursor) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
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

} // namespace

int main(int argc, char* argv[]) {
    // Reading the .ico needs Qt's image plugins, not a window system.
    qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    CursorImage cursor;
    if (argc < 2 || !ReadCursor(cursor)) {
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
    if (std::strcmp(argv[1], "cursor-is") == 0 && argc == 3) {
        QImageReader reader(QString::fromLocal8Bit(argv[2]));
        QImage expected;
        do {
            expected = reader.read();
        } while (!expected.isNull() && expected.size() != QSize(32, 32) &&
                 reader.jumpToNextImage());
        if (expected.size() != QSize(32, 32)) {
            std::fprintf(stderr, "xprobe: no 32 x 32 image in %s\n", argv[2]);
            return 2;
        }
        expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const bool same = cursor.width == 32 && cursor.height == 32 && cursor.xhot == 16 &&
                          cursor.yhot == 16 && cursor.pixels == expected;
        return same ? 0 : 1;
    }
    return 2;
}
