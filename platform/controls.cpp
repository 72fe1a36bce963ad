// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "contrast.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// The focus mark of buttons and picture boxes: a dotted rectangle in the text colour,
// drawn whenever the control has the focus, not only after a key has moved it there. On a
// ground of the control's own, such as the yellow of a picture box, a dark palette's light
// text would vanish: there it is black or white.
void DrawFocusRectangle(QWidget* control, QRect rectangle, const QColor& ground) {
    QPainter painter(control);
    const QColor ink =
        Platform::StandingOut(control->palette().color(QPalette::WindowText), ground);
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawRect(rectangle.adjusted(0, 0, -1, -1));
}

} // namespace

ControlLabel::ControlLabel(QWidget* parent, int index) : QLabel(parent), index_(index) {
    setMouseTracking(true);
}

void ControlLabel::SetAccessibleValue(const QString& value) {
    if (value == accessibleValue_) {
        return;
    }
    accessibleValue_ = value;
    // The value is read as part of the name (accessibility.cpp).
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QString ControlLabel::SpokenName(const QString& name) const {
    if (accessibleValue_.isEmpty()) {
        return name;
    }
    return name.isEmpty() ? accessibleValue_ : name + QStringLiteral(": ") + accessibleValue_;
}

void ControlLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void ControlLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        emit Click(index_);
    }
}

// Qt would treat the second press as a press of its own: a click on the cell just played.
void ControlLabel::mouseDoubleClickEvent(QMouseEvent*) {}

void ControlLabel::mouseMoveEvent(QMouseEvent*) { emit MouseMove(index_); }

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {}

void StatusLine::Announce(const QString& message) {
    if (!QAccessible::isActive()) {
        return;
    }
    if (notification_ == nullptr) {
        notification_ = new StatusNotification(this);
    }
    notification_->message = message;
    // A screen reader speaks a notification when it is shown. The name goes first, with
    // the event, so that a reader that keeps names does not speak the last one again.
    QAccessibleEvent named(notification_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(notification_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setAutoDefault(false);
}

bool CommandButton::event(QEvent* event) {
    // Qt clicks through a 100 ms press animation, so that a click on the board right
    // after Alt+N would land on the old game and be wiped by the late new game.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

void CommandButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        DrawFocusRectangle(this, rect().adjusted(4, 4, -4, -4), palette().color(backgroundRole()));
    }
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::SetPicture(const QIcon& picture) {
    picture_ = picture;
    setPixmap(picture.pixmap(QSize(32, 32), 1.0));
}

void PictureBox::SetBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

// Drawn in device pixels, each pixel of the picture a block of them: scaled smoothly for
// a screen of 1.25 or 1.5 device pixels to the pixel, a 16-colour picture would blur.
void PictureBox::paintEvent(QPaintEvent*) {
    const QColor ground = backColor_.isValid() ? backColor_ : palette().color(backgroundRole());
    {
        QPainter painter(this);
        if (backColor_.isValid()) {
            painter.fillRect(rect(), backColor_);
        }
        const qreal ratio = devicePixelRatioF();
        const QSize size = pixmap().size();
        if (!size.isEmpty()) {
            QPixmap shown = QPixmap::fromImage(pixmap().toImage().scaled(
                size * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            shown.setDevicePixelRatio(ratio);
            painter.drawPixmap(contentsRect().topLeft(), shown);
        }
    }
    if (hasFocus()) {
        DrawFocusRectangle(this, rect(), ground);
    }
}
