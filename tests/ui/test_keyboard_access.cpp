// SPDX-License-Identifier: GPL-3.0-or-later
// Playing with the digit keys, the keypad and held keys, and the picture boxes in the tab
// order.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "program_test.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <vector>

using namespace ui_test;

namespace {

// Sends key presses and clicks to the real windows and checks the outcome in the cell labels, the
// beep count, the modGame state and the focus widget. Each test starts from the shown main window
// that ProgramTest sets up. Checks on the result dialog sit in a WhenModal callback registered
// before the winning move, since the dialog opens while that move is still being handled; flags
// carry the findings out.
class KeyboardAccessTest : public ProgramTest {};

TEST_F(KeyboardAccessTest, DigitsPlayTheCellsInReadingOrder) {
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int cell;
    };
    const std::vector<Press> presses = {
        {Qt::Key_1, Qt::NoModifier, 0},     {Qt::Key_9, Qt::KeypadModifier, 8},
        {Qt::Key_5, Qt::KeypadModifier, 4}, {Qt::Key_3, Qt::NoModifier, 2},
        {Qt::Key_7, Qt::NoModifier, 6},     {Qt::Key_2, Qt::KeypadModifier, 1},
    };
    QString expected = QStringLiteral(".........");
    QChar mark = 'X';
    const NoModalWindow noDialog("while the digits play a game that does not end");
    for (const Press& press : presses) {
        Key(main_, press.key, press.modifiers);
        expected[press.cell] = mark;
        mark = mark == 'X' ? 'O' : 'X';
        QString cells;
        for (ControlLabel* cell : main_->lblBoard) {
            cells += cell->text().isEmpty() ? QStringLiteral(".") : cell->text();
        }
        EXPECT_EQ(cells, expected) << "after cell " << press.cell;
    }
    const int beeps = Platform::BeepCount();
    Key(main_, Qt::Key_1); // occupied
    EXPECT_EQ(Platform::BeepCount(), beeps + 1);
    EXPECT_EQ(modGame::Player, modGame::PlayerX);
    Key(main_, Qt::Key_0); // no cell: nothing at all
    Key(main_, Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(Platform::BeepCount(), beeps + 1);
    EXPECT_EQ(modGame::Board[1][0], modGame::EmptyCell);
}

TEST_F(KeyboardAccessTest, DigitsDoNothingWhileTheResultDialogIsOpen) {
    for (Qt::Key key : {Qt::Key_1, Qt::Key_4, Qt::Key_2, Qt::Key_5}) {
        Key(main_, key);
    }
    bool stayed = false;
    const WhenModal modal([&] {
        const int beeps = Platform::BeepCount();
        Key(main_, Qt::Key_9);
        Key(frmFinished::Loaded(), Qt::Key_9);
        stayed = Platform::BeepCount() == beeps && modGame::Board[2][2] == modGame::EmptyCell &&
                 frmFinished::IsLoaded();
        frmFinished::Loaded()->Unload();
    });
    Key(main_, Qt::Key_3); // X completes the top row
    EXPECT_TRUE(stayed);
    EXPECT_EQ(modGame::GameState, modGame::GameWon);
}

QString BoardText(const frmMain* main) {
    QString cells;
    for (const ControlLabel* cell : main->lblBoard) {
        cells += cell->text().isEmpty() ? QStringLiteral(".") : cell->text();
    }
    return cells;
}

// With Num Lock off the keypad sends its second meanings; the keys stay where the digits
// are, and the focused button never takes them as arrows.
TEST_F(KeyboardAccessTest, KeypadWithNumLockOffPlaysTheCellsAndLeavesTheFocus) {
    struct Game {
        std::vector<Qt::Key> keys;
        const char* board;
    };
    const std::vector<Game> games = {
        {{Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Clear, Qt::Key_Right},
         "XOXOXO..."},
        {{Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp}, "......XOX"},
    };
    const NoModalWindow noDialog("while the keypad plays games that do not end");
    for (const Game& game : games) {
        AccessKey(main_, Qt::Key_N);
        for (Qt::Key key : game.keys) {
            Key(main_, key, Qt::KeypadModifier);
            EXPECT_EQ(main_->focusWidget(), main_->butHelp) << "after key " << key;
        }
        EXPECT_EQ(BoardText(main_), QString::fromLatin1(game.board));
    }
    // The same keys off the keypad are no digits.
    const int beeps = Platform::BeepCount();
    Key(main_, Qt::Key_End);
    Key(main_, Qt::Key_PageUp);
    EXPECT_EQ(BoardText(main_), QStringLiteral("......XOX"));
    EXPECT_EQ(Platform::BeepCount(), beeps);
}

// A key press as the window system delivers it, with its key code and time.
void SendKey(QWidget* target, QEvent::Type type, quint64 time, bool autoRepeat = false) {
    constexpr quint32 Code5 = 14; // the digit row's 5 on an X server
    QKeyEvent event(type, Qt::Key_5, Qt::NoModifier, Code5, 0, 0, QStringLiteral("5"), autoRepeat);
    event.setTimestamp(time);
    QApplication::sendEvent(target, &event);
}

// A key held down repeats: as presses that Qt marks, or as a release and a press at the
// same time that it did not mark. Neither plays nor beeps; a press after a release does.
TEST_F(KeyboardAccessTest, AHeldDigitPlaysOnceAndItsRepeatsNeitherPlayNorBeep) {
    QWidget* focused = main_->focusWidget();
    ASSERT_NE(focused, nullptr);
    const int beeps = Platform::BeepCount();
    SendKey(focused, QEvent::KeyPress, 1000);
    SendKey(focused, QEvent::KeyRelease, 1500, true);
    SendKey(focused, QEvent::KeyPress, 1500, true);
    SendKey(focused, QEvent::KeyRelease, 1540);
    SendKey(focused, QEvent::KeyPress, 1540);
    SendKey(focused, QEvent::KeyRelease, 1580);
    EXPECT_EQ(BoardText(main_), QStringLiteral("....X...."));
    EXPECT_EQ(Platform::BeepCount(), beeps);
    SendKey(focused, QEvent::KeyPress, 2000);
    EXPECT_EQ(Platform::BeepCount(), beeps + 1) << "a new press on the taken cell";
}

// The visible picture boxes come last in their windows' tab order, and Enter on one
// clicks its window's default button.
TEST_F(KeyboardAccessTest, PictureBoxesTakeTheFocusInTabOrderAndEnterThereClicksTheDefault) {
    Click(main_->lblBoard[4]);
    for (int i = 0; i < 4; ++i) {
        Key(main_, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), main_->picIcon);
    Key(main_, Qt::Key_Return);
    EXPECT_EQ(main_->lblBoard[4]->text(), QString()) << "no new game";

    AccessKey(main_, Qt::Key_R);
    frmHelp* help = frmHelp::Loaded();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help, WindowPatience));
    for (QWidget* next : {static_cast<QWidget*>(help->picIcon), static_cast<QWidget*>(help->butOK),
                          static_cast<QWidget*>(help->picIcon)}) {
        Key(help, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    Key(help, Qt::Key_Return);
    EXPECT_FALSE(frmHelp::IsLoaded());

    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_, WindowPatience));
    bool closed = false;
    const WhenModal modal([&] {
        frmFinished* dialog = frmFinished::Loaded();
        for (QWidget* next :
             {static_cast<QWidget*>(dialog->picIcon), static_cast<QWidget*>(dialog->butHelp),
              static_cast<QWidget*>(dialog->picIcon)}) {
            Key(dialog, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next);
        }
        Key(dialog, Qt::Key_Return);
        closed = !frmFinished::IsLoaded();
        if (!closed) {
            dialog->Unload();
        }
    });
    for (int cell : {0, 3, 1, 4, 2}) {
        Click(main_->lblBoard[cell]);
    }
    EXPECT_TRUE(closed);
}

} // namespace
