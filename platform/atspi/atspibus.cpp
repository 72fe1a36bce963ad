// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenreader.h"

#include <QByteArray>
#include <QGuiApplication>

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// As long as a user waits for a program to open; a working bus answers in milliseconds.
constexpr int AnswerLimitMs = 5000;
using Clock = std::chrono::steady_clock;

// How a bus met a question: answered it; refused it at once, as it will refuse Qt, which
// then goes on without it; or left it unanswered.
enum class Outcome { Answered, Refused, Silent };

// A connection of our own to one bus, registered with it, closed again at the end.
class Bus {
public:
    explicit Bus(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        dbus_error_free(&error);
        if (connection_ == nullptr) {
            outcome_ = Outcome::Refused;
            return;
        }
        dbus_connection_set_exit_on_disconnect(connection_, FALSE);
        DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                          DBUS_INTERFACE_DBUS, "Hello");
        if (DBusMessage* reply = Call(hello)) {
            dbus_message_unref(reply);
        }
    }
    ~Bus() {
        if (connection_ != nullptr) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
        }
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Answered, until a question was refused or left unanswered.
    Outcome State() const { return outcome_; }

    // Sends the call, which it takes, and returns the reply, or nullptr when none came in
    // time. libdbus's own blocking call waits without a limit while it authenticates, so
    // the waiting is done here.
    DBusMessage* Call(DBusMessage* call) {
        DBusPendingCall* pending = nullptr;
        if (outcome_ == Outcome::Answered &&
            (dbus_connection_send_with_reply(connection_, call, &pending, AnswerLimitMs) == FALSE ||
             pending == nullptr)) {
            outcome_ = Outcome::Refused;
        }
        dbus_message_unref(call);
        if (outcome_ != Outcome::Answered) {
            return nullptr;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(AnswerLimitMs);
        bool connected = true;
        while (connected && dbus_pending_call_get_completed(pending) == FALSE) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) {
                break;
            }
            connected =
                dbus_connection_read_write_dispatch(connection_, static_cast<int>(left)) != FALSE;
        }
        DBusMessage* reply = dbus_pending_call_get_completed(pending) != FALSE
                                 ? dbus_pending_call_steal_reply(pending)
                                 : nullptr;
        if (reply == nullptr) {
            dbus_pending_call_cancel(pending);
            outcome_ = connected ? Outcome::Silent : Outcome::Refused;
        } else if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
            dbus_message_unref(reply);
            reply = nullptr;
            outcome_ = Outcome::Refused;
        }
        dbus_pending_call_unref(pending);
        return reply;
    }

private:
    DBusConnection* connection_ = nullptr;
    Outcome outcome_ = Outcome::Answered;
};

// The first argument of the reply, a boolean or a string, possibly in a variant; the reply
// is released.
std::optional<bool> BooleanOf(DBusMessage* reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<bool> value;
    DBusMessageIter argument;
    if (dbus_message_iter_init(reply, &argument)) {
        DBusMessageIter variant;
        if (dbus_message_iter_get_arg_type(&argument) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&argument, &variant);
            argument = variant;
        }
        if (dbus_message_iter_get_arg_type(&argument) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t boolean = FALSE;
            dbus_message_iter_get_basic(&argument, &boolean);
            value = boolean != FALSE;
        }
    }
    dbus_message_unref(reply);
    return value;
}

std::optional<std::string> StringOf(DBusMessage* reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> value;
    DBusMessageIter argument;
    if (dbus_message_iter_init(reply, &argument) &&
        dbus_message_iter_get_arg_type(&argument) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus_message_iter_get_basic(&argument, &text);
        value = text;
    }
    dbus_message_unref(reply);
    return value;
}

DBusMessage* MethodCall(const char* service, const char* path, const char* interface,
                        const char* method, const char* first = nullptr,
                        const char* second = nullptr) {
    DBusMessage* call = dbus_message_new_method_call(service, path, interface, method);
    if (first != nullptr) {
        dbus_message_append_args(call, DBUS_TYPE_STRING, &first, DBUS_TYPE_INVALID);
    }
    if (second != nullptr) {
        dbus_message_append_args(call, DBUS_TYPE_STRING, &second, DBUS_TYPE_INVALID);
    }
    return call;
}

// Where libdbus finds the session bus: the address in the environment, else the socket of
// the user's session in the runtime folder. Else it starts one for the display, which has
// nothing to wait for: nothing is asked then.
std::optional<std::string> SessionBusAddress() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) {
        return address.toStdString();
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const std::string socket = runtime.toStdString() + "/bus";
        struct stat status {};
        if (stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
            status.st_uid == getuid()) {
            return "unix:path=" + socket;
        }
    }
    return std::nullopt;
}

bool StatusOn(Bus& session, const char* property) {
    return BooleanOf(
               session.Call(MethodCall("org.a11y.Bus", "/org/a11y/bus", DBUS_INTERFACE_PROPERTIES,
                                       "Get", "org.a11y.Status", property)))
        .value_or(false);
}

// The bus that did not answer, or nullptr. The questions are the bridge's own: on the
// session bus, whether the accessibility bus's launcher runs, whether a screen reader has
// switched accessibility on, and the accessibility bus's address; then the connection to
// that bus. Qt connects to an address given in AT_SPI_BUS_ADDRESS alone.
const char* SilentBus() {
    const QByteArray given = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!given.isEmpty()) {
        return Bus(given.toStdString()).State() == Outcome::Silent ? "the accessibility bus"
                                                                   : nullptr;
    }
    const std::optional<std::string> sessionAddress = SessionBusAddress();
    if (!sessionAddress.has_value()) {
        return nullptr;
    }
    Bus session(*sessionAddress);
    const std::optional<bool> launcher = BooleanOf(session.Call(MethodCall(
        DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner", "org.a11y.Bus")));
    if (!launcher.value_or(false)) {
        return session.State() == Outcome::Silent ? "the session bus" : nullptr;
    }
    // Qt reads both, whatever the first one says.
    const bool screenReader = StatusOn(session, "ScreenReaderEnabled");
    const bool enabled = StatusOn(session, "IsEnabled");
    const bool on =
        qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") || screenReader || enabled;
    std::optional<std::string> address;
    if (on) {
        address = StringOf(session.Call(
            MethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress")));
    }
    if (session.State() == Outcome::Silent) {
        return "the accessibility bus";
    }
    if (address.has_value() && !address->empty() && Bus(*address).State() == Outcome::Silent) {
        return "the accessibility bus";
    }
    return nullptr;
}

// An address of no transport at all: whoever is given it fails to connect at once.
constexpr const char* NoBus = "none:";

void KeepFromBuses(const char* silent) {
    std::fprintf(stderr, "tribolo: %s does not answer; the game plays without a screen reader\n",
                 silent);
    // The bridge takes this address in place of asking the session bus, and stays away
    // from both buses.
    qputenv("AT_SPI_BUS_ADDRESS", NoBus);
}

} // namespace

void Platform::CheckSessionBus() {
    const std::optional<std::string> address = SessionBusAddress();
    if (!address.has_value() || Bus(*address).State() != Outcome::Silent) {
        return;
    }
    KeepFromBuses("the session bus");
    // Qt's own services, made with the platform, would wait on it with no limit too.
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
}

void Platform::CheckAccessibilityBuses() {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
        return;
    }
    if (const char* silent = SilentBus()) {
        KeepFromBuses(silent);
    }
}
