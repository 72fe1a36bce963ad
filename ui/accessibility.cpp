#include "accessibility.h"

#include "controls.h"
#include "form.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A window reads as a frame with its caption, or as a dialog while it is shown modally,
// so that a screen reader announces the result dialog when it opens.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form) : QAccessibleWidget(form, QAccessible::Window) {}
    QAccessible::Role role() const override {
        return widget()->isModal() ? QAccessible::Dialog : QAccessible::Window;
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
        const QString& value = static_cast<const ControlLabel*>(widget())->AccessibleValue();
        if (kind != QAccessible::Name || value.isEmpty()) {
            return text;
        }
        return text.isEmpty() ? value : text + QStringLiteral(": ") + value;
    }
};

// Qt asks for each class from the object's own up to QObject, so "Form" covers every
// window.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (!object->isWidgetType()) {
        return nullptr;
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
