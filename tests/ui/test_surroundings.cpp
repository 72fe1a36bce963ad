// SPDX-License-Identifier: GPL-3.0-or-later
// What the program makes of its surroundings: where a window opens in the area the screen
// leaves it, the window font under the desktop's font, and the one line that says why Qt
// could not start, from Qt's own words as Qt 6 gives them.
#include "appearance.h"
#include "placement.h"
#include "startup.h"

#include <QApplication>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The windows' client areas in pixels, as they give them, and the areas of the screens
// tried: 1280 x 1024, 800 x 600, 640 x 480, a primary monitor right of another one and
// lower down, one below a panel, and one smaller than the windows.
const std::vector<QRect> Windows{{40, 106, 436, 402}, {485, 105, 436, 402}, {217, 326, 435, 111}};
const std::vector<QRect> Areas{{0, 0, 1280, 1024},     {0, 0, 800, 600},   {0, 0, 640, 480},
                               {1280, 128, 1024, 768}, {0, 32, 1024, 736}, {100, 50, 300, 200}};

// Along one axis: of every start that keeps the window inside, the one closest to the
// start wanted; where the window is longer than the area, the area's start.
int Closest(int wanted, int length, int areaStart, int areaLength) {
    int best = areaStart;
    for (int start = areaStart; start + length <= areaStart + areaLength; ++start) {
        if (std::abs(start - wanted) < std::abs(best - wanted)) {
            best = start;
        }
    }
    return best;
}

// The window given from the area's top-left corner, moved by just enough along each axis.
QRect Oracle(const QRect& window, const QRect& area) {
    return QRect(Closest(area.x() + window.x(), window.width(), area.x(), area.width()),
                 Closest(area.y() + window.y(), window.height(), area.y(), area.height()),
                 window.width(), window.height());
}

TEST(Placement, EveryWindowInEveryAreaWholeAndMovedByJustEnough) {
    for (const QRect& area : Areas) {
        for (const QRect& window : Windows) {
            const QRect placed = Platform::PlaceWithin(window, area);
            EXPECT_EQ(placed, Oracle(window, area))
                << "window " << window.x() << "," << window.y() << " in area " << area.x() << ","
                << area.y() << " " << area.width() << "x" << area.height();
        }
    }
}

TEST(Placement, PositionsThatFitStayExactly) {
    for (const QRect& window : Windows) {
        EXPECT_EQ(Platform::PlaceWithin(window, QRect(0, 0, 1280, 1024)), window);
    }
}

struct FailureCase {
    const char* what;
    std::vector<Platform::QtMessage> said;
    const char* line;
};

TEST(StartFailure, NamesTheCauseQtGives) {
    const Platform::QtMessage xcbFound{
        "qt.qpa.plugin", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                         "was found."};
    const std::vector<FailureCase> cases{
        {"no display",
         {{"qt.qpa.xcb", "could not connect to display "}, xcbFound},
         "cannot open a display with the Qt platform \"xcb\""},
        {"no such display",
         {{"qt.qpa.xcb", "could not connect to display :4242"}, xcbFound},
         "cannot open a display with the Qt platform \"xcb\""},
        {"no Wayland display",
         {{"", "Failed to create wl_display (No such file or directory)"},
          {"qt.qpa.plugin", "Could not load the Qt platform plugin \"wayland\" in \"\" even "
                            "though it was found."}},
         "cannot open a display with the Qt platform \"wayland\""},
        {"too few file descriptors",
         {{"qt.core.plugin.loader", "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/"
                                    "libqxcb.so: cannot open: Too many open files"},
          {"qt.qpa.plugin", "Could not find the Qt platform plugin \"xcb\" in \"\""}},
         "too many open files to start the Qt platform \"xcb\""},
        {"too little memory",
         {{"qt.core.plugin.loader", "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/"
                                    "libqlinuxfb.so: failed to map to memory: Cannot allocate "
                                    "memory"},
          xcbFound},
         "too little memory to start the Qt platform \"xcb\""},
        {"too little memory, with no word on it",
         {xcbFound},
         "the Qt platform \"xcb\" failed to start"},
        {"no such plugin",
         {{"qt.qpa.plugin", "Could not find the Qt platform plugin \"nosuch\" in \"\""}},
         "no Qt platform plugin \"nosuch\""},
        {"nothing said", {}, "Qt failed to start"},
        // The display is not reached for want of the memory that the system refused.
        {"too little memory, and no display then",
         {{"qt.core.plugin.loader", "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/"
                                    "libqlinuxfb.so: failed to map to memory: Cannot allocate "
                                    "memory"},
          {"qt.qpa.xcb", "could not connect to display "},
          xcbFound},
         "too little memory to start the Qt platform \"xcb\""},
        // QT_QPA_PLATFORM names several platforms; Qt tries them in turn, and the line
        // names the last.
        {"no display for wayland;xcb",
         {{"", "Failed to create wl_display (No such file or directory)"},
          {"qt.qpa.plugin", "Could not load the Qt platform plugin \"wayland\" in \"\" even "
                            "though it was found."},
          {"qt.qpa.xcb", "could not connect to display "},
          xcbFound},
         "cannot open a display with the Qt platform \"xcb\""},
        {"no display for nosuch;xcb",
         {{"qt.qpa.plugin", "Could not find the Qt platform plugin \"nosuch\" in \"\""},
          {"qt.qpa.xcb", "could not connect to display "},
          xcbFound},
         "cannot open a display with the Qt platform \"xcb\""},
    };
    for (const FailureCase& c : cases) {
        EXPECT_EQ(Platform::StartFailure(c.said), c.line) << c.what;
    }
}

// A desktop's font, given to the program before its windows open or while they are open,
// changes nothing of the window font, in the window and its buttons: each case changes one
// property of the program's font.
TEST(WindowFont, NoPropertyComesFromTheDesktopsFont) {
    struct FontCase {
        const char* what;
        void (*change)(QFont&);
    };
    const std::vector<FontCase> cases{
        {"family", [](QFont& f) { f.setFamily(QStringLiteral("DejaVu Serif")); }},
        {"size", [](QFont& f) { f.setPointSize(14); }},
        {"weight", [](QFont& f) { f.setWeight(QFont::Bold); }},
        {"italic", [](QFont& f) { f.setStyle(QFont::StyleItalic); }},
        {"style name", [](QFont& f) { f.setStyleName(QStringLiteral("Condensed Bold")); }},
        {"stretch", [](QFont& f) { f.setStretch(QFont::Expanded); }},
        {"letter spacing", [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 3); }},
        {"word spacing", [](QFont& f) { f.setWordSpacing(6); }},
        {"capitals", [](QFont& f) { f.setCapitalization(QFont::AllUppercase); }},
        {"underline", [](QFont& f) { f.setUnderline(true); }},
        {"kerning", [](QFont& f) { f.setKerning(false); }},
    };
    const QFont desktop = QApplication::font();
    const std::string own = Appearance::WindowFont().toString().toStdString();
    for (const FontCase& c : cases) {
        QFont changed = desktop;
        c.change(changed);
        for (const bool before : {true, false}) {
            if (before) {
                QApplication::setFont(changed);
            }
            QWidget window;
            window.setFont(Appearance::WindowFont());
            auto* button = new QPushButton(QStringLiteral("OK"), &window);
            if (!before) {
                QApplication::setFont(changed);
            }
            EXPECT_EQ(window.font().toString().toStdString(), own)
                << "the desktop's " << c.what << (before ? " before" : " after") << " the window";
            EXPECT_EQ(button->font().toString().toStdString(), own)
                << "the desktop's " << c.what << (before ? " before" : " after") << " the button";
            QApplication::setFont(desktop);
        }
    }
}

} // namespace
