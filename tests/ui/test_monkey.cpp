// SPDX-License-Identifier: GPL-3.0-or-later
// A monkey on the real windows: thousands of random mouse and key events from a seeded
// generator, on every control and on the windows' own surfaces, through every way of
// opening and closing the windows, also while the result dialog is up and while an
// automatic move is being chosen. After every event the windows and the game are checked
// against the game state, and the event's effect against what that input must do.
//
// TRIBOLO_MONKEY_SEED replays a run, TRIBOLO_MONKEY_EVENTS sets its length.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "ui_test.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ui_test;

namespace {

constexpr std::uint32_t DefaultSeed = 1901;
constexpr long DefaultEvents = 3000;

long long FromEnvironment(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value >= 0 ? value : fallback;
}

// ---- The game as the rules must leave it, judged from the board alone ----

struct Game {
    std::array<std::uint8_t, 9> cells{};
    std::uint8_t player = 0;
    std::uint8_t state = 0;
    std::int16_t blocked = 0;
    bool operator==(const Game&) const = default;

    static Game Now() {
        Game game;
        for (int i = 0; i < 9; ++i) {
            game.cells[i] = modGame::Board[i / 3][i % 3];
        }
        game.player = modGame::Player;
        game.state = modGame::GameState;
        game.blocked = modGame::BlockedLines;
        return game;
    }
    static Game Fresh() {
        Game game;
        game.player = modGame::PlayerX;
        return game;
    }
    std::string Text() const {
        std::string text;
        for (std::uint8_t cell : cells) {
            text += cell == 1 ? 'X' : cell == 2 ? 'O' : '.';
        }
        return text + " player " + std::to_string(player) + " state " + std::to_string(state) +
               " blocked " + std::to_string(blocked);
    }
};

constexpr std::array<std::array<int, 3>, 8> Lines{{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {0, 3, 6},
    {1, 4, 7},
    {2, 5, 8},
    {0, 4, 8},
    {2, 4, 6},
}};

int BlockedOnBoard(const Game& game) {
    int blocked = 0;
    for (const auto& line : Lines) {
        bool x = false;
        bool o = false;
        for (int cell : line) {
            x = x || game.cells[cell] == modGame::PlayerX;
            o = o || game.cells[cell] == modGame::PlayerO;
        }
        blocked += x && o ? 1 : 0;
    }
    return blocked;
}

bool HoldsALine(const Game& game, std::uint8_t mark) {
    for (const auto& line : Lines) {
        if (game.cells[line[0]] == mark && game.cells[line[1]] == mark &&
            game.cells[line[2]] == mark) {
            return true;
        }
    }
    return false;
}

int Marks(const Game& game, std::uint8_t mark) {
    int count = 0;
    for (std::uint8_t cell : game.cells) {
        count += cell == mark ? 1 : 0;
    }
    return count;
}

std::uint8_t Other(std::uint8_t player) {
    return player == modGame::PlayerX ? modGame::PlayerO : modGame::PlayerX;
}

// Whether `after` is `before` with one mark of the side to move in an empty cell.
bool OneMoveLater(const Game& before, const Game& after) {
    int changed = 0;
    for (int i = 0; i < 9; ++i) {
        if (before.cells[i] != after.cells[i]) {
            ++changed;
            if (before.cells[i] != modGame::EmptyCell || after.cells[i] != before.player) {
                return false;
            }
        }
    }
    return changed == 1 && before.state == modGame::GameRunning &&
           after.player == Other(before.player);
}

// The status line for a game, as the main window must show it.
QString StatusText(const Game& game) {
    if (game.state == modGame::GameDrawn) {
        return QStringLiteral("Unentschide!");
    }
    if (game.state == modGame::GameWon) {
        return game.player == modGame::PlayerX ? QStringLiteral("Schpiler O hät gunne!")
                                               : QStringLiteral("Schpiler X hät gunne!");
    }
    return game.player == modGame::PlayerX ? QStringLiteral("Schpiler X isch am Zuug")
                                           : QStringLiteral("Schpiler O isch am Zuug");
}

// ---- What one input must do ----

struct Effect {
    enum Kind { None, PlayCell, PlayAny, NewGame, OpenHelp, Unload } kind = None;
    int cell = -1;              // PlayCell
    const char* form = nullptr; // Unload: "frmMain", "frmHelp" or "frmFinished"
};

// One event of the run, as the generator chose it.
struct Event {
    long index = 0;
    std::string what;
    Effect effect;
    // The pointer as the input leaves it unless its effect sets it: mode, and the image
    // of the custom pointer. Not predicted along a drag.
    int pointer = Platform::PointerDefault;
    qint64 image = 0;
    bool pointerKnown = true;
    const char* tally = nullptr; // counted in the statistics when the effect came true
    // The focus of the window the input reaches: it stays, unless a click or a press
    // gives it to a control, or a key such as Tab may move it anywhere.
    QPointer<QWidget> focusTo;
    bool focusMoves = false;
};

class Choices {
public:
    void Add(double weight, std::function<void()> action) {
        if (weight > 0) {
            total_ += weight;
            items_.emplace_back(weight, std::move(action));
        }
    }
    void RunOne(std::mt19937& random) const {
        double pick = std::uniform_real_distribution<double>(0, total_)(random);
        for (const auto& [weight, action] : items_) {
            pick -= weight;
            if (pick < 0) {
                action();
                return;
            }
        }
        items_.back().second();
    }

private:
    double total_ = 0;
    std::vector<std::pair<double, std::function<void()>>> items_;
};

template <class T> int LiveObjects() {
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        count += qobject_cast<T*>(top) != nullptr ? 1 : 0;
        count += static_cast<int>(top->findChildren<T*>().size());
    }
    return count;
}

class Monkey;
Monkey* running = nullptr;
float DrawForTheComputer();

class Monkey {
public:
    Monkey(std::uint32_t seed, long events) : seed_(seed), events_(events), random_(seed) {}

    void Run() {
        running = this;
        modGame::SetRandomDrawOverride(DrawForTheComputer);
        Platform::SetBeepHook([this] { HeardBeep(); });
        QTimer dialogDriver;
        QObject::connect(&dialogDriver, &QTimer::timeout, [this] { DriveDialog(); });
        dialogDriver.start(0);

        QElapsedTimer clock;
        clock.start();
        StartProgram();
        while (!stop_ && index_ < events_) {
            Step();
            if (!stop_ && Platform::ProgramEnded()) {
                StartProgram();
            }
        }
        elapsedMs_ = clock.elapsed();

        dialogDriver.stop();
        Platform::SetBeepHook(nullptr);
        modGame::SetRandomDrawOverride(nullptr);
        running = nullptr;
    }

    float Draw() {
        // The input that arrives while the computer chooses is handled at the end of the
        // busy mode; a burst of it is queued from inside the choice.
        if (!stop_ && Chance(0.5)) {
            QTimer::singleShot(0, qApp, [this] { Burst(); });
        }
        return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
    }

    std::string Statistics() const {
        std::ostringstream out;
        out << "seed " << seed_ << ", " << index_ << " events in " << elapsedMs_ << " ms; "
            << starts_ << " program starts, " << games_ << " games ended (" << wins_ << " won, "
            << draws_ << " drawn), " << bursts_ << " bursts during a choice;";
        for (const auto& [name, count] : tallies_) {
            out << ' ' << name << ' ' << count << ',';
        }
        return out.str();
    }
    long Tally(const std::string& name) const {
        for (const auto& [key, count] : tallies_) {
            if (key == name) {
                return count;
            }
        }
        return 0;
    }
    long Events() const { return index_; }
    long Games() const { return games_; }
    long Bursts() const { return bursts_; }
    long Starts() const { return starts_; }

private:
    // ---- Running one event ----

    void Step() {
        Event event;
        event.index = index_++;
        Event* outer = current_;
        current_ = &event;
        const Game before = Game::Now();
        const long refusals = refusalBeeps_;
        const long dialogs = dialogsShown_;
        const bool helpBefore = frmHelp::IsLoaded();
        const frmHelp* helpInstance = frmHelp::Loaded();
        const bool mainBefore = frmMain::IsLoaded();
        const QPointer<frmMain> mainInstance = frmMain::Loaded();
        QWidget* const mainFocus = mainBefore ? frmMain::Loaded()->focusWidget() : nullptr;
        const bool dialogBefore = frmFinished::IsLoaded();
        event.pointer = Platform::MousePointer();
        event.image = Platform::MouseIcon().cacheKey();

        if (frmFinished::IsLoaded()) {
            DialogEvent();
        } else {
            WindowEvent();
        }
        // The program handles what the input left pending before the next input arrives.
        QCoreApplication::processEvents();
        Remember(event);
        if (!stop_) {
            Verify();
        }
        if (!stop_) {
            CheckEffect(event, before, refusalBeeps_ - refusals, dialogsShown_ - dialogs,
                        mainBefore, helpBefore, helpInstance, dialogBefore);
        }
        if (!stop_ && mainInstance != nullptr && mainInstance == frmMain::Loaded() &&
            mainFocus != nullptr) {
            CheckMainFocus(event, *mainInstance, mainFocus);
        }
        current_ = outer;
    }

    void CheckEffect(const Event& event, const Game& before, long refusals, long dialogs,
                     bool mainBefore, bool helpBefore, const frmHelp* helpInstance,
                     bool dialogBefore) {
        const Game after = Game::Now();
        const int pointer = Platform::MousePointer();
        const bool ended = after.state != modGame::GameRunning;
        auto expect = [&](bool holds, const std::string& what) {
            if (!holds) {
                Fail(what + " (game before " + before.Text() + ", after " + after.Text() + ")");
            }
        };
        const Effect& effect = event.effect;
        int expectedPointer = event.pointer;
        switch (effect.kind) {
        case Effect::None:
            expect(after == before, "the input changed the game");
            expect(refusals == 0, "the input beeped");
            expect(frmMain::IsLoaded() == mainBefore && frmHelp::IsLoaded() == helpBefore &&
                       frmFinished::IsLoaded() == dialogBefore,
                   "the input opened or closed a window");
            break;
        case Effect::PlayCell:
            if (before.state == modGame::GameRunning &&
                before.cells[effect.cell] == modGame::EmptyCell) {
                std::array<std::uint8_t, 9> cells = before.cells;
                cells[effect.cell] = before.player;
                expect(after.cells == cells && OneMoveLater(before, after),
                       "not the move into cell " + std::to_string(effect.cell));
                expect(refusals == 0, "a successful move beeped");
                expectedPointer = Platform::PointerDefault;
                expect(dialogs == (ended ? 1 : 0),
                       "result dialogs shown: " + std::to_string(dialogs));
            } else {
                expect(after == before, "a refused move changed the game");
                expect(refusals == 1,
                       "a refused move beeped " + std::to_string(refusals) + " times");
            }
            break;
        case Effect::PlayAny:
            expect(OneMoveLater(before, after), "the automatic move played no single move");
            expect(refusals == 0, "the automatic move beeped");
            expectedPointer = Platform::PointerDefault;
            expect(dialogs == (ended ? 1 : 0), "result dialogs shown: " + std::to_string(dialogs));
            break;
        case Effect::NewGame:
            expect(after == Game::Fresh(), "no new game");
            expect(refusals == 0, "the new game beeped");
            break;
        case Effect::OpenHelp:
            expect(frmHelp::IsLoaded() && frmHelp::Loaded()->isVisible(),
                   "the rules window is not showing");
            expect(!helpBefore || frmHelp::Loaded() == helpInstance,
                   "a second rules window instead of the open one");
            expect(QApplication::activeWindow() == frmHelp::Loaded(),
                   "the rules window did not come to the front");
            if (!helpBefore) {
                expectedPointer = Platform::PointerDefault; // its Load
            }
            expect(after == before, "opening the rules window changed the game");
            break;
        case Effect::Unload: {
            const std::string form = effect.form;
            const bool gone = form == "frmMain"   ? !frmMain::IsLoaded()
                              : form == "frmHelp" ? !frmHelp::IsLoaded()
                                                  : !frmFinished::IsLoaded();
            expect(gone, form + " did not close");
            expect(after == before, "closing a window changed the game");
            expect(refusals == 0, "closing a window beeped");
            if (form == "frmMain") {
                expect(Platform::ProgramEnded() == !frmHelp::IsLoaded(),
                       "the program's end does not follow its last window");
            }
            break;
        }
        }
        if (event.pointerKnown) {
            expect(pointer == expectedPointer && (pointer != Platform::PointerCustom ||
                                                  Platform::MouseIcon().cacheKey() == event.image),
                   "pointer mode " + std::to_string(pointer) + " where " +
                       std::to_string(expectedPointer) + " or its image belongs");
        }
        if (event.tally != nullptr && !stop_) {
            Count(event.tally);
        }
    }

    // The main window's focus stays where it was through the busy mode, the result dialog
    // and everything else, except where a click, a press or a key has moved it; and when
    // the end of a game disables the focused "Automatische Zuug", the focus goes on to the
    // default button.
    void CheckMainFocus(const Event& event, frmMain& main, QWidget* before) {
        if (event.focusMoves || !InputOn(&main)) {
            return;
        }
        QWidget* expected = event.focusTo != nullptr && event.focusTo->window() == &main
                                ? event.focusTo.data()
                                : before;
        if (expected == main.butAutoMove && !main.butAutoMove->isEnabled()) {
            expected = main.butNewGame;
        }
        if (main.focusWidget() != expected) {
            Fail("the main window's focus is on " + Name(main.focusWidget()) + " where " +
                 Name(expected) + " belongs");
        }
    }

    static std::string Name(const QWidget* control) {
        if (control == nullptr) {
            return "nothing";
        }
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            return '"' + button->text().toStdString() + '"';
        }
        return control->metaObject()->className();
    }

    // ---- The generic checks, after every event ----

    void Verify() {
        if (!hookFault_.empty()) {
            Fail(hookFault_);
            return;
        }
        // Unloaded windows are deleted as the event loop would; the dialog is not while its
        // own modal loop is still unwinding.
        const bool inDialogLoop = driving_ && !frmFinished::IsLoaded();
        if (!inDialogLoop) {
            FlushUnloaded();
        }
        frmMain* main = frmMain::Loaded();
        frmHelp* help = frmHelp::Loaded();
        frmFinished* dialog = frmFinished::Loaded();
        const Game game = Game::Now();

        // Each window at most once, exactly while it is loaded, and only then showing.
        const std::array<std::pair<int, Form*>, 3> windows{{
            {LiveObjects<frmMain>(), main},
            {LiveObjects<frmHelp>(), help},
            {LiveObjects<frmFinished>(), dialog},
        }};
        for (const auto& [live, loaded] : windows) {
            const int expected = loaded != nullptr ? 1 : 0;
            if (inDialogLoop ? live < expected || live > 1 : live != expected) {
                return Fail("window objects alive: " + std::to_string(live) + ", loaded " +
                            std::to_string(expected));
            }
            if (loaded != nullptr && (!loaded->isVisible() || loaded->parent() != nullptr)) {
                return Fail(std::string(loaded->metaObject()->className()) +
                            " is loaded but not showing as a window of its own");
            }
            if (loaded != nullptr && InputOn(loaded)) {
                if (const std::string fault = FocusFault(loaded); !fault.empty()) {
                    return Fail(fault + " in " + loaded->metaObject()->className());
                }
            }
        }
        const int loadedCount = (main ? 1 : 0) + (help ? 1 : 0) + (dialog ? 1 : 0);
        if (Platform::LoadedFormCount() != loadedCount) {
            return Fail("LoadedFormCount " + std::to_string(Platform::LoadedFormCount()) +
                        " with " + std::to_string(loadedCount) + " windows loaded");
        }
        if (Platform::ProgramEnded() != (loadedCount == 0)) {
            return Fail(Platform::ProgramEnded() ? "the program ended with a window left"
                                                 : "no window left, yet the program runs on");
        }

        // The game itself.
        const int xs = Marks(game, modGame::PlayerX);
        const int os = Marks(game, modGame::PlayerO);
        if (!(game.player == modGame::PlayerX && xs == os) &&
            !(game.player == modGame::PlayerO && xs == os + 1)) {
            return Fail("marks and side to move disagree: " + game.Text());
        }
        const bool running = game.state == modGame::GameRunning;
        const bool threes =
            HoldsALine(game, modGame::PlayerX) || HoldsALine(game, modGame::PlayerO);
        if (running && (threes || BlockedOnBoard(game) != game.blocked || game.blocked >= 8)) {
            return Fail("a running game that the board contradicts: " + game.Text());
        }
        if (game.state == modGame::GameWon && !HoldsALine(game, Other(game.player))) {
            return Fail("won without a line of the winner: " + game.Text());
        }
        if (game.state == modGame::GameDrawn &&
            (game.blocked != 8 || BlockedOnBoard(game) != 8 || threes)) {
            return Fail("drawn on a board that is not: " + game.Text());
        }
        if (game.state > modGame::GameDrawn) {
            return Fail("no such game state: " + game.Text());
        }

        // The main window shows exactly the game; the busy mode disables what it must.
        const bool busy = main != nullptr && !InputOn(main);
        if (main != nullptr) {
            for (int i = 0; i < 9; ++i) {
                const QString mark = game.cells[i] == modGame::PlayerX   ? QStringLiteral("X")
                                     : game.cells[i] == modGame::PlayerO ? QStringLiteral("O")
                                                                         : QString();
                if (main->lblBoard[i]->text() != mark) {
                    return Fail("cell " + std::to_string(i) + " shows \"" +
                                main->lblBoard[i]->text().toStdString() + "\" for " + game.Text());
                }
                if (OnTo(main->lblBoard[i], main) == busy) {
                    return Fail("cell " + std::to_string(i) + " enabled out of the busy mode");
                }
            }
            if (main->lblState->text() != StatusText(game)) {
                return Fail("status line \"" + main->lblState->text().toStdString() + "\" for " +
                            game.Text());
            }
            if (OnTo(main->butAutoMove, main) != (running && !busy)) {
                return Fail("butAutoMove enabled while the game is not running, or the "
                            "other way round");
            }
            if (OnTo(main->butNewGame, main) == busy || OnTo(main->butExit, main) == busy ||
                !OnTo(main->butHelp, main)) {
                return Fail("the buttons' enabled states do not follow the busy mode");
            }
        }

        // The pointer: default or custom outside the busy mode; in it the hourglass, or
        // the default one that the rules window, which stays usable, puts up when the mouse
        // crosses its surface.
        const int pointer = Platform::MousePointer();
        const int other = busy ? Platform::PointerHourglass : Platform::PointerCustom;
        if (pointer != Platform::PointerDefault && pointer != other) {
            return Fail("pointer mode " + std::to_string(pointer) +
                        (busy ? " in the busy mode" : " outside the busy mode"));
        }
        if (pointer == Platform::PointerCustom && main != nullptr) {
            const qint64 image = Platform::MouseIcon().cacheKey();
            if (image != main->picMoveXOk->Picture().cacheKey() &&
                image != main->picMoveOOk->Picture().cacheKey() &&
                image != main->picMoveNot->Picture().cacheKey()) {
                return Fail("the custom pointer shows none of the three images");
            }
        }

        // The result dialog: modal over everything, while and only while a game has ended,
        // with the status line's words; three beeps when it loaded.
        if (dialog != nullptr) {
            if (main == nullptr || QApplication::activeModalWidget() != dialog || running ||
                dialog->lblFinished->text() != StatusText(game) ||
                main->lblState->text() != StatusText(game)) {
                return Fail("the result dialog is not modal over a finished game with its "
                            "result");
            }
        } else if (QApplication::activeModalWidget() != nullptr) {
            return Fail("a modal window without the result dialog");
        }
        const bool newDialog = dialog != nullptr && knownDialog_ == nullptr;
        if (newDialog) {
            knownDialog_ = dialog;
            QObject::connect(dialog, &Form::Unloaded, dialog, [this] { knownDialog_ = nullptr; });
            ++dialogsShown_;
            if (loadBeeps_ != 3) {
                return Fail("the result dialog loaded with " + std::to_string(loadBeeps_) +
                            " beeps");
            }
            if (pointer != Platform::PointerDefault) {
                return Fail("the final move left the pointer at " + std::to_string(pointer));
            }
            loadBeeps_ = 0;
        }

        // From one check to the next the game stays, starts anew or advances by one move;
        // in the busy mode and behind the dialog it stays; it ends only with the dialog.
        const bool frozen = busy || (dialog != nullptr && !newDialog);
        if (frozen
                ? !(game == lastGame_)
                : !(game == lastGame_ || game == Game::Fresh() || OneMoveLater(lastGame_, game))) {
            return Fail("the game jumped from " + lastGame_.Text() + " to " + game.Text());
        }
        if (lastGame_.state == modGame::GameRunning && !running) {
            if (!newDialog) {
                return Fail("the game ended without the result dialog");
            }
            ++games_;
            (game.state == modGame::GameWon ? wins_ : draws_) += 1;
        }
        if (refusalBeeps_ - lastRefusals_ > 1 ||
            (refusalBeeps_ != lastRefusals_ && !(game == lastGame_))) {
            return Fail("a beep that refuses nothing");
        }
        lastGame_ = game;
        lastRefusals_ = refusalBeeps_;
    }

    // An enabled window has its focus on an enabled button or visible picture box, and
    // the button that Enter clicks, and only that one, is drawn as the default button.
    static std::string FocusFault(Form* window) {
        QWidget* focused = window->focusWidget();
        if (focused == nullptr) {
            return "no control has the focus";
        }
        auto* button = qobject_cast<QPushButton*>(focused);
        if ((button == nullptr && qobject_cast<PictureBox*>(focused) == nullptr) ||
            !focused->isVisible() || !focused->isEnabled()) {
            return Name(focused) + " has the focus";
        }
        QPushButton* enter = button;
        if (enter == nullptr) {
            frmMain* main = frmMain::Loaded();
            frmHelp* help = frmHelp::Loaded();
            enter = window == main   ? main->butNewGame
                    : window == help ? help->butOK
                                     : frmFinished::Loaded()->butHelp;
        }
        for (QPushButton* each : window->findChildren<QPushButton*>()) {
            if (each->isDefault() != (each == enter)) {
                return Name(each) +
                       (each->isDefault() ? " is drawn as default, not "
                                          : " is not drawn as default, but ") +
                       Name(enter);
            }
        }
        return {};
    }

    void HeardBeep() {
        frmFinished* dialog = frmFinished::Loaded();
        frmMain* main = frmMain::Loaded();
        if (dialog != nullptr && !dialog->isVisible()) {
            ++loadBeeps_; // the dialog's Load, before it is shown
            return;
        }
        ++refusalBeeps_;
        if (hookFault_.empty() && dialog != nullptr) {
            hookFault_ = "a beep while the result dialog is showing";
        }
        if (hookFault_.empty() && main != nullptr && !InputOn(main)) {
            hookFault_ = "a beep in the busy mode";
        }
    }

    // ---- The program start, the dialog's own loop and the busy mode ----

    // As the program starts: a fresh pointer, the main window loaded and shown.
    void StartProgram() {
        Platform::SetMousePointer(Platform::PointerDefault);
        frmMain& main = frmMain::Use();
        main.show();
        main.activateWindow();
        if (!QTest::qWaitForWindowExposed(&main, WindowPatience) ||
            !QTest::qWaitForWindowActive(&main, WindowPatience)) {
            return Fail("the main window did not come up");
        }
        ++starts_;
        Verify();
    }

    // Polled all the time; acts from inside the result dialog's modal loop once the dialog
    // is up and active, as a user would, until the dialog has closed.
    void DriveDialog() {
        const QPointer<frmFinished> dialog = frmFinished::Loaded();
        if (driving_ || dialog == nullptr) {
            return;
        }
        if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog ||
            QApplication::activeWindow() != dialog) {
            // A dialog that never comes up would keep its modal loop, and the run, waiting.
            if (!dialogWaiting_.isValid()) {
                dialogWaiting_.start();
            } else if (stop_ || dialogWaiting_.elapsed() > 5000) {
                Fail("the result dialog did not come up as the active modal window");
                dialogWaiting_.invalidate();
                dialog->Unload();
            }
            return;
        }
        dialogWaiting_.invalidate();
        driving_ = true;
        if (!stop_) {
            Verify(); // the check right after the final move
        }
        auto stillUp = [&dialog] { return dialog != nullptr && frmFinished::Loaded() == dialog; };
        while (!stop_ && index_ < events_ && stillUp()) {
            Step();
        }
        if (stillUp()) {
            dialog->Unload(); // out of events, or failed: unwind as OK would
        }
        driving_ = false;
    }

    void Burst() {
        frmMain* main = frmMain::Loaded();
        if (main == nullptr || InputOn(main)) {
            return Fail("input that arrived during the choice was handled outside the busy "
                        "mode");
        }
        ++bursts_;
        const int events = 1 + static_cast<int>(random_() % 4);
        for (int i = 0; i < events && !stop_ && index_ < events_; ++i) {
            Step();
        }
    }

    // ---- The events ----

    void WindowEvent() {
        frmMain* main = frmMain::Loaded();
        frmHelp* help = frmHelp::Loaded();
        Choices choices;
        if (main != nullptr) {
            MainWindowEvents(choices, main, 1.0);
        }
        if (help != nullptr) {
            RulesWindowEvents(choices, help, main != nullptr ? 1.0 : 3.0);
        }
        KeyEvents(choices, 1.0, 0.6);
        choices.Add(3, [this] { ActivateSomeWindow(); });
        choices.RunOne(random_);
    }

    void DialogEvent() {
        frmFinished* dialog = frmFinished::Loaded();
        Choices choices;
        choices.Add(2, [this, dialog] {
            ClickAt(dialog, InControl(dialog->butHelp), "dialog closed by OK click");
        });
        choices.Add(2, [this, dialog] { ClickAt(dialog, AnyPoint(dialog)); });
        choices.Add(2, [this, dialog] { MoveOver(dialog, AnyPoint(dialog)); });
        choices.Add(1.2, [this, dialog] {
            Describe("close command of the result dialog");
            current_->effect = {Effect::Unload, -1, "frmFinished"};
            current_->tally = "dialog closed by its close command";
            dialog->windowHandle()->close();
        });
        // The keys go to the active window: the dialog, unless another window was activated.
        KeyEvents(choices, 1.5, 3.0);
        choices.Add(2, [this] { ActivateSomeWindow(); });
        // The other windows take no input meanwhile.
        if (frmMain::IsLoaded()) {
            MainWindowEvents(choices, frmMain::Loaded(), 0.4);
        }
        if (frmHelp::IsLoaded()) {
            RulesWindowEvents(choices, frmHelp::Loaded(), 0.4);
        }
        choices.RunOne(random_);
    }

    void MainWindowEvents(Choices& choices, frmMain* main, double scale) {
        choices.Add(14 * scale, [this, main] {
            const int cell = Uniform(0, 8);
            ClickAt(main, InControl(main->lblBoard[cell]));
        });
        choices.Add(4 * scale, [this, main] { ClickAt(main, InControl(main->butAutoMove)); });
        choices.Add(1.5 * scale, [this, main] { ClickAt(main, InControl(main->butNewGame)); });
        choices.Add(2 * scale, [this, main] { ClickAt(main, InControl(main->butHelp)); });
        choices.Add(0.3 * scale, [this, main] { ClickAt(main, InControl(main->butExit)); });
        choices.Add(4 * scale, [this, main] { ClickAt(main, AnyPoint(main)); });
        choices.Add(2 * scale, [this, main] { ClickAt(main, InGap(main)); });
        choices.Add(6 * scale,
                    [this, main] { MoveOver(main, InControl(main->lblBoard[Uniform(0, 8)])); });
        choices.Add(4 * scale, [this, main] { MoveOver(main, InGap(main)); });
        choices.Add(3 * scale, [this, main] { MoveOver(main, AnyPoint(main)); });
        choices.Add(2 * scale, [this, main] {
            QPushButton* buttons[] = {main->butAutoMove, main->butNewGame, main->butHelp,
                                      main->butExit};
            MoveOver(main, InControl(buttons[Uniform(0, 3)]));
        });
        choices.Add(1.5 * scale, [this, main] { PressAndRelease(main); });
        if (!Blocked(main)) {
            choices.Add(0.3 * scale, [this, main] {
                Describe("close command of the main window");
                current_->effect = InputOn(main) ? Effect{Effect::Unload, -1, "frmMain"} : Effect{};
                current_->tally = "main window closed by its close command";
                main->windowHandle()->close();
            });
        }
    }

    void RulesWindowEvents(Choices& choices, frmHelp* help, double scale) {
        choices.Add(1.5 * scale, [this, help] { ClickAt(help, InControl(help->butOK)); });
        choices.Add(2 * scale, [this, help] { ClickAt(help, AnyPoint(help)); });
        choices.Add(3 * scale, [this, help] { MoveOver(help, AnyPoint(help)); });
        choices.Add(1 * scale,
                    [this, help] { MoveOver(help, InControl(help->lblRule[Uniform(0, 9)])); });
        if (!Blocked(help)) {
            choices.Add(1 * scale, [this, help] {
                Describe("close command of the rules window");
                current_->effect = {Effect::Unload, -1, "frmHelp"};
                current_->tally = "rules window closed by its close command";
                help->windowHandle()->close();
            });
        }
    }

    void KeyEvents(Choices& choices, double scale, double escape) {
        choices.Add(10 * scale, [this] {
            const int digit = Uniform(1, 9);
            const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::KeypadModifier,
                                                       Qt::ShiftModifier, Qt::ControlModifier};
            PressKey(static_cast<Qt::Key>(Qt::Key_0 + digit), modifiers[Uniform(0, 3)]);
        });
        choices.Add(2.5 * scale, [this] {
            PressKey(Chance(0.5) ? Qt::Key_Return : Qt::Key_Enter, Qt::NoModifier);
        });
        choices.Add(escape, [this] { PressKey(Qt::Key_Escape, Qt::NoModifier); });
        choices.Add(3 * scale, [this] {
            PressKey(Qt::Key_Tab, Chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier);
        });
        choices.Add(1.5 * scale, [this] { PressKey(Qt::Key_Space, Qt::NoModifier); });
        choices.Add(1 * scale, [this] {
            const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Down, Qt::Key_A,
                                    Qt::Key_X,    Qt::Key_0,    Qt::Key_F1};
            PressKey(keys[Uniform(0, 5)], Qt::NoModifier);
        });
        choices.Add(2.5 * scale, [this] { PressKey(Qt::Key_A, Qt::AltModifier); });
        choices.Add(0.8 * scale, [this] { PressKey(Qt::Key_N, Qt::AltModifier); });
        choices.Add(1 * scale, [this] { PressKey(Qt::Key_R, Qt::AltModifier); });
        choices.Add(0.2 * scale, [this] { PressKey(Qt::Key_T, Qt::AltModifier); });
        choices.Add(1 * scale, [this] { PressKey(Qt::Key_O, Qt::AltModifier); });
    }

    // A click where the window manager would put it: the window comes to the front first
    // unless the result dialog blocks it; the mouse arrives before it is pressed.
    void ClickAt(QWidget* window, QPoint position, const char* tally = nullptr) {
        if (!Blocked(window) && QApplication::activeWindow() != window) {
            window->activateWindow();
            QCoreApplication::processEvents();
        }
        QWidget* under = window->childAt(position);
        Describe("click " + Where(window, position));
        current_->effect = EffectOfClick(window, under);
        current_->tally = tally;
        if (TakesInput(window) && under != nullptr && On(under) &&
            (under->focusPolicy() & Qt::ClickFocus) != 0) {
            current_->focusTo = under;
        }
        MovePointer(window, position);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, position);
    }

    void MoveOver(QWidget* window, QPoint position) {
        Describe("move over " + Where(window, position));
        MovePointer(window, position);
    }

    // Moves the mouse and checks the pointer as it must follow: over a cell the default
    // pointer becomes that cell's image; over the main window's own surface the custom
    // pointer becomes the default one; over the rules window's own surface any pointer does;
    // over controls, the result dialog, and windows that take no input it stays.
    void MovePointer(QWidget* window, QPoint position) {
        Event& event = *current_;
        QWidget* under = window->childAt(position);
        frmMain* main = frmMain::Loaded();
        const QPoint global = window->mapToGlobal(position);
        // A mouse that stays where it is moves nothing; a window that takes no input is not
        // told of the movement.
        const bool reaches = global != mouse_ && TakesInput(window);
        mouse_ = global;
        if (reaches && window == main) {
            auto* cell = qobject_cast<ControlLabel*>(under);
            if (cell != nullptr && event.pointer == Platform::PointerDefault) {
                event.pointer = Platform::PointerCustom;
                event.image = ImageFor(main, cell->Index());
            } else if (under == nullptr && event.pointer == Platform::PointerCustom) {
                event.pointer = Platform::PointerDefault;
            }
        } else if (reaches && window == frmHelp::Loaded() && under == nullptr) {
            event.pointer = Platform::PointerDefault;
        }
        QTest::mouseMove(window->windowHandle(), position);
        if (event.pointerKnown && (Platform::MousePointer() != event.pointer ||
                                   (event.pointer == Platform::PointerCustom &&
                                    Platform::MouseIcon().cacheKey() != event.image))) {
            Fail("pointer mode " + std::to_string(Platform::MousePointer()) + " after " +
                 event.what + ", where " + std::to_string(event.pointer) + " or its image belongs");
        }
    }

    // The image the cell must show: X or O for the side to move where it may play, else the
    // prohibition sign.
    static qint64 ImageFor(const frmMain* main, int cell) {
        const Game game = Game::Now();
        const bool allowed =
            game.state == modGame::GameRunning && game.cells[cell] == modGame::EmptyCell;
        const PictureBox* box = !allowed                          ? main->picMoveNot
                                : game.player == modGame::PlayerX ? main->picMoveXOk
                                                                  : main->picMoveOOk;
        return box->Picture().cacheKey();
    }

    // Pressed on a cell or a button, dragged and released anywhere: a click only when it
    // is released on the control it was pressed on.
    void PressAndRelease(frmMain* main) {
        const QPoint from =
            Chance(0.7) ? InControl(main->lblBoard[Uniform(0, 8)]) : InControl(main->butNewGame);
        const QPoint to =
            Chance(0.2) ? from + QPoint(Uniform(-3, 3), Uniform(-3, 3)) : AnyPoint(main);
        QWidget* pressed = main->childAt(from);
        Describe("press " + Where(main, from) + ", release " + Where(main, to));
        current_->effect = pressed == main->childAt(to) ? EffectOfClick(main, pressed) : Effect{};
        if (TakesInput(main) && pressed == main->butNewGame && On(pressed)) {
            current_->focusTo = pressed; // the press gives it the focus
        }
        current_->pointerKnown = false; // the pressed control follows the drag
        QTest::mouseMove(main->windowHandle(), from);
        QTest::mousePress(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(main->windowHandle(), to);
        current_->pointer = Platform::MousePointer();
        current_->image = Platform::MouseIcon().cacheKey();
        current_->pointerKnown = true;
        QTest::mouseRelease(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
        mouse_ = main->mapToGlobal(to);
    }

    // A key goes to the active window, as from the keyboard; with none active, the user
    // first clicks a window's title bar.
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::activeWindow();
        if (target == nullptr) {
            return ActivateSomeWindow();
        }
        Describe("key " +
                 QKeySequence(QKeyCombination(modifiers, key))
                     .toString(QKeySequence::PortableText)
                     .toStdString() +
                 " to " + target->metaObject()->className());
        current_->effect = EffectOfKey(target, key, modifiers);
        // Tab, Shift+Tab and the arrow keys on a button move the focus.
        current_->focusMoves = key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                               (key >= Qt::Key_Left && key <= Qt::Key_Down);
        // An access key has clicked its button when the key event returns.
        QTest::keyClick(target->windowHandle(), key, modifiers);
    }

    void ActivateSomeWindow() {
        std::vector<QWidget*> windows;
        for (Form* form :
             std::vector<Form*>{frmMain::Loaded(), frmHelp::Loaded(), frmFinished::Loaded()}) {
            if (form != nullptr) {
                windows.push_back(form);
            }
        }
        QWidget* window = windows[Uniform(0, static_cast<int>(windows.size()) - 1)];
        Describe(std::string("activate ") + window->metaObject()->className());
        window->activateWindow();
        QCoreApplication::processEvents();
    }

    // ---- What an input must do, from the windows' description ----

    static bool Blocked(const QWidget* window) {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal != window;
    }

    // Whether the window takes input at all: not behind the dialog, not in the busy mode.
    // The window takes input: it is enabled, and not switched off by the busy mode.
    static bool InputOn(const QWidget* window) {
        const auto* form = qobject_cast<const Form*>(window);
        return window->isEnabled() && (form == nullptr || form->InputEnabled(form));
    }

    // The control takes input as far as its window lets it, as isEnabledTo says.
    static bool OnTo(const QWidget* control, const Form* window) {
        return control->isEnabledTo(window) && window->InputEnabled(control);
    }

    // The control takes input, its window's state included, as isEnabled says.
    static bool On(const QWidget* control) {
        const auto* form = qobject_cast<const Form*>(control->window());
        return control->isEnabled() &&
               (form == nullptr || (OnTo(control, form) && form->InputEnabled(form)));
    }

    static bool TakesInput(const QWidget* window) { return !Blocked(window) && InputOn(window); }

    static Effect EffectOfButton(const QPushButton* button) {
        if (button == nullptr || !On(button)) {
            return {};
        }
        if (frmMain* main = frmMain::Loaded()) {
            if (button == main->butAutoMove) {
                return {Effect::PlayAny};
            }
            if (button == main->butNewGame) {
                return {Effect::NewGame};
            }
            if (button == main->butHelp) {
                return {Effect::OpenHelp};
            }
            if (button == main->butExit) {
                return {Effect::Unload, -1, "frmMain"};
            }
        }
        if (frmHelp::IsLoaded() && button == frmHelp::Loaded()->butOK) {
            return {Effect::Unload, -1, "frmHelp"};
        }
        if (frmFinished::IsLoaded() && button == frmFinished::Loaded()->butHelp) {
            return {Effect::Unload, -1, "frmFinished"};
        }
        return {};
    }

    static Effect EffectOfClick(QWidget* window, QWidget* under) {
        if (!TakesInput(window) || under == nullptr) {
            return {};
        }
        if (frmMain* main = frmMain::Loaded(); main == window) {
            for (int i = 0; i < 9; ++i) {
                if (under == main->lblBoard[i]) {
                    return {Effect::PlayCell, i};
                }
            }
        }
        return EffectOfButton(qobject_cast<QPushButton*>(under));
    }

    Effect EffectOfKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (!TakesInput(window)) {
            return {};
        }
        auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
        frmMain* main = frmMain::Loaded();
        frmHelp* help = frmHelp::Loaded();
        frmFinished* dialog = frmFinished::Loaded();
        if (modifiers == Qt::AltModifier) {
            struct Access {
                QWidget* window;
                Qt::Key key;
                QPushButton* button;
                const char* tally;
            };
            std::vector<Access> keys;
            if (main != nullptr) {
                keys.push_back({main, Qt::Key_A, main->butAutoMove, nullptr});
                keys.push_back({main, Qt::Key_N, main->butNewGame, nullptr});
                keys.push_back({main, Qt::Key_R, main->butHelp, "rules window opened by Alt+R"});
                keys.push_back({main, Qt::Key_T, main->butExit, "main window closed by Alt+T"});
            }
            if (help != nullptr) {
                keys.push_back({help, Qt::Key_O, help->butOK, "rules window closed by Alt+O"});
            }
            if (dialog != nullptr) {
                keys.push_back({dialog, Qt::Key_O, dialog->butHelp, "dialog closed by Alt+O"});
            }
            for (const Access& access : keys) {
                if (access.window == window && access.key == key) {
                    current_->tally = access.tally;
                    return EffectOfButton(access.button);
                }
            }
            return {};
        }
        const bool plain = modifiers == Qt::NoModifier;
        if (window == main && key >= Qt::Key_1 && key <= Qt::Key_9 &&
            (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0) {
            return {Effect::PlayCell, key - Qt::Key_1};
        }
        if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The focused button, else the window's default button.
            QPushButton* fallback = window == main   ? main->butNewGame
                                    : window == help ? help->butOK
                                                     : dialog->butHelp;
            if (window == dialog) {
                current_->tally = "dialog closed by Enter";
            }
            return EffectOfButton(focused != nullptr ? focused : fallback);
        }
        if (plain && key == Qt::Key_Space) {
            if (window == dialog) {
                current_->tally = "dialog closed by Space";
            }
            return EffectOfButton(focused);
        }
        if (plain && key == Qt::Key_Escape) {
            if (window == main) {
                current_->tally = "main window closed by Escape";
                return EffectOfButton(main->butExit);
            }
            current_->tally = window == dialog ? "Escape tried on the dialog"
                                               : "Escape tried on the rules window";
            return {}; // no cancel button: the window stays
        }
        return {};
    }

    // ---- Places ----

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    QPoint AnyPoint(QWidget* window) {
        return {Uniform(0, window->width() - 1), Uniform(0, window->height() - 1)};
    }
    QPoint InControl(QWidget* control) {
        const QPoint inside(Uniform(1, control->width() - 2), Uniform(1, control->height() - 2));
        return control->mapTo(control->window(), inside);
    }
    // A point between two neighbouring cells, where the grid lines run.
    QPoint InGap(frmMain* main) {
        const QRect first = main->lblBoard[0]->geometry();
        const QRect last = main->lblBoard[8]->geometry();
        const int gap = Uniform(0, 1);
        if (Chance(0.5)) {
            const QRect left = main->lblBoard[gap]->geometry();
            const QRect right = main->lblBoard[gap + 1]->geometry();
            return {Uniform(left.right() + 1, right.left() - 1),
                    Uniform(first.top(), last.bottom())};
        }
        const QRect above = main->lblBoard[3 * gap]->geometry();
        const QRect below = main->lblBoard[3 * gap + 3]->geometry();
        return {Uniform(first.left(), last.right()), Uniform(above.bottom() + 1, below.top() - 1)};
    }

    static std::string Where(QWidget* window, QPoint position) {
        std::string text = std::string(window->metaObject()->className()) + " at (" +
                           std::to_string(position.x()) + "," + std::to_string(position.y()) + ")";
        if (QWidget* under = window->childAt(position)) {
            text += " on " + std::string(under->metaObject()->className());
            if (auto* cell = qobject_cast<ControlLabel*>(under)) {
                text += " lblBoard[" + std::to_string(cell->Index()) + "]";
            } else if (auto* button = qobject_cast<QPushButton*>(under)) {
                text += " \"" + button->text().toStdString() + "\"";
            }
        }
        return text;
    }

    // ---- Bookkeeping ----

    void Describe(const std::string& what) {
        current_->what =
            (driving_ ? "[dialog up] " : "") +
            std::string(frmMain::IsLoaded() && !InputOn(frmMain::Loaded()) ? "[busy] " : "") + what;
    }

    void Remember(const Event& event) {
        recent_.push_back("#" + std::to_string(event.index) + " " + event.what);
        if (recent_.size() > 30) {
            recent_.pop_front();
        }
    }

    void Count(const std::string& name) {
        for (auto& [key, count] : tallies_) {
            if (key == name) {
                ++count;
                return;
            }
        }
        tallies_.emplace_back(name, 1);
    }

    void Fail(const std::string& what) {
        if (stop_) {
            return;
        }
        stop_ = true;
        std::string history;
        for (const std::string& line : recent_) {
            history += "  " + line + "\n";
        }
        const long index = current_ != nullptr ? current_->index : index_ - 1;
        ADD_FAILURE() << what << "\nat event #" << index << " of the run with seed " << seed_
                      << "; replay with TRIBOLO_MONKEY_SEED=" << seed_
                      << " TRIBOLO_MONKEY_EVENTS=" << index + 1 << "\nthe last events:\n"
                      << history;
    }

    const std::uint32_t seed_;
    const long events_;
    std::mt19937 random_;
    long index_ = 0;
    Event* current_ = nullptr;
    bool stop_ = false;
    bool driving_ = false;
    QElapsedTimer dialogWaiting_;
    QPoint mouse_{-1, -1}; // where the mouse is, on the screen

    Game lastGame_;
    long refusalBeeps_ = 0;
    long lastRefusals_ = 0;
    int loadBeeps_ = 0;
    std::string hookFault_;
    const frmFinished* knownDialog_ = nullptr;
    long dialogsShown_ = 0;

    long long elapsedMs_ = 0;
    long starts_ = 0;
    long games_ = 0;
    long wins_ = 0;
    long draws_ = 0;
    long bursts_ = 0;
    std::vector<std::pair<std::string, long>> tallies_;
    std::deque<std::string> recent_;
};

float DrawForTheComputer() { return running->Draw(); }

// The offscreen platform stacks no windows: bringing the rules window to the front only
// warns there, once for every time it is raised.
QtMessageHandler outerHandler = nullptr;
void QuietAboutRaising(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text != QLatin1String("This plugin does not support raise()")) {
        outerHandler(type, context, text);
    }
}

TEST(Monkey, RandomInputKeepsTheWindowsAndTheGameConsistent) {
    const auto seed =
        static_cast<std::uint32_t>(FromEnvironment("TRIBOLO_MONKEY_SEED", DefaultSeed));
    const long events = static_cast<long>(FromEnvironment("TRIBOLO_MONKEY_EVENTS", DefaultEvents));
    SCOPED_TRACE("monkey seed " + std::to_string(seed));
    ASSERT_EQ(Platform::LoadedFormCount(), 0);

    outerHandler = qInstallMessageHandler(QuietAboutRaising);
    Monkey monkey(seed, events);
    monkey.Run();
    qInstallMessageHandler(outerHandler);
    for (Form* form :
         std::vector<Form*>{frmFinished::Loaded(), frmHelp::Loaded(), frmMain::Loaded()}) {
        if (form != nullptr) {
            form->Unload();
        }
    }
    FlushUnloaded();
    std::cout << "monkey: " << monkey.Statistics() << std::endl;

    // The default run must reach every way in and out of the windows; a replay with another
    // seed or length need not.
    if (!HasFailure() && seed == DefaultSeed && events == DefaultEvents) {
        EXPECT_EQ(monkey.Events(), events);
        EXPECT_GE(monkey.Games(), 20);
        EXPECT_GE(monkey.Bursts(), 10);
        EXPECT_GE(monkey.Starts(), 3);
        for (const char* way :
             {"dialog closed by Enter", "dialog closed by Alt+O", "dialog closed by OK click",
              "dialog closed by its close command", "Escape tried on the dialog",
              "rules window opened by Alt+R", "rules window closed by Alt+O",
              "rules window closed by its close command", "Escape tried on the rules window",
              "main window closed by Escape", "main window closed by its close command"}) {
            EXPECT_GE(monkey.Tally(way), 1) << way;
        }
    }
}

} // namespace
