// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows need on a Wayland compositor that Qt's window flags and modality do not
// give them there: a modal window kept above the main window and taking the program's
// keys, and a fixed size that survives the maximise button of Qt's own title bar. On an X
// server the same is windowsystem.h's.
#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace Platform {

// Qt runs on a Wayland compositor, natively.
bool OnWayland();

// Makes modal a modal window on Wayland, for as long as the returned object lives; owner,
// the main window, keeps it in front. Call once modal's native window exists and
// before it is shown.
//
// A compositor hands the keyboard to any window clicked, and a window that Qt blocks for a
// modal one drops every key, where no protocol lets the program give the keyboard back:
// so the other windows are not blocked by Qt but take no input while it lives, and their
// keys go to the modal window, its access keys included.
std::unique_ptr<QObject> ShowWaylandModal(QWidget* modal, QWidget* owner);

// Keeps window, shown and of fixed size, at that size when the compositor maximises it or
// makes it full-screen.
void KeepWaylandFixedSize(QWidget* window);

} // namespace Platform
