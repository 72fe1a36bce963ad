#include "form.h"

#include "placement.h"
#include "x11frame.h"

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

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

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

// A modal window on Wayland. A compositor hands the keyboard to any window clicked, and
// one that Qt blocks for a modal window drops every key, where no protocol lets the
// program give the keyboard back: so the other windows are not blocked by Qt but take no
// input here, and their keys go to the modal window.
class WaylandModality : public QObject {
public:
    explicit WaylandModality(QWidget* modal) : modal_(modal) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (modal_ == nullptr) {
            return false;
        }
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            return window != modal_->windowHandle() && Withhold(event);
        }
        // Access keys of the other windows.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Shortcut && widget != nullptr && widget->window() != modal_) {
            return true;
        }
        return false;
    }

private:
    bool Withhold(QEvent* event) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (QWindow* modal = modal_->windowHandle()) {
                QCoreApplication::sendEvent(modal, event);
            }
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

    QPointer<QWidget> modal_;
};

} // namespace

Form::Form(Kind kind, const QString& caption, int left, int top, int width, int height)
    : QWidget(nullptr, (kind == Kind::Main ? Qt::Window : Qt::Tool) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      kind_(kind) {
    setWindowTitle(caption);
    setGeometry(Platform::OpeningGeometry(QRect(Platform::Twips(left), Platform::Twips(top),
                                                Platform::Twips(width), Platform::Twips(height))));
    fixedSize_ = QSize(Platform::Twips(width), Platform::Twips(height));
    setFixedSize(fixedSize_);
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

void Form::Refresh() { repaint(); }

void Form::ShowModal() {
    // The window that was active gets the keyboard back afterwards, as from a dialog.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    QEventLoop loop;
    connect(this, &Form::Unloaded, &loop, &QEventLoop::quit);
    shownModally_ = true;
    std::unique_ptr<WaylandModality> waylandModality;
    if (OnWayland()) {
        // Kept above the main window by the compositor, which places nothing else.
        QWidget* main = MainForm();
        if (main != nullptr && main != this) {
            create();
            windowHandle()->setTransientParent(main->windowHandle());
        }
        waylandModality = std::make_unique<WaylandModality>(this);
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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return InputBlocked(watched);
    default:
        return false;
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
    Platform::SetX11FixedFrame(this, kind_ == Kind::Dependent);
    QWidget::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    // Told also while the window is not active, when its controls get no focus events.
    connect(windowHandle(), &QWindow::focusObjectChanged, this, &Form::FocusMoved);
    if (OnWayland()) {
        connect(windowHandle(), &QWindow::windowStateChanged, this, &Form::WindowStatesAsked);
    }
    for (QWidget* control : tabOrder_) {
        if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// Qt's own title bar on Wayland offers maximising, whatever the window's size limits. The
// compositor then insists on a window of the screen's size and disconnects a program that
// keeps its fixed size, at its next picture. Asked for, the fixed size is given up; the
// maximised state, once the compositor has applied it, is undone, and the fixed size comes
// back with the window's own size.
void Form::WindowStatesAsked(Qt::WindowState state) {
    if ((state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0 && !sizeFreed_) {
        sizeFreed_ = true;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && sizeFreed_ &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        // Told while Qt is still applying the compositor's state, which it would not change.
        QMetaObject::invokeMethod(
            this,
            [this] {
                setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            },
            Qt::QueuedConnection);
    }
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (sizeFreed_ && size() == fixedSize_ &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
        sizeFreed_ = false;
        setFixedSize(fixedSize_);
    }
}
