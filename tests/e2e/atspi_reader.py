#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader's view of the game, read from the AT-SPI accessibility bus.

  atspi_reader.py enable [SECONDS]
                                  waits for the session's accessibility bus launcher and
                                  tells it, as a screen reader does when it starts, that
                                  one is running; gives up after SECONDS (200)
  atspi_reader.py tree PID        prints what a reader finds of the program with this
                                  process id: one line per showing object, indented by
                                  depth, as  role "name" "description"
  atspi_reader.py unseen PID        prints each showing object of the program with this
                                  process id that its window does not show: one with no
                                  area on the screen, or reaching out of its window's, as
                                  role "name" at x,y width x height in "window"
                                  (a window of no area without "in")
  atspi_reader.py listen FILE [MARKS]
                                  appends every event that a reader is told of (of objects,
                                  windows, focus and documents) to FILE, one per line as
                                  event role "name" in "parent's name"; writes "ready"
                                  once it listens. Lines "PID LABEL" written to the pipe
                                  MARKS put "mark LABEL" into FILE after every event that
                                  the program with this process id sent before it answered
                                  a call; from then on, events of other programs are
                                  written as "elsewhere EVENT"
  atspi_reader.py keys FILE SECONDS KEY...
                                  takes each key without modifiers as a reader takes its
                                  commands: answers for each after SECONDS, as a reader on
                                  a busy machine may, and consumes the KEYs named (by
                                  their key symbols' names, such as KP_Enter), letting
                                  the others through; appends "press NAME taken" or
                                  "release NAME passed" to FILE for each; writes "ready"
                                  once it listens

Run by Debian's own python3, whose gi module has the Atspi bindings.
"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Atspi, Gdk, Gio, GLib  # noqa: E402

# The program may answer slowly on a loaded machine; a reader waits, and so do we.
Atspi.set_timeout(200000, 200000)


def role_name(node):
    """The role's name, the same on each release of at-spi2-core: 2.56 names the push
    button "button", the releases before it "push button"."""
    if node.get_role() == Atspi.Role.PUSH_BUTTON:
        return "push button"
    return node.get_role_name()


def call(bus, name, path, interface, method, arguments, reply=None, seconds=200):
    return bus.call_sync(name, path, interface, method, arguments, reply,
                         Gio.DBusCallFlags.NONE, max(1, int(seconds * 1000)), None)


def enable(seconds):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    deadline = time.monotonic() + seconds
    # Asking before the launcher owns its name would have the session start another one.
    while not call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                   "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)),
                   GLib.VariantType("(b)"))[0]:
        if time.monotonic() > deadline:
            print("no accessibility bus launcher in the session", file=sys.stderr)
            return 1
        time.sleep(0.05)
    try:
        call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
             GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                    GLib.Variant("b", True))),
             seconds=deadline - time.monotonic())
    except GLib.Error as error:
        print(f"the accessibility bus launcher did not answer: {error.message}", file=sys.stderr)
        return 1
    return 0


def quoted(text):
    return '"' + (text or "").replace("\\", "\\\\").replace('"', '\\"') + '"'


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def print_tree(node, depth):
    print("  " * depth + role_name(node), quoted(node.get_name()),
          quoted(node.get_description()))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and showing(child):
            print_tree(child, depth + 1)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def tree(pid):
    app = application(pid)
    if app is None:
        return 1  # not on the bus (yet)
    print_tree(app, 0)
    return 0


def area(node):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    return extents.x, extents.y, extents.width, extents.height


def inside(inner, outer):
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return (width > 0 and height > 0 and left <= x and top <= y
            and x + width <= left + outer_width and y + height <= top + outer_height)


def print_unseen(node, window, window_area):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None or not showing(child):
            continue
        x, y, width, height = area(child)
        if not inside((x, y, width, height), window_area):
            print(role_name(child), quoted(child.get_name()),
                  f"at {x},{y} {width} x {height} in", quoted(window.get_name()))
        print_unseen(child, window, window_area)


def unseen(pid):
    app = application(pid)
    if app is None:
        return 1
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and showing(window):
            window_area = area(window)
            if not inside(window_area, window_area):
                print(role_name(window), quoted(window.get_name()),
                      "at {},{} {} x {}".format(*window_area))
            print_unseen(window, window, window_area)
    return 0


def listen(path, marks):
    log = open(path, "a", buffering=1, encoding="utf-8")
    program = {"pid": None}

    def on_event(event):
        try:
            source = event.source
            pid = program["pid"]
            elsewhere = "elsewhere " if pid is not None and source.get_process_id() != pid else ""
            parent = source.get_parent()
            log.write(f"{elsewhere}{event.type} {role_name(source)} "
                      f"{quoted(source.get_name())} in "
                      f"{quoted(parent.get_name() if parent else '')}\n")
        except GLib.Error as error:  # the object went away meanwhile
            log.write(f"{event.type} gone {quoted(error.message)}\n")

    def write_mark(label):
        log.write(f"mark {label}\n")
        return GLib.SOURCE_REMOVE

    def on_mark(line):
        pid, label = line.split(" ", 1)
        program["pid"] = int(pid)
        app = application(program["pid"])
        if app is None:
            log.write(f"mark {label} of no program {pid}\n")
            return
        # The program answers a call once it has sent every event before it, and the bus
        # keeps their order on this connection, on which the events come in; the call
        # dispatches them, or queues them for idle callbacks of a higher priority.
        app.get_attributes()
        GLib.idle_add(write_mark, label, priority=GLib.PRIORITY_LOW)

    pending = [b""]

    def on_marks(fd, condition):
        pending[0] += os.read(fd, 4096)
        *lines, pending[0] = pending[0].split(b"\n")
        for line in lines:
            on_mark(line.decode("utf-8"))
        return GLib.SOURCE_CONTINUE

    if marks is not None:
        # Opened for writing too, so that the pipe never reads as closed.
        fd = os.open(marks, os.O_RDWR | os.O_NONBLOCK)
        GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, fd, GLib.IOCondition.IN, on_marks)

    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:", "window:", "focus:", "document:"):
        listener.register(kind)
    log.write("ready\n")
    Atspi.event_main()


def keys(path, seconds, taken):
    log = open(path, "a", buffering=1, encoding="utf-8")

    def on_key(event, _data=None):
        # The name a reader looks the key up by, as Orca does.
        name = Gdk.keyval_name(event.id) or str(event.id)
        kind = "press" if event.type == Atspi.EventType.KEY_PRESSED_EVENT else "release"
        time.sleep(seconds)
        log.write(f"{kind} {name} {'taken' if name in taken else 'passed'}\n")
        return name in taken

    listener = Atspi.DeviceListener.new(on_key)
    Atspi.register_keystroke_listener(
        listener, [], 0,
        (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT),
        Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME)
    log.write("ready\n")
    Atspi.event_main()


def main(argv):
    sys.stdout.reconfigure(encoding="utf-8")
    if argv[1:2] == ["enable"] and len(argv) in (2, 3):
        return enable(float(argv[2]) if len(argv) == 3 else 200)
    if argv[1:2] == ["tree"] and len(argv) == 3:
        return tree(int(argv[2]))
    if argv[1:2] == ["unseen"] and len(argv) == 3:
        return unseen(int(argv[2]))
    if argv[1:2] == ["listen"] and len(argv) in (3, 4):
        listen(argv[2], argv[3] if len(argv) == 4 else None)
        return 0
    if argv[1:2] == ["keys"] and len(argv) >= 5:
        keys(argv[2], float(argv[3]), set(argv[4:]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
