// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenreader.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeyEvent>
#include <QPointer>

#include <deque>
#include <memory>

namespace {

// A key as the registry takes it: AT-SPI's device event, with the signed key code and
// modifiers that the registry reads.
struct DeviceEvent {
    quint32 type = 0; // 0 pressed, 1 released
    qint32 id = 0;    // the key symbol
    qint32 hardwareCode = 0;
    qint32 modifiers = 0;
    qint32 timestamp = 0;
    QString text;
    bool isText = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const DeviceEvent& event) {
    argument.beginStructure();
    argument << event.type << event.id << event.hardwareCode << event.modifiers << event.timestamp
             << event.text << event.isText;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DeviceEvent& event) {
    argument.beginStructure();
    argument >> event.type >> event.id >> event.hardwareCode >> event.modifiers >>
        event.timestamp >> event.text >> event.isText;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(DeviceEvent)

namespace {

// A reader on a loaded machine may take seconds; one that never answers holds a key this
// long at most.
constexpr int AnswerLimitMs = 25000;

// X's modifier bits as readers take them, with Num Lock, X's second modifier, as AT-SPI's
// own bit.
constexpr quint32 NumLockX = 1U << 4;
constexpr quint32 NumLockAtspi = 1U << 14;

DeviceEvent DeviceEventOf(const QKeyEvent& key) {
    DeviceEvent event;
    event.type = key.type() == QEvent::KeyPress ? 0 : 1;
    event.id = static_cast<qint32>(key.nativeVirtualKey());
    event.hardwareCode = static_cast<qint32>(key.nativeScanCode());
    const quint32 state = key.nativeModifiers();
    event.modifiers = static_cast<qint32>((state & 0xFFU & ~NumLockX) |
                                          ((state & NumLockX) != 0 ? NumLockAtspi : 0));
    event.timestamp = static_cast<qint32>(key.timestamp());
    // What the key types; a key that types nothing printable goes by its symbol alone,
    // whose name the reader looks up.
    const QString text = key.text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        event.text = text;
        event.isText = true;
    }
    return event;
}

// The keys that wait for the reader's answer, in the order they came.
class KeyQueue : public QObject {
public:
    explicit KeyQueue(QObject* parent) : QObject(parent) {}

    bool Hold(QObject* receiver, const QKeyEvent& key) {
        QDBusConnection bus(QStringLiteral("a11y")); // the bridge's own connection
        if (!bus.isConnected()) {
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"),
            QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
            QStringLiteral("org.a11y.atspi.DeviceEventController"),
            QStringLiteral("NotifyListenersSync"));
        call.setArguments({QVariant::fromValue(DeviceEventOf(key))});
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerLimitMs), this);
        held_.push_back({receiver, std::unique_ptr<QKeyEvent>(key.clone()), watcher});
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &KeyQueue::Answered);
        return true;
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> key;
        QDBusPendingCallWatcher* answer; // null once answered
        bool taken = false;
    };

    void Answered(QDBusPendingCallWatcher* watcher) {
        for (Held& held : held_) {
            if (held.answer == watcher) {
                // No answer, or an error, is a reader that did not take the key.
                const QDBusPendingReply<bool> reply = *watcher;
                held.taken = reply.isValid() && reply.value();
                held.answer = nullptr;
                break;
            }
        }
        watcher->deleteLater();
        // In their order: a key answered early waits for those before it.
        while (!held_.empty() && held_.front().answer == nullptr) {
            Held next = std::move(held_.front());
            held_.pop_front();
            if (!next.taken && next.receiver != nullptr) {
                // Not from the window system: neither held again nor seen by the bridge.
                QCoreApplication::postEvent(next.receiver, next.key.release());
            }
        }
    }

    std::deque<Held> held_;
};

} // namespace

bool Platform::HeldForReader(QObject* receiver, QEvent* event) {
    // The bridge takes the keys where they first come, at the window.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !event->spontaneous() || !receiver->isWindowType() || !QAccessible::isActive()) {
        return false;
    }
    // Ends with the application, and the keys still waiting with it.
    static KeyQueue* const queue = [] {
        qDBusRegisterMetaType<DeviceEvent>();
        return new KeyQueue(QCoreApplication::instance());
    }();
    return queue->Hold(receiver, *static_cast<QKeyEvent*>(event));
}
