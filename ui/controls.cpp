#include "controls.h"

#include <QAccessible>
#include <QMouseEvent>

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

void ControlLabel::mouseMoveEvent(QMouseEvent*) { emit MouseMove(index_); }

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::SetPicture(const QIcon& picture) {
    picture_ = picture;
    setPixmap(picture.pixmap(QSize(32, 32), 1.0));
}

void PictureBox::SetBackColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    setAutoFillBackground(true);
}
