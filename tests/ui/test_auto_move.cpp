// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic move: its busy mode, input arriving during the choice, and whole games.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "program_test.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ui_test;

namespace {

// The one random draw of an automatic move on the empty board happens in the middle of
// the choice, in busy mode: the test looks at the windows from there.
std::function<void()> duringChoice;
float DrawDuringChoice() {
    if (duringChoice) {
        duringChoice();
    }
    return 0.5f;
}

class AutoMoveTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        modGame::SetRandomDrawOverride(DrawDuringChoice);
    }
    void TearDown() override {
        duringChoice = nullptr;
        ProgramTest::TearDown();
    }

    int Marks(const QString& mark) const {
        int count = 0;
        for (ControlLabel* cell : main_->lblBoard) {
            count += cell->text() == mark ? 1 : 0;
        }
        return count;
    }
};

TEST_F(AutoMoveTest, BusyModeDisablesTheWindowThreeButtonsAndTheCellsButNotRegle) {
    bool inChoice = false;
    duringChoice = [&] {
        inChoice = true;
        EXPECT_EQ(Platform::MousePointer(), Platform::PointerHourglass);
        EXPECT_FALSE(main_->InputEnabled(main_));
        for (QWidget* control :
             {static_cast<QWidget*>(main_->butNewGame), static_cast<QWidget*>(main_->butAutoMove),
              static_cast<QWidget*>(main_->butExit)}) {
            EXPECT_FALSE(main_->InputEnabled(control));
        }
        for (ControlLabel* cell : main_->lblBoard) {
            EXPECT_FALSE(main_->InputEnabled(cell));
        }
        EXPECT_TRUE(main_->InputEnabled(main_->butHelp)) << "Regle is never disabled";
        EXPECT_EQ(main_->lblState->text(), QStringLiteral("Schpiler X isch am Zuug"));
    };
    Click(main_->butAutoMove);
    EXPECT_TRUE(inChoice);
    EXPECT_EQ(Marks("X"), 1);
    EXPECT_EQ(main_->lblState->text(), QStringLiteral("Schpiler O isch am Zuug"));
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault);
    for (QWidget* control : main_->findChildren<QWidget*>()) {
        EXPECT_TRUE(control->isEnabledTo(main_) && main_->InputEnabled(control))
            << control->metaObject()->className();
    }
    EXPECT_TRUE(main_->isEnabled() && main_->InputEnabled(main_));
}

// The busy mode is not drawn: no control of the main window changes its enabled state,
// which would paint it greyed for a few milliseconds and tell a screen reader each change.
TEST_F(AutoMoveTest, BusyModeChangesNoEnabledState) {
    struct Watch : QObject {
        std::vector<std::string> seen;
        QWidget* main = nullptr;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::EnabledChange && object->isWidgetType() &&
                static_cast<QWidget*>(object)->window() == main) {
                seen.emplace_back(object->metaObject()->className());
            }
            return false;
        }
    } watch;
    watch.main = main_;
    bool inChoice = false;
    duringChoice = [&] {
        inChoice = true;
        QTimer::singleShot(0, [&] { Click(main_->lblBoard[8]); });
    };
    qApp->installEventFilter(&watch);
    Click(main_->butAutoMove);
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(inChoice);
    EXPECT_TRUE(watch.seen.empty()) << watch.seen.front();
    EXPECT_EQ(Marks("X") + Marks("O"), 1);
}

// The hourglass is up and input is off while the choice runs and while the events that
// arrived meanwhile are handled; then the default pointer comes, and input is on again.
TEST_F(AutoMoveTest, BusyModeKeepsItsOrder) {
    std::vector<int> pointerWhilePending;
    std::vector<bool> enabledWhilePending;
    duringChoice = [&] {
        QTimer::singleShot(0, [&] {
            pointerWhilePending.push_back(Platform::MousePointer());
            enabledWhilePending.push_back(main_->InputEnabled(main_));
        });
    };
    Click(main_->butAutoMove);

    ASSERT_EQ(pointerWhilePending.size(), 1u);
    EXPECT_EQ(pointerWhilePending[0], Platform::PointerHourglass);
    EXPECT_FALSE(enabledWhilePending[0]);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault);
    EXPECT_TRUE(main_->InputEnabled(main_));
}

// Input made during the choice reaches the windows while they are still disabled: it has
// no effect, neither then nor afterwards.
TEST_F(AutoMoveTest, InputDuringTheChoiceHasNoEffect) {
    QSignalSpy help(main_->butHelp, &QPushButton::clicked);
    duringChoice = [&] {
        QTimer::singleShot(0, [&] {
            Click(main_->lblBoard[0]);
            Click(main_->lblBoard[8]);
            Click(main_->butNewGame);
            Click(main_->butHelp);
            Click(main_->butAutoMove);
            Key(main_, Qt::Key_Return);
            Key(main_, Qt::Key_Escape);
            Key(main_, Qt::Key_N, Qt::AltModifier);
            Key(main_, Qt::Key_A, Qt::AltModifier);
            Key(main_, Qt::Key_5);
        });
    };
    const int beeps = Platform::BeepCount();
    Click(main_->butAutoMove);
    duringChoice = nullptr;

    EXPECT_EQ(Marks("X"), 1);
    EXPECT_EQ(Marks("O"), 0);
    EXPECT_EQ(modGame::Player, modGame::PlayerO);
    EXPECT_EQ(help.count(), 0);
    EXPECT_FALSE(frmHelp::IsLoaded());
    EXPECT_TRUE(frmMain::IsLoaded());
    EXPECT_EQ(Platform::BeepCount(), beeps);
}

// The title bar's close command during the choice must not unload the window under its
// own running handler: it is ignored, and the chosen move is still played.
TEST_F(AutoMoveTest, TheCloseCommandDuringTheChoiceIsIgnored) {
    duringChoice = [&] { QTimer::singleShot(0, [&] { main_->windowHandle()->close(); }); };
    Click(main_->butAutoMove);
    duringChoice = nullptr;
    FlushUnloaded();
    ASSERT_TRUE(frmMain::IsLoaded());
    EXPECT_FALSE(Platform::ProgramEnded());
    EXPECT_EQ(Marks("X"), 1);
    EXPECT_EQ(main_->lblState->text(), QStringLiteral("Schpiler O isch am Zuug"));

    main_->windowHandle()->close(); // once idle, the close command works again
    EXPECT_FALSE(frmMain::IsLoaded());
}

TEST_F(AutoMoveTest, TheRulesWindowStaysUsableDuringTheChoice) {
    AccessKey(main_, Qt::Key_R);
    ASSERT_TRUE(frmHelp::IsLoaded());
    frmHelp* help = frmHelp::Loaded();
    bool enabled = false;
    duringChoice = [&] {
        enabled = help->isEnabled();
        QTimer::singleShot(0, [&] { Click(help->butOK); });
    };
    Click(main_->butAutoMove);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(frmHelp::IsLoaded()) << "its OK button is handled during the busy mode's end";
    EXPECT_EQ(Marks("X"), 1);
}

TEST_F(AutoMoveTest, TheComputerPlaysWhicheverSideIsToMove) {
    Click(main_->lblBoard[0]); // X by hand
    Click(main_->butAutoMove); // O's fixed reply: the centre
    EXPECT_EQ(main_->lblBoard[4]->text(), QStringLiteral("O"));
    AccessKey(main_, Qt::Key_A); // X by the computer
    EXPECT_EQ(Marks("X"), 2);
    EXPECT_EQ(Marks("O"), 1);
    EXPECT_EQ(main_->lblState->text(), QStringLiteral("Schpiler O isch am Zuug"));
}

// The control that had the focus before the automatic move has it after it.
TEST_F(AutoMoveTest, TheFocusOutlivesTheBusyMode) {
    for (QWidget* control :
         std::vector<QWidget*>{main_->butHelp, main_->butNewGame, main_->butAutoMove,
                               main_->butExit, main_->picIcon}) {
        control->setFocus(Qt::TabFocusReason);
        AccessKey(main_, Qt::Key_A);
        EXPECT_EQ(QApplication::focusWidget(), control) << control->metaObject()->className();
    }
    EXPECT_EQ(Marks("X") + Marks("O"), 5);
}

// After one click on "Automatische Zuug", Enter alone plays the whole game; the end of
// the game hands the focus to "Nöis Schpiil", so Enter after the dialog starts anew.
TEST_F(AutoMoveTest, EnterPlaysTheWholeGameAndThenStartsANewOne) {
    modGame::SetRandomDrawOverride(nullptr);
    bool dialogShown = false;
    const WhenModal modal([&] {
        dialogShown = true;
        Key(frmFinished::Loaded(), Qt::Key_Return);
    });
    Click(main_->butAutoMove);
    int moves = 1;
    while (main_->butAutoMove->isEnabled() && moves < 9) {
        ASSERT_EQ(main_->focusWidget(), main_->butAutoMove) << "after move " << moves;
        Key(main_, Qt::Key_Return);
        ++moves;
        ASSERT_EQ(Marks("X") + Marks("O"), moves);
    }
    EXPECT_TRUE(dialogShown);
    EXPECT_GE(moves, 8);
    EXPECT_EQ(main_->focusWidget(), main_->butNewGame);
    Key(main_, Qt::Key_Return);
    EXPECT_TRUE(frmMain::IsLoaded());
    EXPECT_EQ(Marks("X") + Marks("O"), 0);
    EXPECT_TRUE(main_->butAutoMove->isEnabled());
}

TEST_F(AutoMoveTest, RepeatedAutomaticMovesPlayWholeGamesToADraw) {
    modGame::SetRandomDrawOverride(nullptr); // real random picks
    for (int game = 0; game < 20; ++game) {
        QString result;
        int moves = 0;
        {
            const WhenModal modal([&] {
                result = frmFinished::Loaded()->lblFinished->text();
                Key(frmFinished::Loaded(), Qt::Key_Return);
            });
            while (frmMain::IsLoaded() && main_->butAutoMove->isEnabled() && moves < 10) {
                Click(main_->butAutoMove);
                ++moves;
            }
        }
        EXPECT_EQ(result, QStringLiteral("Unentschide!")) << "game " << game;
        EXPECT_EQ(main_->lblState->text(), QStringLiteral("Unentschide!"));
        EXPECT_GE(moves, 8);
        EXPECT_EQ(Marks("X") + Marks("O"), moves);
        EXPECT_FALSE(main_->butAutoMove->isEnabled());
        Click(main_->butNewGame);
    }
}

} // namespace
