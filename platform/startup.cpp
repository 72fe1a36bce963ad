// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "screenreader.h"
#include "version.h"
#include "wayland/waylandwindow.h"

#include <QRegularExpression>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// GCC's own name first: Qt defines a __has_feature of its own that answers 0 to all.
#if defined(__SANITIZE_ADDRESS__)
#define TRIBOLO_LEAK_CHECK
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRIBOLO_LEAK_CHECK
#endif
#endif
#ifdef TRIBOLO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace Platform {

namespace {

constexpr const char* Usage =
    "Usage: tribolo [OPTION...]\n"
    "Noughts and crosses for two players, with a computer player that never loses.\n"
    "\n"
    "  -h, --help       show this help and exit\n"
    "  -v, --version    show the version and exit\n"
    "\n"
    "The options of Qt are taken as well, among them -platform NAME, -display DISPLAY,\n"
    "-style STYLE, -geometry GEOMETRY and -reverse; see tribolo(6).\n";

// The options that Qt 6 takes from the command line of a Widgets program on X11 and
// Wayland; Qt also reads them with two dashes.
constexpr std::array<std::string_view, 16> QtOptionsWithValue{
    "-platform",
    "-platformpluginpath",
    "-platformtheme",
    "-plugin",
    "-qwindowgeometry",
    "-geometry",
    "-qwindowtitle",
    "-title",
    "-qwindowicon",
    "-icon",
    "-session",
    "-style",
    "-stylesheet",
    "-display",
    "-name",
    "-visual",
};
constexpr std::array<std::string_view, 6> QtFlags{
    "-reverse", "-nograb", "-dograb", "-widgetcount", "-testability", "-qdevel",
};
// Also taken as -option=value.
constexpr std::array<std::string_view, 3> QtOptionsWithEquals{"-style", "-stylesheet",
                                                              "-qmljsdebugger"};

template <std::size_t N>
bool Among(std::string_view name, const std::array<std::string_view, N>& names) {
    for (const std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<QString> CommandLineRead::Value(std::string_view name) const {
    std::optional<QString> value;
    for (const auto& [given, givenValue] : qtOptions) {
        if (given == name) {
            value = givenValue;
        }
    }
    return value;
}

CommandLineRead ReadCommandLine(int argc, char* argv[]) {
    CommandLineRead read;
    const auto refuse = [&read](const std::string& refusal) {
        read.request = CommandLineRead::Request::Refused;
        read.refusal = refusal;
        return read;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            read.request = CommandLineRead::Request::Help;
            return read;
        }
        if (argument == "-v" || argument == "--version") {
            read.request = CommandLineRead::Request::Version;
            return read;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            return refuse("unexpected argument '" + std::string(argument) + "'");
        }
        const std::string_view name = argument.substr(0, 2) == "--" ? argument.substr(1) : argument;
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos &&
            Among(name.substr(0, equals), QtOptionsWithEquals)) {
            const std::string_view value = name.substr(equals + 1);
            read.qtOptions.emplace_back(
                std::string(name.substr(0, equals)),
                QString::fromLocal8Bit(value.data(), static_cast<qsizetype>(value.size())));
            continue;
        }
        if (Among(name, QtFlags)) {
            continue;
        }
        if (Among(name, QtOptionsWithValue) || name == "-qmljsdebugger") {
            if (++i == argc) {
                return refuse("option '" + std::string(argument) + "' needs a value");
            }
            read.qtOptions.emplace_back(std::string(name), QString::fromLocal8Bit(argv[i]));
            continue;
        }
        return refuse("unknown option '" + std::string(argument) + "'");
    }
    return read;
}

std::optional<int> CommandLine(int argc, char* argv[]) {
    const CommandLineRead read = ReadCommandLine(argc, argv);
    if (read.request == CommandLineRead::Request::Help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (read.request == CommandLineRead::Request::Version) {
        std::printf("tribolo %s\n", TRIBOLO_VERSION);
        return 0;
    }
    if (read.request == CommandLineRead::Request::Refused) {
        std::fprintf(stderr, "tribolo: %s (see tribolo --help)\n", read.refusal.c_str());
        return 1;
    }
    return std::nullopt;
}

// A resource that the system refused comes first, as the later failures come from it; then
// the display; then the platform plugin.
std::string StartFailure(const std::vector<QtMessage>& said) {
    QString plugin;
    bool missing = false;
    bool display = false;
    bool memory = false;
    bool files = false;
    for (const QtMessage& message : said) {
        const QString& text = message.text;
        memory = memory || text.contains(QLatin1String("Cannot allocate memory"));
        files = files || text.contains(QLatin1String("Too many open files"));
        display = display || text.startsWith(QLatin1String("could not connect to display")) ||
                  text.startsWith(QLatin1String("Failed to create wl_display"));
        // The platform plugin is named in Qt's last words about them.
        if (message.category == "qt.qpa.plugin") {
            const QRegularExpressionMatch quoted =
                QRegularExpression(QStringLiteral("\"([^\"]+)\"")).match(text);
            if (quoted.hasMatch()) {
                plugin = quoted.captured(1);
                missing = text.contains(QLatin1String("Could not find"));
            }
        }
    }
    const std::string platform =
        plugin.isEmpty() ? "Qt" : "the Qt platform \"" + plugin.toStdString() + "\"";
    if (memory) {
        return "too little memory to start " + platform;
    }
    if (files) {
        return "too many open files to start " + platform;
    }
    if (display) {
        return plugin.isEmpty() ? "cannot open a display"
                                : "cannot open a display with " + platform;
    }
    if (missing) {
        return "no Qt platform plugin \"" + plugin.toStdString() + "\"";
    }
    return platform + " failed to start";
}

namespace {

// What Qt says while it connects to the display, held back until it is known whether it
// can: a failure is told in one line of our own, else Qt's messages follow as they came.
struct HeldMessage {
    QtMsgType type;
    QtMessage message;
};
std::mutex heldMutex;
std::vector<HeldMessage> held;

[[noreturn]] void NoDisplay() {
    std::vector<QtMessage> said;
    for (const HeldMessage& message : held) {
        said.push_back(message.message);
    }
    std::fprintf(stderr, "tribolo: %s\n", StartFailure(said).c_str());
    // Nothing else runs: the application is half made, and its destructors must not.
    std::_Exit(1);
}

// Every event passes here before Qt delivers it: the keys go to a screen reader first.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return HeldForReader(receiver, event) || QApplication::notify(receiver, event);
    }
};

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard lock(heldMutex);
    held.push_back({type, {context.category != nullptr ? context.category : "", text}});
    if (type == QtFatalMsg) {
        NoDisplay();
    }
}

} // namespace

std::unique_ptr<QApplication> OpenDisplay(int& argc, char* argv[]) {
    // Warnings go to stderr for as long as the game runs; a reader of it that has gone must
    // not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    CheckSessionBus();
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    std::unique_ptr<QApplication> app = std::make_unique<Application>(argc, argv);
    qInstallMessageHandler(previous);
    const std::lock_guard lock(heldMutex);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.message.category.c_str());
        qt_message_output(message.type, context, message.message.text);
    }
    held.clear();
    return app;
}

int LeaveDisplay(int status) {
    if (!OnWayland()) {
        return status;
    }
    // ~QWaylandDisplay stops Qt's event thread and waits for it, while the thread may be
    // waiting in wl_display_read_events, for ever. The windows hidden by now are deleted
    // first; an event loop's wakening then hands their last requests, still queued, to
    // the compositor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    std::fflush(nullptr);
#ifdef TRIBOLO_LEAK_CHECK
    // The check that would run at exit, which std::_Exit skips; a leak ends the program
    // with the sanitizer's status.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace Platform
