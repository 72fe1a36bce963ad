// SPDX-License-Identifier: GPL-3.0-or-later
// What happens before the first window: the command line, answered the way Debian's games
// answer it, and the connection to the display, which ends the program with one line on
// stderr where Qt would abort.
#pragma once

#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// The command line, read once by the rules of Qt, which takes its own options from it too:
// one dash or two, a value in the next argument, or after = where Qt takes that.
struct CommandLineRead {
    enum class Request { Play, Help, Version, Refused };
    Request request = Request::Play;
    // Why the command line is refused, as the line on stderr says it.
    std::string refusal;
    // Qt's options with a value, in their order up to the request or the refusal: each
    // option's name with one dash, and the value given it.
    std::vector<std::pair<std::string, QString>> qtOptions;

    // The value of the last of Qt's options named so (-style, -platform); nothing where
    // none is given.
    std::optional<QString> Value(std::string_view name) const;
};

// Reads the command line up to --help or --version (also -h and -v), an unknown option or
// an argument, or its end.
CommandLineRead ReadCommandLine(int argc, char* argv[]);

// Answers --help and --version on stdout, and refuses an unknown option or an argument
// with one line on stderr; Qt's own options pass. Returns the exit status when the program
// is to end here, before it needs a display.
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
