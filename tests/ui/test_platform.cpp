// The platform layer: windows loaded on first use, the program's end, the screen-wide
// pointer, the beep and the processing of pending events.
#include "ui_test.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ui_test;

namespace {

// A window with one button and one label, counting its events.
class frmProbe : public Form, public LoadOnUse<frmProbe> {
public:
    frmProbe() : Form(QStringLiteral("Probe"), 1500, 1500, 3000, 1500) {
        butOK = NewButton(120, 120, 1200, 495, QStringLiteral("&OK"));
        lblText = NewLabel(120, 720, 1200, 495, QStringLiteral("Text"));
        SetDefaultButton(butOK);
        SetTabOrder({butOK});
        QObject::connect(butOK, &QPushButton::clicked, [this] { Unload(); });
    }
    QPushButton* butOK;
    QLabel* lblText;
    int loads = 0;
    int moves = 0;
    bool refuseClose = false;

protected:
    void Form_Load() override { ++loads; }
    void Form_MouseMove() override { ++moves; }
    bool Form_QueryUnload() override { return !refuseClose; }
};

class PlatformTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frmProbe::IsLoaded()) {
            frmProbe::Loaded()->Unload();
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
    EXPECT_EQ(first, &frmProbe::Use());
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(Platform::LoadedFormCount(), 1);

    first->lblText->setText(QStringLiteral("changed"));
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
    Show(&probe);
    probe.windowHandle()->close(); // the title bar's close command
    EXPECT_FALSE(frmProbe::IsLoaded());
    EXPECT_TRUE(Platform::ProgramEnded());
    EXPECT_EQ(Platform::LoadedFormCount(), 0);
}

TEST_F(PlatformTest, AWindowMayRefuseTheCloseCommand) {
    frmProbe& probe = frmProbe::Use();
    Show(&probe);
    probe.refuseClose = true;
    probe.windowHandle()->close();
    EXPECT_TRUE(frmProbe::IsLoaded());
    EXPECT_TRUE(probe.isVisible());
}

TEST_F(PlatformTest, ShowModalReturnsOnlyAfterTheWindowHasUnloaded) {
    frmProbe& probe = frmProbe::Use();
    bool wasModal = false;
    WhenModal([&] {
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
    MoveTo(&probe, QPoint(150, 80));
    const int onSurface = probe.moves;
    EXPECT_GE(onSurface, 1);
    MoveTo(&probe, CentreInWindow(probe.butOK));
    MoveTo(&probe, CentreInWindow(probe.lblText));
    MoveTo(&probe, CentreInWindow(probe.butOK) + QPoint(3, 2));
    EXPECT_EQ(probe.moves, onSurface);
}

TEST_F(PlatformTest, ControlLabelReportsClicksAndMovesWithItsIndexOnlyWhileEnabled) {
    frmProbe& probe = frmProbe::Use();
    auto* cell = new ControlLabel(&probe, 7);
    cell->setGeometry(20, 60, 40, 20);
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
    cell->setEnabled(false);
    Click(cell);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PlatformTest, PointerModesReadBackAndHoldOneOverrideCursorAtMost) {
    QPixmap image(32, 32);
    image.fill(Qt::black);
    Platform::SetMouseIcon(QIcon(image));

    Platform::SetMousePointer(Platform::PointerHourglass);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    Platform::SetMousePointer(Platform::PointerCustom);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerCustom);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(16, 16));

    Platform::SetMousePointer(Platform::PointerCustom);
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
    Platform::SetMouseIcon(QIcon(white));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage().pixelColor(5, 5),
              QColor(Qt::white));
}

TEST_F(PlatformTest, BeepsAreCountedOnePerCall) {
    const int before = Platform::BeepCount();
    int hooked = 0;
    Platform::SetBeepHook([&] { ++hooked; });
    Platform::Beep();
    Platform::Beep();
    Platform::Beep();
    Platform::SetBeepHook(nullptr);
    EXPECT_EQ(Platform::BeepCount(), before + 3);
    EXPECT_EQ(hooked, 3);
}

TEST_F(PlatformTest, DoEventsHandlesEveryQueuedEvent) {
    int handled = 0;
    for (int i = 0; i < 5; ++i) {
        QMetaObject::invokeMethod(
            qApp, [&] { ++handled; }, Qt::QueuedConnection);
    }
    Platform::DoEvents();
    EXPECT_EQ(handled, 5);
}

} // namespace
