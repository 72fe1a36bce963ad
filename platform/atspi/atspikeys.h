// SPDX-License-Identifier: GPL-3.0-or-later
// Keys on their way to a screen reader. Qt's AT-SPI bridge hands each key to the
// accessibility registry, which asks the reader whether it takes the key as its own
// command, and holds the key until the answer comes; but it waits 100 ms at most, then
// lets every key it holds through, the reader's own ones too, and pairs the answers that
// come later with the wrong keys, dropping a key where the reader took another. A reader
// on a busy machine often answers later than that. So the game asks the registry itself,
// waits for each answer, and passes the keys on in their order, each one that the reader
// did not take.
#pragma once

class QEvent;
class QObject;

namespace Platform {

// Called by the application for every event before Qt delivers it: true where the event
// is a key from the window system that now waits for the reader's answer, to be delivered
// after it; false for every other event, and where no reader's registry is connected.
#ifdef TRIBOLO_ATSPI
bool HeldForReader(QObject* receiver, QEvent* event);
#else
inline bool HeldForReader(QObject*, QEvent*) { return false; }
#endif

} // namespace Platform
