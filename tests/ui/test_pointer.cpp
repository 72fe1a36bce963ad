// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer over the board, driven by real mouse movement over the main window.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "program_test.h"

#include <QEvent>
#include <QMetaEnum>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ui_test;

namespace {

constexpr int Default = Platform::PointerDefault;
constexpr int Hourglass = Platform::PointerHourglass;
constexpr int Custom = Platform::PointerCustom;

class PointerTest : public ProgramTest {
protected:
    void OverCell(int index) { MoveTo(main_, CentreInWindow(main_->lblBoard[index])); }
    // The gap between cells 0 and 1, where the left grid line runs.
    void OverGap() { MoveTo(main_, QPoint(112, 132)); }

    // Which picture box the custom pointer shows.
    std::string Image() const {
        const qint64 key = Platform::MouseIcon().cacheKey();
        if (key == main_->picMoveXOk->Picture().cacheKey()) {
            return "X";
        }
        if (key == main_->picMoveOOk->Picture().cacheKey()) {
            return "O";
        }
        if (key == main_->picMoveNot->Picture().cacheKey()) {
            return "not";
        }
        return "other";
    }
};

TEST_F(PointerTest, ThePictureBoxesHoldTheThreeImages) {
    for (PictureBox* box : {main_->picMoveXOk, main_->picMoveOOk, main_->picMoveNot}) {
        const QList<QSize> sizes = box->Picture().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    }
}

struct Transition {
    const char* name;
    int before;    // pointer mode before the movement
    bool overCell; // over cell 4, else over the window's surface
    int after;
};

void PrintTo(const Transition& transition, std::ostream* out) { *out << transition.name; }

class PointerTransitionTest : public PointerTest,
                              public ::testing::WithParamInterface<Transition> {};

TEST_P(PointerTransitionTest, FollowsTheMovement) {
    const Transition& transition = GetParam();
    OverGap(); // the mouse starts outside the cell
    Platform::SetMousePointer(transition.before);
    if (transition.overCell) {
        OverCell(4);
    } else {
        MoveTo(main_, QPoint(8, 395)); // the bottom margin
    }
    EXPECT_EQ(Platform::MousePointer(), transition.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PointerTransitionTest,
    ::testing::Values(Transition{"DefaultOverCellBecomesCustom", Default, true, Custom},
                      Transition{"CustomOverCellStays", Custom, true, Custom},
                      Transition{"HourglassOverCellStays", Hourglass, true, Hourglass},
                      Transition{"CustomOverSurfaceBecomesDefault", Custom, false, Default},
                      Transition{"DefaultOverSurfaceStays", Default, false, Default},
                      Transition{"HourglassOverSurfaceStays", Hourglass, false, Hourglass}),
    [](const ::testing::TestParamInfo<Transition>& info) { return std::string(info.param.name); });

TEST_F(PointerTest, ShowsWhoMayPlayTheCellAndKeepsItWhileOnIt) {
    OverCell(0);
    EXPECT_EQ(Image(), "X");

    // The image stays while the pointer stays on the cell, even when the game changes.
    Click(main_->lblBoard[0]); // X plays: a successful move brings back the arrow
    EXPECT_EQ(Platform::MousePointer(), Default);
    MoveTo(main_, CentreInWindow(main_->lblBoard[0]) + QPoint(2, 2));
    EXPECT_EQ(Image(), "not");
    AccessKey(main_, Qt::Key_N);
    MoveTo(main_, CentreInWindow(main_->lblBoard[0]) + QPoint(5, 5));
    EXPECT_EQ(Image(), "not");

    OverGap();
    EXPECT_EQ(Platform::MousePointer(), Default);
    Click(main_->lblBoard[8]); // X again, on the new board
    OverCell(5);
    EXPECT_EQ(Platform::MousePointer(), Custom);
    EXPECT_EQ(Image(), "O");
    OverGap();
    OverCell(8);
    EXPECT_EQ(Image(), "not");
}

TEST_F(PointerTest, MovementOverButtonsTitleAndStatusLineChangesNothing) {
    OverCell(4);
    ASSERT_EQ(Platform::MousePointer(), Custom);
    for (QWidget* control :
         std::vector<QWidget*>{main_->butAutoMove, main_->butNewGame, main_->butHelp,
                               main_->butExit, main_->lblTitle, main_->lblState, main_->picIcon}) {
        MoveTo(main_, CentreInWindow(control));
        EXPECT_EQ(Platform::MousePointer(), Custom) << control->metaObject()->className();
    }
}

TEST_F(PointerTest, AfterTheEndEveryCellShowsTheProhibitionSign) {
    const WhenModal modal([] { frmFinished::Loaded()->Unload(); });
    for (int cell : {0, 3, 1, 4, 2}) {
        Click(main_->lblBoard[cell]);
    }
    ASSERT_EQ(modGame::GameState, modGame::GameWon);
    for (int cell = 0; cell < 9; ++cell) {
        OverGap();
        OverCell(cell);
        EXPECT_EQ(Platform::MousePointer(), Custom);
        EXPECT_EQ(Image(), "not") << "cell " << cell;
    }
}

TEST_F(PointerTest, ARefusedClickLeavesThePointer) {
    Click(main_->lblBoard[0]);
    OverGap();
    OverCell(0);
    ASSERT_EQ(Image(), "not");
    Click(main_->lblBoard[0]);
    EXPECT_EQ(Platform::MousePointer(), Custom);
    EXPECT_EQ(Image(), "not");
}

TEST_F(PointerTest, AfterAnAutomaticMoveThePointerIsTheDefaultOneOverACell) {
    OverCell(4);
    ASSERT_EQ(Platform::MousePointer(), Custom);
    AccessKey(main_, Qt::Key_A);
    EXPECT_EQ(Platform::MousePointer(), Default);
}

// Counts Qt's override cursors before every event that any object of the program is
// about to receive, which is after every event it has handled, the events that its
// handlers send on their own included.
class OverrideCursorWatch : public QObject {
public:
    OverrideCursorWatch() { qApp->installEventFilter(this); }
    ~OverrideCursorWatch() override { qApp->removeEventFilter(this); }

    std::string step;  // what the test is doing
    int events = 0;    // events watched
    int deepest = 0;   // the most entries seen
    std::string where; // the step and the event that first met more than one entry

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (counting_) {
            return false;
        }
        counting_ = true;
        ++events;
        const int depth = OverrideCursorDepth();
        if (depth > 1 && where.empty()) {
            where = std::to_string(depth) + " entries at \"" + step + "\", before " +
                    QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()) + " to " +
                    receiver->metaObject()->className();
        }
        deepest = std::max(deepest, depth);
        counting_ = false;
        return false;
    }

private:
    bool counting_ = false;
};

// The pointer holds one entry of Qt's stack at most, not only after an unwinding reset:
// through a game of mouse moves, clicks and keys, with the automatic move and the rules
// window each started while a cell's image is up, and the result dialog.
TEST_F(PointerTest, OneOverrideCursorAtMostAfterEveryEvent) {
    // The same game every time: the computer's ties go to the first cell.
    modGame::SetRandomDrawOverride([] { return 0.0F; });
    OverrideCursorWatch watch;
    const auto step = [&](const char* name, const std::function<void()>& action) {
        watch.step = name;
        action();
        EXPECT_LE(OverrideCursorDepth(), 1) << "after " << name;
    };
    step("over cell 4", [&] {
        OverGap();
        OverCell(4);
    });
    step("Alt+A over cell 4", [&] { AccessKey(main_, Qt::Key_A); });
    step("over cell 4 again",
         [&] { MoveTo(main_, CentreInWindow(main_->lblBoard[4]) + QPoint(3, 3)); });
    step("over the gap and cell 0", [&] {
        OverGap();
        OverCell(0);
    });
    step("a click on cell 0", [&] { Click(main_->lblBoard[0]); });
    step("over cell 8", [&] {
        OverGap();
        OverCell(8);
    });
    step("keys 9 and 7", [&] {
        Key(main_, Qt::Key_9);
        Key(main_, Qt::Key_7);
    });
    step("Alt+R over cell 8", [&] {
        OverGap();
        OverCell(8);
        AccessKey(main_, Qt::Key_R);
    });
    step("over the rules window", [&] {
        frmHelp* rules = frmHelp::Loaded();
        ASSERT_NE(rules, nullptr);
        MoveTo(rules, QPoint(60, 5));
        MoveTo(rules, CentreInWindow(rules->butOK));
        Key(rules, Qt::Key_Return);
        Show(main_); // as a click on it would
    });
    step("Alt+N over cell 2", [&] {
        OverGap();
        OverCell(2);
        AccessKey(main_, Qt::Key_N);
    });
    step("a won game and the result dialog", [&] {
        const WhenModal modal([] {
            QTest::mouseMove(frmFinished::Loaded()->windowHandle(), QPoint(20, 20));
            Key(frmFinished::Loaded(), Qt::Key_Return);
        });
        for (int cell : {0, 3, 1, 4, 2}) {
            OverGap();
            OverCell(cell);
            Click(main_->lblBoard[cell]);
        }
        ASSERT_EQ(modGame::GameState, modGame::GameWon);
    });
    step("over the finished board", [&] {
        OverGap();
        OverCell(5);
        OverGap();
    });
    EXPECT_EQ(watch.deepest, 1) << watch.where;
    EXPECT_GT(watch.events, 100);
}

} // namespace
