// SPDX-License-Identifier: GPL-3.0-or-later
// The controls that Qt has no exact match for: labels that report clicks and movement
// with their index, for control arrays such as the board's cells, a status line that a
// screen reader finds as the status bar, command buttons whose access key clicks at once,
// and picture boxes.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

// A label that reports clicks and mouse movement, for control arrays such as the board's
// cells. A disabled label reports nothing; the second press of a double click is no click.
class ControlLabel : public QLabel {
    Q_OBJECT
public:
    ControlLabel(QWidget* parent, int index);
    int Index() const { return index_; }

    // What a screen reader reads after the label's accessible name, such as the mark in
    // a cell.
    void SetAccessibleValue(const QString& value);
    const QString& AccessibleValue() const { return accessibleValue_; }
    // The name a screen reader reads for it: name, then the value, such as
    // "Fäld 5, i de Mitti: X".
    QString SpokenName(const QString& name) const;

signals:
    void Click(int index);
    void MouseMove(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int index_;
    bool pressed_ = false;
    QString accessibleValue_;
};

// What a status line last told a screen reader; it is never shown.
class StatusNotification : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString message;
};

// The status line of a window: a label that a screen reader finds as the window's status
// bar, and through which the window tells it what has just happened, such as a move, as a
// notification that a reader speaks at once. Nothing of the notification is shown.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);
    // Tells a listening screen reader the message; without one it does nothing.
    void Announce(const QString& message);
    // Made by the first message told, or nullptr.
    StatusNotification* Notification() const { return notification_; }

private:
    StatusNotification* notification_ = nullptr;
};

// A command button: the default frame marks the button that Enter clicks (the window
// sets it), a dotted rectangle marks the focus, and Alt with its access key clicks it at
// once, before any input that follows is handled.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString& caption, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A picture box: holds an icon that code can read; shows its large image unscaled at
// the top left corner on its background colour. A visible one takes the focus and then
// shows a dotted rectangle on its edge. The background colour is its own, not the
// palette's: a platform theme that puts up a new palette while the program runs (qt6ct
// does) replaces the colours that widgets set in theirs.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);
    void SetPicture(const QIcon& picture);
    const QIcon& Picture() const { return picture_; }
    void SetBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon picture_;
    QColor backColor_;
};
