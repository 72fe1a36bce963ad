// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the result dialog, driven by real mouse and key events.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "program_test.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui_test;

namespace {

// These strings are compared exactly with lblState in the main window and lblFinished in the
// dialog, and the last test measures their width, so a changed wording has to pass both kinds of
// check.
const QString XToMove = QStringLiteral("Schpiler X isch am Zuug");
const QString OToMove = QStringLiteral("Schpiler O isch am Zuug");
const QString XWon = QStringLiteral("Schpiler X hät gunne!");
const QString OWon = QStringLiteral("Schpiler O hät gunne!");
const QString Drawn = QStringLiteral("Unentschide!");

class MainWindowTest : public ProgramTest {
protected:
    // Reads the label texts, not modGame::Board, so a comparison proves what the player sees. The
    // cells run row by row from the top left: marks in cells 2 and 6 give "..X...O..".
    QString Cells() const {
        QString cells;
        for (ControlLabel* cell : main_->lblBoard) {
            // An empty cell still has to take up one character, or a lone X in cell 4 would read
            // the same as one in cell 0.
            cells += cell->text().isEmpty() ? QStringLiteral(".") : cell->text();
        }
        return cells;
    }

    // Clicks the cells in order, the sides taking turns from whoever is to move. It does not check
    // that a move was accepted. A click that ends the game returns only after the result dialog
    // has closed, so WhenModal must be set up before the list reaches that move.
    void Play(const std::vector<int>& cells) {
        for (int cell : cells) {
            Click(main_->lblBoard[cell]);
        }
    }
};

TEST_F(MainWindowTest, OpensWithAnEmptyBoardAndXToMove) {
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Tribolo"));
    EXPECT_EQ(Cells(), QStringLiteral("........."));
    EXPECT_EQ(main_->lblState->text(), XToMove);
    EXPECT_TRUE(main_->butAutoMove->isEnabled());
    // The starting focus decides what Enter does before another control is focused: it clicks
    // butHelp.
    EXPECT_EQ(QApplication::focusWidget(), main_->butHelp);
    EXPECT_EQ(modGame::GameState, modGame::GameRunning);
}

TEST_F(MainWindowTest, WindowFrameIsAFixedNormalWindowWithoutMinimizeOrMaximize) {
    EXPECT_EQ(main_->geometry(), QRect(40, 106, 436, 402));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(main_->minimumSize(), main_->maximumSize());
    const Qt::WindowFlags flags = main_->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window); // in the task bar and the switcher
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(main_->windowIcon().isNull());
    // These three boxes only hold the pointer images for the cells, so they must stay hidden.
    EXPECT_FALSE(main_->picMoveXOk->isVisible());
    EXPECT_FALSE(main_->picMoveOOk->isVisible());
    EXPECT_FALSE(main_->picMoveNot->isVisible());
}

TEST_F(MainWindowTest, ControlsLieWhereTheLayoutPutsThem) {
    struct Placed {
        QWidget* control;
        // Position and size in twips, 15 to the pixel. Cell 4 at 1800, 2880 with side 1335 must
        // therefore lie at pixel 120, 192 with side 89. The values in the table divide by 15
        // without remainder, so the integer division loses nothing.
        QRect twips;
    };
    const std::vector<Placed> layout = {
        {main_->picIcon, {120, 120, 510, 510}},
        {main_->lblTitle, {720, 120, 4095, 375}},
        {main_->lblState, {120, 720, 4695, 495}},
        {main_->butAutoMove, {4920, 1320, 1575, 495}},
        {main_->butNewGame, {4920, 2160, 1575, 495}},
        {main_->butHelp, {4920, 4440, 1575, 495}},
        {main_->butExit, {4920, 5280, 1575, 495}},
        {main_->lblBoard[0], {240, 1320, 1335, 1335}},
        {main_->lblBoard[4], {1800, 2880, 1335, 1335}},
        {main_->lblBoard[8], {3360, 4440, 1335, 1335}},
        {main_->lblBoard[5], {3360, 2880, 1335, 1335}},
    };
    for (const Placed& placed : layout) {
        const QRect& t = placed.twips;
        EXPECT_EQ(placed.control->geometry(),
                  QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15))
            << placed.control->metaObject()->className();
    }
}

TEST_F(MainWindowTest, TabFollowsTheTabOrderAndEnterAfterStartClicksRegle) {
    // A cell takes no focus when clicked, so butHelp keeps it and the Enter below opens the rules
    // window.
    Click(main_->lblBoard[4]);
    Key(main_, Qt::Key_Return);
    EXPECT_TRUE(frmHelp::IsLoaded());
    EXPECT_EQ(Cells(), QStringLiteral("....X....")); // Enter did not start a new game
    // The rules window has taken the activation, so it is unloaded and the main window shown again
    // before the Tab keys are sent.
    frmHelp::Loaded()->Unload();
    Show(main_);

    // The list starts with the control after butHelp and ends with butHelp itself, so five Tabs
    // prove one full round.
    const std::vector<QWidget*> order = {main_->butNewGame, main_->butAutoMove, main_->butExit,
                                         main_->picIcon, main_->butHelp};
    for (QWidget* next : order) {
        Key(main_, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(MainWindowTest, AClickPlaysTheCellAndPassesTheTurn) {
    // The beep counter is compared with its value at this point, so beeps from before do not
    // matter.
    const int beeps = Platform::BeepCount();
    Click(main_->lblBoard[2]);
    EXPECT_EQ(Cells(), QStringLiteral("..X......"));
    EXPECT_EQ(main_->lblState->text(), OToMove);
    Click(main_->lblBoard[6]);
    EXPECT_EQ(Cells(), QStringLiteral("..X...O.."));
    EXPECT_EQ(main_->lblState->text(), XToMove);
    EXPECT_EQ(Platform::BeepCount(), beeps);
}

TEST_F(MainWindowTest, AClickOnAnOccupiedCellBeepsOnceAndChangesNothing) {
    Click(main_->lblBoard[0]);
    // Set after the first click, because a successful move puts the default pointer back. That the
    // custom pointer survives the second click shows that a refused move leaves it alone.
    Platform::SetMousePointer(Platform::PointerCustom);
    const int beeps = Platform::BeepCount();
    Click(main_->lblBoard[0]);
    EXPECT_EQ(Platform::BeepCount(), beeps + 1);
    EXPECT_EQ(Cells(), QStringLiteral("X........"));
    EXPECT_EQ(main_->lblState->text(), OToMove);
    EXPECT_EQ(modGame::Player, modGame::PlayerO);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerCustom);
}

TEST_F(MainWindowTest, ASuccessfulClickSetsTheDefaultPointer) {
    Platform::SetMousePointer(Platform::PointerCustom);
    Click(main_->lblBoard[0]);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault);
}

// How the result dialog is closed, and whether Escape is tried first.
enum class CloseBy { Enter, OkClick, AltO, CloseCommand };

struct Ending {
    const char* name;
    // Cells in click order, X first. The list must not be empty, and only its last move may end
    // the game.
    std::vector<int> moves;
    QString result;
    QString cells;
    CloseBy closeBy;
};

// GoogleTest finds this overload by the type of its argument and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class GameEndTest : public MainWindowTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(GameEndTest, ShowsTheResultBeepsThreeTimesThenTheModalDialog) {
    const Ending& ending = GetParam();
    std::vector<int> moves = ending.moves;
    const int last = moves.back();
    moves.pop_back();
    Play(moves);
    ASSERT_EQ(modGame::GameState, modGame::GameRunning);

    // At each beep the main window already shows the finished game, and the dialog is
    // loaded but not yet shown.
    int beepsHeard = 0;
    Platform::SetBeepHook([&] {
        ++beepsHeard;
        EXPECT_EQ(main_->lblState->text(), ending.result);
        EXPECT_EQ(Cells(), ending.cells);
        ASSERT_TRUE(frmFinished::IsLoaded());
        EXPECT_FALSE(frmFinished::Loaded()->isVisible());
    });

    bool sawDialog = false;
    const WhenModal modal([&] {
        sawDialog = true;
        ASSERT_TRUE(frmFinished::IsLoaded());
        frmFinished* dialog = frmFinished::Loaded();
        EXPECT_EQ(beepsHeard, 3);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fertig!"));
        EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("S Schpiil isch fertig"));
        EXPECT_EQ(dialog->lblFinished->text(), ending.result);
        EXPECT_EQ(dialog->geometry(), QRect(217, 326, 435, 111));
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        EXPECT_EQ(QApplication::focusWidget(), dialog->butHelp);

        // The main window takes no input meanwhile, the cancel key included.
        const int beeps = Platform::BeepCount();
        Click(main_->lblBoard[last == 0 ? 1 : 0]);
        Click(main_->butNewGame);
        Key(main_, Qt::Key_Escape);
        EXPECT_EQ(Platform::BeepCount(), beeps);
        EXPECT_EQ(main_->lblState->text(), ending.result);

        Key(dialog, Qt::Key_Escape);
        EXPECT_TRUE(frmFinished::IsLoaded()) << "Escape must not close the dialog";
        switch (ending.closeBy) {
        case CloseBy::Enter:
            Key(dialog, Qt::Key_Return);
            break;
        case CloseBy::OkClick:
            Click(dialog->butHelp);
            break;
        case CloseBy::AltO:
            AccessKey(dialog, Qt::Key_O);
            break;
        case CloseBy::CloseCommand:
            dialog->windowHandle()->close();
            break;
        }
        EXPECT_FALSE(frmFinished::IsLoaded());
    });
    Click(main_->lblBoard[last]);

    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(frmFinished::IsLoaded());
    EXPECT_TRUE(frmMain::IsLoaded());
    EXPECT_EQ(main_->lblState->text(), ending.result);
    EXPECT_EQ(Cells(), ending.cells);
    EXPECT_FALSE(main_->butAutoMove->isEnabled());
}

// In the early draw each of the eight lines holds both marks once O takes cell 8, so the game ends
// with cell 5 empty. In the full-board draw the bottom row is "O.O" until X takes cell 7 last;
// that open line keeps the game running up to the ninth move.
INSTANTIATE_TEST_SUITE_P(
    Endings, GameEndTest,
    ::testing::Values(
        Ending{"XWinsTopRow", {0, 3, 1, 4, 2}, XWon, QStringLiteral("XXXOO...."), CloseBy::Enter},
        Ending{"OWinsMiddleRow",
               {0, 1, 2, 4, 6, 3, 7, 5},
               OWon,
               QStringLiteral("XOXOOOXX."),
               CloseBy::OkClick},
        Ending{"EarlyDrawWithACellLeft",
               {0, 1, 2, 3, 4, 6, 7, 8},
               Drawn,
               QStringLiteral("XOXOX.OXO"),
               CloseBy::AltO},
        Ending{"DrawOnAFullBoard",
               {0, 1, 2, 3, 4, 6, 5, 8, 7},
               Drawn,
               QStringLiteral("XOXOXXOXO"),
               CloseBy::CloseCommand}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

class FinishedGameTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const WhenModal modal([] { frmFinished::Loaded()->Unload(); });
        Play({0, 3, 1, 4, 2});
        ASSERT_EQ(modGame::GameState, modGame::GameWon);
    }
};

TEST_F(FinishedGameTest, ClicksOnlyBeepAfterTheEnd) {
    for (int cell : {5, 0}) { // empty and occupied
        const int beeps = Platform::BeepCount();
        Click(main_->lblBoard[cell]);
        EXPECT_EQ(Platform::BeepCount(), beeps + 1);
        EXPECT_EQ(Cells(), QStringLiteral("XXXOO...."));
        EXPECT_FALSE(frmFinished::IsLoaded());
    }
}

TEST_F(FinishedGameTest, NewGameEnablesTheAutomaticMoveAgainAndTheNextEndBeepsAgain) {
    AccessKey(main_, Qt::Key_N);
    EXPECT_EQ(Cells(), QStringLiteral("........."));
    EXPECT_EQ(main_->lblState->text(), XToMove);
    EXPECT_TRUE(main_->butAutoMove->isEnabled());

    const int beeps = Platform::BeepCount();
    QString result;
    const WhenModal modal([&] {
        result = frmFinished::Loaded()->lblFinished->text();
        frmFinished::Loaded()->Unload();
    });
    Play({3, 0, 4, 1, 6, 2});
    EXPECT_EQ(result, OWon);
    EXPECT_EQ(Platform::BeepCount(), beeps + 3);
}

TEST_F(MainWindowTest, NewGameInTheMiddleOfAGameEmptiesTheBoard) {
    Play({4, 0});
    Click(main_->butNewGame);
    EXPECT_EQ(Cells(), QStringLiteral("........."));
    EXPECT_EQ(main_->lblState->text(), XToMove);

    // The click left the focus on the default button, where Enter clicks it.
    Play({4, 0, 8});
    // Enter clicks the focused button, so with the focus elsewhere the next line would test
    // something else.
    ASSERT_EQ(QApplication::focusWidget(), main_->butNewGame);
    Key(main_, Qt::Key_Return);
    EXPECT_EQ(Cells(), QStringLiteral("........."));
    // After three marks it was O's turn, so X to move shows that the side was reset along with the
    // board.
    EXPECT_EQ(modGame::Player, modGame::PlayerX);
}

// Only the disabled "Automatische Zuug" loses the focus at the end of a game, to the
// default button; where Qt would move it on, Enter after the game would end the program.
TEST_F(MainWindowTest, TheEndOfAGameMovesTheFocusOnlyOffTheAutomaticMove) {
    for (QWidget* control :
         std::vector<QWidget*>{main_->butHelp, main_->butNewGame, main_->butAutoMove,
                               main_->butExit, main_->picIcon}) {
        control->setFocus(Qt::TabFocusReason);
        const WhenModal modal([] { frmFinished::Loaded()->Unload(); });
        Play({0, 3, 1, 4, 2});
        ASSERT_EQ(modGame::GameState, modGame::GameWon);
        EXPECT_EQ(main_->focusWidget(), control == main_->butAutoMove ? main_->butNewGame : control)
            << control->metaObject()->className();
        EXPECT_TRUE(main_->butNewGame->isDefault() ==
                    (control != main_->butHelp && control != main_->butExit));
        AccessKey(main_, Qt::Key_N);
    }
}

enum class ExitBy { Escape, TschauClick, AltT, CloseCommand };

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitBy> {};

TEST_P(ExitTest, EndsTheProgram) {
    // One mark on the board shows that a game in progress does not hold up the exit.
    Play({4});
    switch (GetParam()) {
    case ExitBy::Escape:
        Key(main_, Qt::Key_Escape);
        break;
    case ExitBy::TschauClick:
        Click(main_->butExit);
        break;
    case ExitBy::AltT:
        AccessKey(main_, Qt::Key_T);
        break;
    case ExitBy::CloseCommand:
        main_->windowHandle()->close();
        break;
    }
    // The main window is gone by now, so the checks ask the static functions and leave main_
    // alone. It was the only window loaded, so its unloading must also end the program.
    EXPECT_FALSE(frmMain::IsLoaded());
    EXPECT_EQ(Platform::LoadedFormCount(), 0);
    EXPECT_TRUE(Platform::ProgramEnded());
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest,
                         ::testing::Values(ExitBy::Escape, ExitBy::TschauClick, ExitBy::AltT,
                                           ExitBy::CloseCommand));

// The session manager's Die reaches the program as the application's quit: every window
// unloads, the dialog first, as its OK would, whatever refuses Qt's close meanwhile.
TEST_F(MainWindowTest, TheApplicationsQuitUnloadsEveryWindowTheDialogFirst) {
    Click(main_->butHelp);
    ASSERT_TRUE(frmHelp::IsLoaded());
    std::vector<QString> unloaded;
    const auto watch = [&](Form* form) {
        QObject::connect(form, &Form::Unloaded,
                         [&unloaded, form] { unloaded.push_back(form->windowTitle()); });
    };
    watch(main_);
    watch(frmHelp::Loaded());
    const WhenModal modal([&] {
        watch(frmFinished::Loaded());
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    Play({0, 3, 1, 4, 2});
    EXPECT_EQ(unloaded,
              (std::vector<QString>{QStringLiteral("Fertig!"), QStringLiteral("Tribolo Regle"),
                                    QStringLiteral("Tribolo")}));
    EXPECT_EQ(Platform::LoadedFormCount(), 0);
    EXPECT_TRUE(Platform::ProgramEnded());
}

TEST_F(MainWindowTest, AltNStartsANewGameAndAltAReachesTheAutomaticMove) {
    Play({4});
    // Access keys go to the active window, so the test is pointless unless that is the main
    // window.
    ASSERT_EQ(QApplication::activeWindow(), main_);
    AccessKey(main_, Qt::Key_N);
    EXPECT_EQ(Cells(), QStringLiteral("........."));
    // The spy counts the button's click instead of looking at the board, because the automatic
    // move may draw its cell at random.
    QSignalSpy automatic(main_->butAutoMove, &QPushButton::clicked);
    AccessKey(main_, Qt::Key_A);
    EXPECT_EQ(automatic.count(), 1);
}

// Every text of every window fits its label at the fonts actually used.
TEST_F(MainWindowTest, EveryTextFitsItsLabel) {
    // QFontInfo names the font that was really matched, not the one requested. With a substitute
    // font the measurements below would say nothing about the intended look.
    EXPECT_EQ(QFontInfo(main_->lblState->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(main_->lblBoard[0]->font()).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(QFontInfo(main_->butNewGame->font()).family(), QStringLiteral("Liberation Sans"));

    // The width is the full advance of the text, but the height is only the ink of its glyphs, so
    // a line height with empty space above or below does not count against the label.
    auto fits = [](QLabel* label, const QString& text) {
        const QFontMetrics metrics(label->font());
        const QRect ink = metrics.tightBoundingRect(text);
        EXPECT_LE(metrics.horizontalAdvance(text), label->width()) << text.toStdString();
        EXPECT_LE(ink.height(), label->height()) << text.toStdString();
    };
    for (const QString& text : {XToMove, OToMove, XWon, OWon, Drawn}) {
        fits(main_->lblState, text);
    }
    fits(main_->lblTitle, main_->lblTitle->text());
    for (const QString& mark : {QStringLiteral("X"), QStringLiteral("O")}) {
        fits(main_->lblBoard[0], mark);
    }
    for (QPushButton* button :
         {main_->butAutoMove, main_->butNewGame, main_->butHelp, main_->butExit}) {
        // The size hint includes the button's frame and margins, which the bare text width would
        // leave out.
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    }

    // Use loads the dialog without starting its modal loop, so its labels can be measured directly
    // and no callback is needed.
    frmFinished& dialog = frmFinished::Use();
    fits(dialog.lblTitle, dialog.lblTitle->text());
    for (const QString& text : {XWon, OWon, Drawn}) {
        fits(dialog.lblFinished, text);
    }
    EXPECT_LE(dialog.butHelp->sizeHint().width(), dialog.butHelp->width());
    // Unloaded by hand because no user closes it here; the reference must not be used afterwards.
    dialog.Unload();
}

// A platform theme gives the program its own font once the event loop runs, as qt6ct
// does with its 12 pt: the windows keep theirs, and each of their texts its font.
TEST_F(MainWindowTest, TheWindowsKeepTheirFontsWhenTheDesktopGivesTheProgramAnother) {
    const QFont before = QApplication::font();
    QFont desktop(QStringLiteral("DejaVu Sans"), 12);
    desktop.setBold(true);
    QApplication::setFont(desktop);
    frmHelp& help = frmHelp::Use();
    frmFinished& dialog = frmFinished::Use();
    for (QWidget* text :
         std::initializer_list<QWidget*>{main_->butAutoMove, main_->butExit, help.lblRule[3],
                                         help.lblAbout2, help.butOK, dialog.butHelp}) {
        const QFontInfo font(text->font());
        EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"))
            << text->objectName().toStdString();
        EXPECT_EQ(font.pointSize(), 8);
        EXPECT_FALSE(font.bold());
    }
    for (QWidget* title :
         std::initializer_list<QWidget*>{main_->lblState, help.lblTitle, dialog.lblFinished}) {
        EXPECT_EQ(QFontInfo(title->font()).pointSize(), 18);
    }
    EXPECT_EQ(QFontInfo(main_->lblBoard[4]->font()).family(), QStringLiteral("DejaVu Sans Mono"));
    dialog.Unload();
    help.Unload();
    QApplication::setFont(before);
}

} // namespace
