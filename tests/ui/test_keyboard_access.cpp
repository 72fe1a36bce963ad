// Playing with the digit keys, and the picture boxes in the tab order.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "program_test.h"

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
    // Digit d belongs to cell d - 1. The order of moves leaves neither side with three in a row,
    // so no result dialog interrupts the loop, and after six moves X is to play again.
    const std::vector<Press> presses = {
        {Qt::Key_1, Qt::NoModifier, 0},     {Qt::Key_9, Qt::KeypadModifier, 8},
        {Qt::Key_5, Qt::KeypadModifier, 4}, {Qt::Key_3, Qt::NoModifier, 2},
        {Qt::Key_7, Qt::NoModifier, 6},     {Qt::Key_2, Qt::KeypadModifier, 1},
    };
    QString expected = QStringLiteral(".........");
    QChar mark = 'X';
    for (const Press& press : presses) {
        Key(main_, press.key, press.modifiers);
        expected[press.cell] = mark;
        mark = mark == 'X' ? 'O' : 'X';
        QString cells;
        for (ControlLabel* cell : main_->lblBoard) {
            // A dot stands for an empty cell, so positions stay aligned: after 1 and 9 the string
            // is "X.......O".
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
    // Key 4 would be cell 3, row 1 and column 0, which is still free, so a move made despite Alt
    // would show here.
    EXPECT_EQ(modGame::Board[1][0], modGame::EmptyCell);
}

TEST_F(KeyboardAccessTest, DigitsDoNothingWhileTheResultDialogIsOpen) {
    for (Qt::Key key : {Qt::Key_1, Qt::Key_4, Qt::Key_2, Qt::Key_5}) {
        Key(main_, key);
    }
    bool stayed = false;
    WhenModal([&] {
        const int beeps = Platform::BeepCount();
        // Cell 8 is free at this point, so an accepted 9 would change the board.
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

// The visible picture boxes come last in their windows' tab order, and Enter on one
// clicks its window's default button.
TEST_F(KeyboardAccessTest, PictureBoxesTakeTheFocusInTabOrderAndEnterThereClicksTheDefault) {
    Click(main_->lblBoard[4]);
    for (int i = 0; i < 4; ++i) {
        Key(main_, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), main_->picIcon);
    Key(main_, Qt::Key_Return);
    // X's mark from the first click is gone, which shows that Enter started a new game.
    EXPECT_EQ(main_->lblBoard[4]->text(), QString()) << "no new game";

    AccessKey(main_, Qt::Key_R);
    frmHelp* help = frmHelp::Loaded();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help, WindowPatience));
    // The focus cycles through two stops and ends on the picture, where Enter is tried next.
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
    WhenModal([&] {
        frmFinished* dialog = frmFinished::Loaded();
        for (QWidget* next :
             {static_cast<QWidget*>(dialog->picIcon), static_cast<QWidget*>(dialog->butHelp),
              static_cast<QWidget*>(dialog->picIcon)}) {
            Key(dialog, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next);
        }
        Key(dialog, Qt::Key_Return);
        closed = !frmFinished::IsLoaded();
        // Unloading the dialog here lets the winning click return even when Enter failed to close
        // it.
        if (!closed) {
            dialog->Unload();
        }
    });
    // X takes 0, 1 and 2, O takes 3 and 4; the fifth click wins and opens the dialog.
    for (int cell : {0, 3, 1, 4, 2}) {
        Click(main_->lblBoard[cell]);
    }
    EXPECT_TRUE(closed);
}

} // namespace
