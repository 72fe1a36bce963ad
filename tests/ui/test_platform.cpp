// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer: windows loaded on first use, the program's end, the focus and the
// default frame, access keys, the screen-wide pointer, the beep and the processing of
// pending events.
#include "ui_test.h"
#include "wayland/waylandwindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ui_test;

namespace {

// A window with one button and one label, counting its events.
class frmProbe : public Form, public LoadOnUse<frmProbe> {
public:
    // Sizes are in twips, 15 to the pixel: the button covers 80 by 33 pixels from (8, 8), the
    // label the same size from (8, 48). The tests that aim at free surface rely on the space to
    // their right.
    frmProbe() : Form(Kind::Dependent, QStringLiteral("Probe"), 1500, 1500, 3000, 1500) {
        butOK = NewButton(120, 120, 1200, 495, QStringLiteral("&OK"));
        lblText = NewLabel(120, 720, 1200, 495, QStringLiteral("Text"));
        SetDefaultButton(butOK);
        SetTabOrder({butOK});
        // Clicking the button unloads the window, so a test can end the window by mouse, by Enter
        // or by access key without calling Unload itself.
        QObject::connect(butOK, &QPushButton::clicked, [this] { Unload(); });
    }
    QPushButton* butOK;
    QLabel* lblText;
    int loads = 0;
    int moves = 0;
    bool refuseClose = false;

protected:
    // A virtual call from the base constructor would not reach this override, so loads can read 1
    // only if the Load event runs after the window is fully built.
    void Form_Load() override { ++loads; }
    void Form_MouseMove() override { ++moves; }
    // Returning false refuses the close. The flag starts out false, so the window closes normally
    // unless a test sets it.
    bool Form_QueryUnload() override { return !refuseClose; }
};

// A window with two buttons, the second one the default button, and a visible and a
// hidden picture box, counting the buttons' clicks.
class frmFocusProbe : public Form, public LoadOnUse<frmFocusProbe> {
public:
    frmFocusProbe() : Form(Kind::Dependent, QStringLiteral("Focus"), 1500, 1500, 4500, 1500) {
        butFirst = NewButton(120, 120, 1200, 495, QStringLiteral("&First"));
        butDefault = NewButton(1440, 120, 1200, 495, QStringLiteral("&Default"));
        picIcon = NewPictureBox(2760, 120, 510, 510);
        picIcon->SetBackColor(Qt::yellow);
        // This box is hidden and also left out of the tab order below. The focus tests hold on to
        // it to check that Tab does not land on it.
        picHidden = NewPictureBox(3480, 120, 510, 510);
        picHidden->hide();
        SetDefaultButton(butDefault);
        SetTabOrder({butFirst, butDefault, picIcon});
        // The two counters only grow, so a test that presses several keys compares the difference
        // before and after each one.
        QObject::connect(butFirst, &QPushButton::clicked, [this] { ++firstClicks; });
        QObject::connect(butDefault, &QPushButton::clicked, [this] { ++defaultClicks; });
    }
    QPushButton* butFirst;
    QPushButton* butDefault;
    PictureBox* picIcon;
    PictureBox* picHidden;
    int firstClicks = 0;
    int defaultClicks = 0;
};

class PlatformTest : public ::testing::Test {
protected:
    // The loaded windows, the pointer mode and the override cursor are shared by the whole
    // process, so each test has to hand them back. IsLoaded is asked first because Use would load
    // a window just to unload it. The flush comes last, so that windows unloaded here are
    // discarded before the next test counts the loaded ones.
    void TearDown() override {
        if (frmProbe::IsLoaded()) {
            frmProbe::Loaded()->Unload();
        }
        if (frmFocusProbe::IsLoaded()) {
            frmFocusProbe::Loaded()->Unload();
        }
        Platform::SetMousePointer(Platform::PointerDefault);
        FlushUnloaded();
    }
};

TEST_F(PlatformTest, AWindowLoadsOnFirstUseOnceAndAfreshAfterUnload) {
    EXPECT_FALSE(frmProbe::IsLoaded());
    // The Load event has run by the time the first use gets the window.
    EXPECT_EQ(frmProbe::Use().loads, 1);
    frmProbe* first = &frmProbe::Use();
    // Asking twice must yield the same object and must not run Load a second time, hence both the
    // address and the counter are compared.
    EXPECT_EQ(first, &frmProbe::Use());
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(Platform::LoadedFormCount(), 1);

    // The changed text marks this instance. If the next use handed back the old window, or copied
    // its state, the label would still read "changed" at the end.
    first->lblText->setText(QStringLiteral("changed"));
    // A QPointer turns null when its object is destroyed, so it can be tested after the flush,
    // when the plain pointer may dangle.
    QPointer<frmProbe> gone(first);
    first->Unload();
    EXPECT_FALSE(frmProbe::IsLoaded());
    FlushUnloaded();
    EXPECT_TRUE(gone.isNull()) << "an unloaded window is discarded";

    frmProbe& second = frmProbe::Use();
    EXPECT_EQ(second.loads, 1);
    EXPECT_EQ(second.lblText->text(), QStringLiteral("Text"));
}

TEST_F(PlatformTest, TheProgramEndsWhenItsLastWindowUnloads) {
    frmProbe& probe = frmProbe::Use();
    EXPECT_FALSE(Platform::ProgramEnded());
    // A widget has no windowHandle until its native window exists, so it must be shown before the
    // close command can be sent through it.
    Show(&probe);
    probe.windowHandle()->close(); // the title bar's close command
    // From here on probe may refer to a discarded window, so only static functions are asked.
    EXPECT_FALSE(frmProbe::IsLoaded());
    EXPECT_TRUE(Platform::ProgramEnded());
    EXPECT_EQ(Platform::LoadedFormCount(), 0);
}

TEST_F(PlatformTest, AWindowMayRefuseTheCloseCommand) {
    frmProbe& probe = frmProbe::Use();
    Show(&probe);
    // The refusal is switched on after loading and showing, so it affects nothing but the close
    // command that follows.
    probe.refuseClose = true;
    probe.windowHandle()->close();
    EXPECT_TRUE(frmProbe::IsLoaded());
    EXPECT_TRUE(probe.isVisible());
}

TEST_F(PlatformTest, ShowModalReturnsOnlyAfterTheWindowHasUnloaded) {
    frmProbe& probe = frmProbe::Use();
    bool wasModal = false;
    const WhenModal modal([&] {
        wasModal = QApplication::activeModalWidget() == &probe && probe.isVisible();
        Key(&probe, Qt::Key_Return); // the default button unloads it
    });
    probe.ShowModal();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(frmProbe::IsLoaded());
}

TEST_F(PlatformTest, WindowMouseMoveFiresOverItsSurfaceOnly) {
    frmProbe& probe = frmProbe::Use();
    Show(&probe);
    // The point lies right of the button and the label, which both end at x = 88, so nothing but
    // the window's surface is under it.
    MoveTo(&probe, QPoint(150, 80));
    const int onSurface = probe.moves;
    // One simulated movement may arrive as more than one event, so the test asks for at least one
    // and then uses the count reached as its baseline.
    EXPECT_GE(onSurface, 1);
    MoveTo(&probe, CentreInWindow(probe.butOK));
    MoveTo(&probe, CentreInWindow(probe.lblText));
    // A second position inside the same button checks movement within a control, not only the step
    // onto it.
    MoveTo(&probe, CentreInWindow(probe.butOK) + QPoint(3, 2));
    EXPECT_EQ(probe.moves, onSurface);
}

TEST_F(PlatformTest, TabVisitsTheButtonsAndTheVisiblePictureBoxInTabOrder) {
    frmFocusProbe& probe = frmFocusProbe::Use();
    Show(&probe);
    // Showing the window gives the focus to the first control in tab order. Three Tabs then go to
    // butDefault and picIcon and back to butFirst, which proves that the order wraps round.
    EXPECT_EQ(probe.focusWidget(), probe.butFirst);
    for (QWidget* next :
         {static_cast<QWidget*>(probe.butDefault), static_cast<QWidget*>(probe.picIcon),
          static_cast<QWidget*>(probe.butFirst)}) {
        Key(&probe, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// Whatever has the focus, Enter clicks the one button drawn as the default button: the
// focused button, else the window's default button. The focus shows besides.
TEST_F(PlatformTest, EnterClicksTheButtonDrawnAsDefault) {
    frmFocusProbe& probe = frmFocusProbe::Use();
    Show(&probe);
    struct Case {
        QWidget* focus;
        QPushButton* enter;
    };
    // The order of the cases matters, since the images below are compared by index: 0 has the
    // focus on the other button, 1 on the default button, 2 on the picture box.
    const std::vector<Case> cases = {
        {probe.butFirst, probe.butFirst},
        {probe.butDefault, probe.butDefault},
        {probe.picIcon, probe.butDefault},
    };
    std::vector<QImage> defaultButton, pictureBox;
    for (const Case& c : cases) {
        // Tab is given as the reason because Qt then notes that the focus moved by keyboard, which
        // many styles require before they draw a focus mark.
        c.focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_EQ(probe.butFirst->isDefault(), c.enter == probe.butFirst);
        EXPECT_EQ(probe.butDefault->isDefault(), c.enter == probe.butDefault);
        // The images are taken before Enter is pressed, so they show the focus and the default
        // frame without any effect of the click.
        defaultButton.push_back(probe.butDefault->grab().toImage());
        pictureBox.push_back(probe.picIcon->grab().toImage());

        // The counters carry over from case to case. With the focus on picIcon, for example, first
        // must grow by 0 and byDefault by 1.
        const int first = probe.firstClicks, byDefault = probe.defaultClicks;
        Key(&probe, Qt::Key_Return);
        EXPECT_EQ(probe.firstClicks - first, c.enter == probe.butFirst ? 1 : 0);
        EXPECT_EQ(probe.defaultClicks - byDefault, c.enter == probe.butDefault ? 1 : 0);
    }
    // In case 0 butDefault has neither frame nor focus, in case 2 the frame alone and in case 1
    // both. So 0 against 2 isolates the frame, and 1 against 2 isolates the focus mark. The
    // picture box has the focus in case 2 only.
    EXPECT_NE(defaultButton[0], defaultButton[2]) << "no default frame";
    EXPECT_NE(defaultButton[1], defaultButton[2]) << "no focus mark on a button";
    EXPECT_NE(pictureBox[2], pictureBox[0]) << "no focus mark on a picture box";
}

TEST_F(PlatformTest, HiddenPictureBoxesAndLabelsNeverTakeTheFocus) {
    frmFocusProbe& probe = frmFocusProbe::Use();
    Show(&probe);
    // The window has three tab stops, so six presses go round twice.
    for (int i = 0; i < 6; ++i) {
        Key(&probe, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), probe.picHidden);
    }
    // The first window is unloaded before the second is shown, so that it cannot compete for the
    // active window and its focus.
    probe.Unload();
    frmProbe& other = frmProbe::Use();
    Show(&other);
    // A click on a label must leave the focus on butOK, which received it when the window was
    // shown.
    Click(other.lblText);
    EXPECT_EQ(QApplication::focusWidget(), other.butOK);
}

// Disabling the window takes no focus from its control: once the window and the control
// are enabled again, in either order, the control has the focus again.
TEST_F(PlatformTest, TheFocusOutlivesDisablingTheWindow) {
    frmFocusProbe& probe = frmFocusProbe::Use();
    Show(&probe);
    for (QWidget* control :
         {static_cast<QWidget*>(probe.butFirst), static_cast<QWidget*>(probe.butDefault),
          static_cast<QWidget*>(probe.picIcon)}) {
        // The first pass disables only the window. In the second the control is disabled too, and
        // it is still disabled when the window comes back, so the focus has to survive a moment in
        // which the control cannot take it.
        for (const bool controlToo : {false, true}) {
            control->setFocus(Qt::TabFocusReason);
            probe.setEnabled(false);
            if (controlToo) {
                control->setEnabled(false);
            }
            probe.setEnabled(true);
            if (controlToo) {
                control->setEnabled(true);
            }
            EXPECT_EQ(QApplication::focusWidget(), control)
                << control->metaObject()->className() << (controlToo ? " disabled too" : "");
            // The default mark must be right again as well: it belongs to butFirst while that has
            // the focus, and to butDefault in the other two cases.
            EXPECT_TRUE(probe.butDefault->isDefault() == (control != probe.butFirst));
        }
    }
}

// Qt would move the focus on to the next control in tab order; it goes to the default
// button, where Enter goes anyway.
TEST_F(PlatformTest, DisablingTheFocusedControlHandsTheFocusToTheDefaultButton) {
    frmFocusProbe& probe = frmFocusProbe::Use();
    Show(&probe);
    // The focus is put on the picture box first, to show that disabling some other control does
    // not move it.
    probe.picIcon->setFocus(Qt::TabFocusReason);
    probe.butFirst->setEnabled(false); // not focused: the focus stays
    EXPECT_EQ(QApplication::focusWidget(), probe.picIcon);
    probe.butFirst->setEnabled(true);
    probe.butFirst->setFocus(Qt::TabFocusReason);
    probe.butFirst->setEnabled(false);
    EXPECT_EQ(QApplication::focusWidget(), probe.butDefault);
    EXPECT_TRUE(probe.butDefault->isDefault());
    probe.butFirst->setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), probe.butDefault) << "enabling moves no focus";
}

// Qt clicks through a press animation 100 ms later; an access key clicks at once.
TEST_F(PlatformTest, AnAccessKeyClicksItsButtonAtOnce) {
    frmFocusProbe& probe = frmFocusProbe::Use();
    Show(&probe);
    // The counter is read straight after the key, with no waiting in between, so a click delivered
    // by a timer would be missed and fail the test. isDown shows that no press is left pending
    // either.
    Key(&probe, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(probe.defaultClicks, 1);
    EXPECT_FALSE(probe.butDefault->isDown());
    EXPECT_EQ(QApplication::focusWidget(), probe.butFirst) << "the access key moves no focus";
    // The key is tried on the disabled button last, because disabling butFirst while it has the
    // focus also moves the focus.
    probe.butFirst->setEnabled(false);
    Key(&probe, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(probe.firstClicks, 0) << "a disabled button takes no access key";
}

// A Wayland compositor may hand the keyboard to any window clicked, the owner of a modal
// window included. Whichever of the two has it, the owner's access keys, keys, clicks and
// close command do nothing, and Enter and the modal window's access key close it, unless
// its button is disabled.
TEST_F(PlatformTest, WaylandModalityHandsTheOwnersKeysToTheModalWindow) {
    struct Case {
        const char* name;
        bool fromOwner; // the owner window has the keyboard
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const std::vector<Case> closing = {
        {"Enter from the owner", true, Qt::Key_Return, Qt::NoModifier},
        {"Alt+O from the owner", true, Qt::Key_O, Qt::AltModifier},
        {"Enter in the modal window", false, Qt::Key_Return, Qt::NoModifier},
        {"Alt+O in the modal window", false, Qt::Key_O, Qt::AltModifier},
    };
    frmFocusProbe& owner = frmFocusProbe::Use();
    Show(&owner);
    for (const Case& c : closing) {
        SCOPED_TRACE(c.name);
        frmProbe& modal = frmProbe::Use();
        modal.winId(); // its native window, as ShowModal creates it
        const std::unique_ptr<QObject> modality = Platform::ShowWaylandModal(&modal, &owner);
        EXPECT_EQ(modal.windowHandle()->transientParent(), owner.windowHandle());
        Show(&modal);
        Show(&owner);
        Key(&owner, Qt::Key_D, Qt::AltModifier);
        Key(&owner, Qt::Key_F, Qt::AltModifier);
        Click(owner.butDefault);
        owner.windowHandle()->close();
        EXPECT_EQ(owner.firstClicks + owner.defaultClicks, 0) << "the owner took input";
        ASSERT_TRUE(frmFocusProbe::IsLoaded()) << "the owner's close command went through";
        EXPECT_TRUE(owner.isVisible());
        ASSERT_TRUE(frmProbe::IsLoaded()) << "the owner's input closed the modal window";
        if (!c.fromOwner) {
            Show(&modal);
        }
        QWidget* typedIn = c.fromOwner ? static_cast<QWidget*>(&owner) : &modal;
        modal.butOK->setEnabled(false);
        Key(typedIn, c.key, c.modifiers);
        ASSERT_TRUE(frmProbe::IsLoaded()) << "the disabled OK button was clicked";
        modal.butOK->setEnabled(true);
        Key(typedIn, c.key, c.modifiers);
        EXPECT_FALSE(frmProbe::IsLoaded()) << "the modal window is still open";
        if (frmProbe::IsLoaded()) {
            frmProbe::Loaded()->Unload();
        }
        FlushUnloaded();
    }
    EXPECT_EQ(owner.firstClicks + owner.defaultClicks, 0);
}

TEST_F(PlatformTest, ControlLabelReportsClicksAndMovesWithItsIndexOnlyWhileEnabled) {
    frmProbe& probe = frmProbe::Use();
    // The label is created before the window is shown, since a child added to a visible window
    // stays hidden until it is shown itself. As the newest child it lies above lblText, which
    // covers the same area, and so receives the mouse.
    auto* cell = new ControlLabel(&probe, 7);
    cell->setGeometry(20, 60, 40, 20);
    // -1 is no index in use here, so it stands for "not reported yet".
    int clicked = -1, moved = -1, clicks = 0;
    QObject::connect(cell, &ControlLabel::Click, [&](int index) {
        clicked = index;
        ++clicks;
    });
    QObject::connect(cell, &ControlLabel::MouseMove, [&](int index) { moved = index; });
    Show(&probe);
    MoveTo(&probe, CentreInWindow(cell));
    EXPECT_EQ(moved, 7);
    Click(cell);
    EXPECT_EQ(clicked, 7);
    // The second press of a double click is a double click, not a click.
    QTest::mouseDClick(probe.windowHandle(), Qt::LeftButton, Qt::NoModifier, CentreInWindow(cell));
    // The single click made it 1 and the first press of the double click makes it 2. A count of 3
    // would mean that the second press was reported too.
    EXPECT_EQ(clicks, 2);
    cell->setEnabled(false);
    Click(cell);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PlatformTest, PointerModesReadBackAndHoldOneOverrideCursorAtMost) {
    QPixmap image(32, 32);
    image.fill(Qt::black);
    // The image is set while the default pointer is showing, so that the custom mode finds it
    // ready later on.
    Platform::SetMouseIcon(QIcon(image));

    Platform::SetMousePointer(Platform::PointerHourglass);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors, and each setOverrideCursor needs its own restore. Changing modes
    // must therefore replace the entry instead of adding one.
    EXPECT_EQ(OverrideCursorDepth(), 1);

    Platform::SetMousePointer(Platform::PointerCustom);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerCustom);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    // The hot spot is the centre of the 32 by 32 image.
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(16, 16));
    EXPECT_EQ(OverrideCursorDepth(), 1) << "the hourglass left under the custom pointer";

    Platform::SetMousePointer(Platform::PointerCustom);
    Platform::SetMouseIcon(QIcon(image));
    EXPECT_EQ(OverrideCursorDepth(), 1) << "the same pointer set again";
    // A single reset must empty the stack. A leftover entry would keep overrideCursor from being
    // null.
    Platform::SetMousePointer(Platform::PointerDefault);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PlatformTest, ANewCustomImageShowsAtOnceInTheCustomMode) {
    QPixmap black(32, 32), white(32, 32);
    black.fill(Qt::black);
    white.fill(Qt::white);
    Platform::SetMouseIcon(QIcon(black));
    Platform::SetMousePointer(Platform::PointerCustom);
    // The image changes while the custom pointer is already up. Both images are of one colour, so
    // a single pixel tells which of them is showing.
    Platform::SetMouseIcon(QIcon(white));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage().pixelColor(5, 5),
              QColor(Qt::white));
}

TEST_F(PlatformTest, BeepsAreCountedOnePerCall) {
    // The count runs on through the whole program, so only its growth is compared.
    const int before = Platform::BeepCount();
    int hooked = 0;
    Platform::SetBeepHook([&] { ++hooked; });
    Platform::Beep();
    Platform::Beep();
    Platform::Beep();
    // The hook refers to a local variable and must be removed before the function returns, or a
    // later beep would write to a dead one.
    Platform::SetBeepHook(nullptr);
    EXPECT_EQ(Platform::BeepCount(), before + 3);
    EXPECT_EQ(hooked, 3);
}

TEST_F(PlatformTest, DoEventsHandlesEveryQueuedEvent) {
    int handled = 0;
    for (int i = 0; i < 5; ++i) {
        // A queued call waits in the event queue even on the same thread, so handled stays 0 until
        // DoEvents runs.
        QMetaObject::invokeMethod(
            qApp, [&] { ++handled; }, Qt::QueuedConnection);
    }
    Platform::DoEvents();
    EXPECT_EQ(handled, 5);
}

} // namespace

// The window system chosen before Qt starts: X11 in a Wayland session that has an X
// display, unless the user has named a platform; nothing changes elsewhere.
TEST(ChooseWindowSystem, X11InAWaylandSessionWithAnXDisplayUnlessAPlatformIsNamed) {
    struct Case {
        const char* wayland;     // WAYLAND_DISPLAY, or null for unset
        const char* sessionType; // XDG_SESSION_TYPE
        const char* display;     // DISPLAY
        const char* platform;    // QT_QPA_PLATFORM before
        bool platformArgument;   // -platform wayland on the command line
        const char* chosen;      // QT_QPA_PLATFORM after, or null for unset
    };
    // In the first three rows either Wayland variable alone is enough. The next two show that an
    // empty DISPLAY counts like an unset one. Then a platform named in the variable is kept, and
    // one named on the command line leaves the variable unset. The last two have no sign of
    // Wayland.
    const std::vector<Case> cases = {
        {"wayland-0", "wayland", ":0", nullptr, false, "xcb"},
        {"wayland-0", nullptr, ":0", nullptr, false, "xcb"},
        {nullptr, "wayland", ":0", nullptr, false, "xcb"},
        {"wayland-0", "wayland", nullptr, nullptr, false, nullptr},
        {"wayland-0", "wayland", "", nullptr, false, nullptr},
        {"wayland-0", "wayland", ":0", "wayland", false, "wayland"},
        {"wayland-0", "wayland", ":0", nullptr, true, nullptr},
        {nullptr, "x11", ":0", nullptr, false, nullptr},
        {nullptr, nullptr, ":0", nullptr, false, nullptr},
    };
    const char* names[] = {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY", "QT_QPA_PLATFORM"};
    // The flag tells an unset variable from an empty one, as qgetenv returns an empty array for
    // both.
    std::vector<std::pair<bool, QByteArray>> saved;
    for (const char* name : names) {
        saved.emplace_back(qEnvironmentVariableIsSet(name), qgetenv(name));
    }
    auto set = [](const char* name, const char* value) {
        if (value == nullptr) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    };
    // Every case sets all four variables afresh, because the call under test may itself have
    // written QT_QPA_PLATFORM in the case before.
    for (const Case& c : cases) {
        set("WAYLAND_DISPLAY", c.wayland);
        set("XDG_SESSION_TYPE", c.sessionType);
        set("DISPLAY", c.display);
        set("QT_QPA_PLATFORM", c.platform);
        // argv needs writable strings, so these are arrays and not literals. The array always
        // holds the option, and the count of 1 or 3 decides whether it belongs to the command
        // line.
        char program[] = "tribolo", option[] = "-platform", value[] = "wayland";
        char* argv[] = {program, option, value, nullptr};
        Platform::ChooseWindowSystem(c.platformArgument ? 3 : 1, argv);
        const bool isSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
        EXPECT_EQ(isSet, c.chosen != nullptr)
            << (c.wayland ? c.wayland : "-") << " " << (c.sessionType ? c.sessionType : "-") << " "
            << (c.display ? c.display : "-");
        if (isSet && c.chosen != nullptr) {
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.chosen));
        }
    }
    // The process environment outlives this test, so each variable gets its old value back or is
    // unset again.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        set(names[i], saved[i].first ? saved[i].second.constData() : nullptr);
    }
}

// The style the user names: the last -style on the command line, in either of Qt's
// spellings, else QT_STYLE_OVERRIDE; read by the rules that Qt and the command line's
// check share.
TEST(NamedStyle, TheLastStyleOnTheCommandLineElseTheEnvironment) {
    struct Case {
        std::vector<std::string> arguments;
        const char* environment; // QT_STYLE_OVERRIDE, or null for unset
        const char* named;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, ""},
        {{}, "Adwaita-Dark", "Adwaita-Dark"},
        {{"-style", "windows"}, nullptr, "windows"},
        {{"--style", "windows"}, "Adwaita", "windows"},
        {{"-style=windows"}, nullptr, "windows"},
        {{"--style=Adwaita"}, nullptr, "Adwaita"},
        {{"-style", "windows", "-style", "fusion"}, nullptr, "fusion"},
        {{"-reverse", "-style"}, "Adwaita", "Adwaita"},
        {{"-geometry", "+0+0"}, nullptr, ""},
        // The value of another option is no option, as Qt reads it.
        {{"-name", "-style", "-reverse"}, "windows", "windows"},
        {{"-style", "fusion", "-title", "-style=windows"}, nullptr, "fusion"},
    };
    const bool wasSet = qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE");
    const QByteArray was = qgetenv("QT_STYLE_OVERRIDE");
    for (const Case& c : cases) {
        if (c.environment == nullptr) {
            qunsetenv("QT_STYLE_OVERRIDE");
        } else {
            qputenv("QT_STYLE_OVERRIDE", c.environment);
        }
        std::vector<std::string> storage = c.arguments;
        storage.insert(storage.begin(), "tribolo");
        std::vector<char*> argv;
        for (std::string& argument : storage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(Platform::NamedStyle(static_cast<int>(storage.size()), argv.data()),
                  QString::fromLatin1(c.named))
            << storage.size() - 1 << " arguments, the first "
            << (storage.size() > 1 ? storage[1] : std::string("none"));
    }
    if (wasSet) {
        qputenv("QT_STYLE_OVERRIDE", was);
    } else {
        qunsetenv("QT_STYLE_OVERRIDE");
    }
}

// Qt has made the style named, or its own where it has none of that name; the program keeps
// a style named that Qt has, and is drawn in Fusion otherwise. Qt's own here is Windows, as
// a platform theme may choose it.
TEST(ChooseStyle, TheStyleNamedWhereQtHasItElseFusion) {
    struct Case {
        const char* named;
        const char* made; // by Qt
        const char* kept; // the style's name afterwards
    };
    const std::vector<Case> cases = {
        {"", "Windows", "fusion"},         {"NoSuchStyle", "Windows", "fusion"},
        {"Windwos", "Windows", "fusion"},  {"Windows", "Windows", "windows"},
        {"windows", "Windows", "windows"}, {"Fusion", "Fusion", "fusion"},
    };
    for (const Case& c : cases) {
        QApplication::setStyle(QString::fromLatin1(c.made));
        Platform::ChooseStyle(QString::fromLatin1(c.named));
        EXPECT_EQ(QApplication::style()->name(), QString::fromLatin1(c.kept))
            << "the style named \"" << c.named << "\"";
    }
    Platform::ChooseStyle(QString());
}
