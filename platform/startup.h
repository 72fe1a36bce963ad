// What happens before the first window: the command line, answered the way Debian's games
// answer it, and the connection to the display, which ends the program with one line on
// stderr where Qt would abort.
#pragma once

#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Answers --help and --version (also -h and -v) on stdout, and refuses an unknown option
// or an argument with one line on stderr; Qt's own options pass. Returns the exit status
// when the program is to end here, before it needs a display.
std::optional<int> CommandLine(int argc, char* argv[]);

// One message of Qt's: its category and its text.
struct QtMessage {
    std::string category;
    QString text;
};

// Why Qt could not start, told from what it said meanwhile: the cause that Qt gives, and
// never a guess. The line on stderr after "tribolo: ".
std::string StartFailure(const std::vector<QtMessage>& said);

// The application with its connection to the display. Where Qt cannot start, ends the
// program with exit status 1 and one line on stderr naming the cause that Qt gives: too
// little memory, too many open files, no display, no such platform plugin. A stderr whose
// reader has gone no longer ends the program from then on.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char* argv[]);

// The end of the program once its event loop has returned status and its windows are
// gone. On Wayland the program ends here, with its output and its last requests to the
// compositor handed on, and never returns: Qt's tear-down of the connection can wait for
// ever for its own event thread. Elsewhere returns status, for the application to be
// destroyed as usual.
int LeaveDisplay(int status);

} // namespace Platform
