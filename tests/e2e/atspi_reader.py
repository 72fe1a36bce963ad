#!/usr/bin/python3
"""A screen reader's view of the game, read from the AT-SPI accessibility bus.

  atspi_reader.py enable          waits for the session's accessibility bus launcher and
                                  tells it, as a screen reader does when it starts, that
                                  one is running
  atspi_reader.py tree PID        prints what a reader finds of the program with this
                                  process id: one line per showing object, indented by
                                  depth, as  role "name" "description"
  atspi_reader.py listen FILE     appends the name changes, objects shown, changes of the
                                  enabled state and window activations that a reader is
                                  told of to FILE, one per line as
                                  event role "name" in "parent's name"; writes "ready"
                                  once it listens

Run by Debian's own python3, whose gi module has the Atspi bindings.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# The program may answer slowly on a loaded machine; a reader waits, and so do we.
Atspi.set_timeout(200000, 200000)


def call(bus, name, path, interface, method, arguments, reply=None):
    return bus.call_sync(name, path, interface, method, arguments, reply,
                         Gio.DBusCallFlags.NONE, 200000, None)


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    deadline = time.monotonic() + 200
    # Asking before the launcher owns its name would have the session start another one.
    while not call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                   "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)),
                   GLib.VariantType("(b)"))[0]:
        if time.monotonic() > deadline:
            print("no accessibility bus launcher in the session", file=sys.stderr)
            return 1
        time.sleep(0.05)
    call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
         GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                GLib.Variant("b", True))))
    return 0


def quoted(text):
    return '"' + (text or "").replace("\\", "\\\\").replace('"', '\\"') + '"'


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def print_tree(node, depth):
    print("  " * depth + node.get_role_name(), quoted(node.get_name()),
          quoted(node.get_description()))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and showing(child):
            print_tree(child, depth + 1)


def tree(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            print_tree(app, 0)
            return 0
    return 1  # not on the bus (yet)


def listen(path):
    log = open(path, "a", buffering=1, encoding="utf-8")

    def on_event(event):
        try:
            source = event.source
            parent = source.get_parent()
            log.write(f"{event.type} {source.get_role_name()} {quoted(source.get_name())} in "
                      f"{quoted(parent.get_name() if parent else '')}\n")
        except GLib.Error as error:  # the object went away meanwhile
            log.write(f"{event.type} gone {quoted(error.message)}\n")

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")
    listener.register("object:state-changed:showing")
    listener.register("object:state-changed:sensitive")
    listener.register("window:activate")
    log.write("ready\n")
    Atspi.event_main()


def main(argv):
    sys.stdout.reconfigure(encoding="utf-8")
    if argv[1:2] == ["enable"]:
        return enable()
    if argv[1:2] == ["tree"] and len(argv) == 3:
        return tree(int(argv[2]))
    if argv[1:2] == ["listen"] and len(argv) == 3:
        listen(argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
