// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

constexpr char MarkerName[] = "_TRIBOLO_QUEUE_END";

// Sees the marker that ends the queue go by, and keeps it from the rest of the program.
class MarkerWatch : public QAbstractNativeEventFilter {
public:
    MarkerWatch(xcb_window_t window, xcb_atom_t type) : window_(window), type_(type) {}

    bool seen = false;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window != window_ || client->type != type_) {
            return false;
        }
        seen = true;
        return true;
    }

private:
    xcb_window_t window_;
    xcb_atom_t type_;
};

} // namespace

void HandleServerQueue() {
    // Qt's offscreen platform answers for X11 too, without a connection of its own.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // The marker goes to a window of the program's own that is never shown: sent with no
    // event mask, the server hands it to the window's creator, behind all it has queued.
    static xcb_window_t window = XCB_WINDOW_NONE;
    static xcb_atom_t type = XCB_ATOM_NONE;
    if (window == XCB_WINDOW_NONE) {
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window,
                          xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 0, 0, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(MarkerName), MarkerName),
            nullptr);
        type = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    MarkerWatch watch(window, type);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    xcb_client_message_event_t marker{};
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = window;
    marker.type = type;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&marker));
    xcb_flush(connection);
    // Each round hands on what has come in so far, up to the marker at the latest.
    while (!watch.seen) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::instance()->removeNativeEventFilter(&watch);
}

} // namespace Platform
