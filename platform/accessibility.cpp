// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "controls.h"
#include "form.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace {

// A window reads as a frame with its caption, or as an alert while it is shown modally:
// a screen reader announces an alert when it opens with every text on it, where it reads
// only the longer texts of a dialog. The alert's text is the texts on it in reading order,
// which readers read in place of the labels that they would pick themselves: Orca 48 picks
// only labels of three words or more, and would leave out a result such as "Unentschide!".
class FormAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FormAccessible(Form* form) : QAccessibleWidget(form, QAccessible::Window) {}
    QAccessible::Role role() const override {
        return Modal() ? QAccessible::AlertMessage : QAccessible::Window;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface && Modal()
                   ? static_cast<QAccessibleTextInterface*>(this)
                   : QAccessibleWidget::interface_cast(type);
    }
    using QAccessibleWidget::text;

    // The text reads; it has no selection, caret or place of its own on the screen.
    QString text(int startOffset, int endOffset) const override {
        const QString texts = Texts();
        const int end = endOffset < 0 ? texts.size() : std::min<int>(endOffset, texts.size());
        const int start = std::clamp(startOffset, 0, end);
        return texts.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Texts().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    bool Modal() const { return static_cast<const Form*>(widget())->ShownModally(); }
    QString Texts() const {
        QList<QLabel*> labels;
        for (QLabel* label : widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<PictureBox*>(label) == nullptr && label->isVisibleTo(widget()) &&
                !label->text().isEmpty()) {
                labels.append(label);
            }
        }
        std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList texts;
        for (QLabel* label : labels) {
            texts.append(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name));
        }
        return texts.join(QLatin1Char(' '));
    }
};

// The status line reads as the window's status bar with its text, which a screen reader
// reads out on its status-bar command; its notification, once there is one, is its child.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? Line()->text() : QAccessibleWidget::text(kind);
    }
    int childCount() const override { return Line()->Notification() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        StatusNotification* notification = Line()->Notification();
        return index == 0 && notification != nullptr
                   ? QAccessible::queryAccessibleInterface(notification)
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == Line()->Notification() ? 0 : -1;
    }

private:
    StatusLine* Line() const { return static_cast<StatusLine*>(widget()); }
};

// The notification of a status line: its last message as its name. It takes no room on
// the screen, so it is invisible.
class NotificationAccessible : public QAccessibleObject {
public:
    explicit NotificationAccessible(StatusNotification* notification)
        : QAccessibleObject(notification) {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<StatusNotification*>(object())->message
                                         : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
};

// A control label reads its name and then its value, such as "Fäld 5, i de Mitti: X";
// ControlLabel reports a change of the value as a change of the name.
class ControlLabelAccessible : public QAccessibleWidget {
public:
    explicit ControlLabelAccessible(ControlLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        const QString text = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name
                   ? static_cast<const ControlLabel*>(widget())->SpokenName(text)
                   : text;
    }
};

// Qt asks for each class from the object's own up to QObject, so "Form" covers every
// window.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("StatusNotification")) {
        return new NotificationAccessible(static_cast<StatusNotification*>(object));
    }
    if (!object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("StatusLine")) {
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    }
    if (className == QLatin1String("ControlLabel")) {
        return new ControlLabelAccessible(static_cast<ControlLabel*>(object));
    }
    if (className == QLatin1String("Form")) {
        return new FormAccessible(static_cast<Form*>(object));
    }
    return nullptr;
}

} // namespace

void Platform::InstallAccessibility() { QAccessible::installFactory(AccessibleFor); }
