// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader needs beyond Qt's AT-SPI bridge, implemented in atspi/ where the
// bridge is built; elsewhere screenreader_none.cpp has nothing to do.
#pragma once

class QEvent;
class QObject;

namespace Platform {

// The buses through which a screen reader finds the windows. Qt's AT-SPI bridge connects to
// the session bus and then to the accessibility bus when the first window is made, and it
// waits for their answers with no time limit: a bus that takes the connection but never
// answers, such as a stopped daemon, would keep the program from ever showing a window.
//
// Asks the buses what the bridge will ask them, each answer awaited for a few seconds at
// most. Where one does not come, the bridge is kept from the buses, and one line on stderr
// says that the game plays without a screen reader. Called once, before the first window.
void CheckAccessibilityBuses();

// Keys on their way to a screen reader. Qt's AT-SPI bridge hands each key to the
// accessibility registry, which asks the reader whether it takes the key as its own
// command, and holds the key until the answer comes; but it waits 100 ms at most, then
// lets every key it holds through, the reader's own ones too, and pairs the answers that
// come later with the wrong keys, dropping a key where the reader took another. A reader
// on a busy machine often answers later than that. So the game asks the registry itself,
// waits for each answer, and passes the keys on in their order, each one that the reader
// did not take.
//
// Called by the application for every event before Qt delivers it: true where the event
// is a key from the window system that now waits for the reader's answer, to be delivered
// after it; false for every other event, and where no reader's registry is connected.
bool HeldForReader(QObject* receiver, QEvent* event);

// The session bus alone, asked before the application is made: Qt asks it while it starts
// its platform (Qt 6.8's desktop services ask for the desktop portal), again with no limit.
// Where it does not answer, the line on stderr is said, and Qt and the bridge are kept from
// it.
void CheckSessionBus();

} // namespace Platform
