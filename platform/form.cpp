// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "placement.h"
#include "userinput.h"
#include "wayland/waylandwindow.h"
#include "windowsystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace Platform {

namespace {

int loadedForms = 0;
bool programEnded = false;

// Form's load and unload are the only writers of the count.
void FormLoaded() {
    ++loadedForms;
    programEnded = false;
}

void FormUnloaded() {
    if (--loadedForms == 0) {
        programEnded = true;
        QCoreApplication::quit();
    }
}

} // namespace

int LoadedFormCount() { return loadedForms; }

bool ProgramEnded() { return programEnded; }

} // namespace Platform

namespace {

// The main window, to which a dialog belongs.
QWidget* MainForm() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::Window && qobject_cast<Form*>(window) != nullptr &&
            window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

Form::Form(Kind kind, const QString& caption, int left, int top, int width, int height)
    : QWidget(nullptr, (kind == Kind::Main ? Qt::Window : Qt::Tool) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      kind_(kind) {
    setWindowTitle(caption);
    const QRect requested(Platform::Twips(left), Platform::Twips(top), Platform::Twips(width),
                          Platform::Twips(height));
    setGeometry(Platform::OpeningGeometry(requested));
    Platform::KeepOnScreens(this, requested);
    setFixedSize(Platform::Twips(width), Platform::Twips(height));
    setMouseTracking(true);
}

// QWidget's destructor still clears the focus and reports it, after the Form is gone.
Form::~Form() {
    if (QWindow* handle = windowHandle()) {
        disconnect(handle, nullptr, this, nullptr);
    }
}

void Form::Load() {
    loaded_ = true;
    Platform::FormLoaded();
    Form_Load();
}

void Form::Unload() {
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    shownModally_ = false;
    hide();
    emit Unloaded();
    // Unloading usually runs inside one of this window's own handlers.
    deleteLater();
    Platform::FormUnloaded();
}

void Form::UnloadAll() {
    std::vector<Form*> forms;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<Form*>(window);
        if (form != nullptr && form->loaded_) {
            forms.push_back(form);
        }
    }
    const auto order = [](const Form* form) {
        return form->shownModally_ ? 0 : form->kind_ == Kind::Dependent ? 1 : 2;
    };
    std::stable_sort(forms.begin(), forms.end(),
                     [&](const Form* a, const Form* b) { return order(a) < order(b); });
    // Unloading discards a window only once control is back in the event loop.
    for (Form* form : forms) {
        form->Unload();
    }
}

void Form::Refresh() { repaint(); }

void Form::ShowModal() {
    // The window that was active gets the keyboard back afterwards, as from a dialog.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    QEventLoop loop;
    connect(this, &Form::Unloaded, &loop, &QEventLoop::quit);
    shownModally_ = true;
    std::unique_ptr<QObject> waylandModality;
    if (Platform::OnWayland()) {
        create();
        waylandModality = Platform::ShowWaylandModal(this, MainForm());
    } else {
        setWindowModality(Qt::ApplicationModal);
    }
    show();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (previous != nullptr && previous->isVisible()) {
        previous->activateWindow();
    }
}

void Form::ShowModeless() {
    // A window that the window manager has minimised comes back as it was.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    if (isVisible()) {
        raise();
    }
    show();
    activateWindow();
}

void Form::PlaceControl(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(Platform::Twips(left), Platform::Twips(top), Platform::Twips(width),
                         Platform::Twips(height));
    // Movement over a control is never movement over the window's own surface.
    control->setAttribute(Qt::WA_NoMousePropagation);
}

QLabel* Form::NewLabel(int left, int top, int width, int height, const QString& caption) {
    auto* label = new QLabel(caption, this);
    PlaceControl(label, left, top, width, height);
    return label;
}

QPushButton* Form::NewButton(int left, int top, int width, int height, const QString& caption) {
    auto* button = new CommandButton(caption, this);
    PlaceControl(button, left, top, width, height);
    return button;
}

PictureBox* Form::NewPictureBox(int left, int top, int width, int height) {
    auto* box = new PictureBox(this);
    PlaceControl(box, left, top, width, height);
    return box;
}

void Form::SetDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    ShowEnterButton();
}

void Form::SetCancelButton(QPushButton* button) { cancelButton_ = button; }

void Form::SetTabOrder(std::vector<QWidget*> order) {
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    for (QWidget* control : order) {
        control->installEventFilter(this);
    }
    tabOrder_ = std::move(order);
}

void Form::FocusMoved(QObject* object) {
    // Disabling the window takes the focus from its control, which keeps it all the same.
    if (object == nullptr || object == this) {
        return;
    }
    focusControl_ = qobject_cast<QWidget*>(object);
    ShowEnterButton();
}

QPushButton* Form::EnterButton() const {
    auto* focused = qobject_cast<QPushButton*>(focusControl_.data());
    return focused != nullptr ? focused : defaultButton_;
}

void Form::ShowEnterButton() {
    QPushButton* enter = EnterButton();
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setDefault(button == enter);
    }
}

void Form::EnableInput(QWidget* target, bool enabled) {
    const auto found = std::find(inputOff_.begin(), inputOff_.end(), target);
    if (enabled == (found == inputOff_.end())) {
        return;
    }
    if (enabled) {
        inputOff_.erase(found);
    } else {
        inputOff_.push_back(target);
    }
    // Input reaches a window first as an event of its native window, its controls as
    // events of their own; the program watches them only while something is switched off.
    if (inputOff_.empty()) {
        qApp->removeEventFilter(this);
    } else if (!enabled && inputOff_.size() == 1) {
        qApp->installEventFilter(this);
    }
}

bool Form::InputEnabled(const QWidget* target) const {
    return std::find(inputOff_.begin(), inputOff_.end(), target) == inputOff_.end();
}

bool Form::InputBlocked(QObject* receiver) const {
    if (receiver == windowHandle()) {
        return !InputEnabled(this);
    }
    if (!receiver->isWidgetType()) {
        return false;
    }
    auto* control = static_cast<QWidget*>(receiver);
    if (control->window() != this) {
        return false;
    }
    for (; control != nullptr; control = control->parentWidget()) {
        if (!InputEnabled(control)) {
            return true;
        }
    }
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (watched == focusControl_ && focusControl_->isEnabled() && focusWidget() == nullptr) {
            // Disabling the window took the focus from it; Qt would not give it back.
            focusControl_->setFocus(Qt::OtherFocusReason);
        }
        return false;
    default:
        // Dropped, every kind alike: unlike a modal window's, a switched-off window's keys
        // go nowhere, since the program is busy and will be back at once.
        return Platform::IsUserInput(event->type()) && InputBlocked(watched);
    }
}

// Qt asks this when the focused control is disabled, as well as for Tab and Shift+Tab.
// It would move the focus on to the next control in tab order, where Enter might end
// the program; the default button is where Enter belongs.
bool Form::focusNextPrevChild(bool next) {
    QWidget* focused = focusWidget();
    if (focused != nullptr && !focused->isEnabled() && defaultButton_ != nullptr &&
        defaultButton_ != focused && defaultButton_->isEnabled()) {
        defaultButton_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (Form_KeyDown(event)) {
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QPushButton* target = EnterButton();
        if (target != nullptr && target->isEnabled()) {
            target->click();
        }
        return;
    }
    case Qt::Key_Escape:
        if (cancelButton_ != nullptr && cancelButton_->isEnabled()) {
            cancelButton_->click();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Form::mouseMoveEvent(QMouseEvent*) { Form_MouseMove(); }

void Form::closeEvent(QCloseEvent* event) {
    // The window is hidden and discarded by Unload, not by Qt.
    event->ignore();
    if (loaded_ && Form_QueryUnload()) {
        Unload();
    }
}

void Form::showEvent(QShowEvent* event) {
    Platform::SetFixedFrame(this, kind_ == Kind::Dependent);
    QWidget::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    // Told also while the window is not active, when its controls get no focus events.
    connect(windowHandle(), &QWindow::focusObjectChanged, this, &Form::FocusMoved);
    if (Platform::OnWayland()) {
        Platform::KeepWaylandFixedSize(this);
    }
    for (QWidget* control : tabOrder_) {
        if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}
