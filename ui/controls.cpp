#include "controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// Control labels speak their value too, such as the mark in a board cell.
class ControlLabelAccessible : public QAccessibleWidget {
public:
    explicit ControlLabelAccessible(ControlLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return static_cast<const ControlLabel*>(widget())->AccessibleValue();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("ControlLabel") && object->isWidgetType()) {
        return new ControlLabelAccessible(static_cast<ControlLabel*>(object));
    }
    return nullptr;
}

} // namespace

void Platform::InstallControlAccessibility() { QAccessible::installFactory(AccessibleFor); }

ControlLabel::ControlLabel(QWidget* parent, int index) : QLabel(parent), index_(index) {
    setMouseTracking(true);
}

void ControlLabel::SetAccessibleValue(const QString& value) {
    if (value == accessibleValue_) {
        return;
    }
    accessibleValue_ = value;
    QAccessibleValueChangeEvent event(this, value);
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
