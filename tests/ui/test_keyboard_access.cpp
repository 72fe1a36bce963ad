// Playing with the digit keys.
#include "frmfinished.h"
#include "frmmain.h"
#include "modgame.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ui_test;

namespace {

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
    WhenModal([&] {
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

} // namespace
