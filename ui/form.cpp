#include "form.h"

#include "x11frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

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

Form::Form(const QString& caption, int left, int top, int width, int height)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(caption);
    setGeometry(Platform::Twips(left), Platform::Twips(top), Platform::Twips(width),
                Platform::Twips(height));
    setFixedSize(Platform::Twips(width), Platform::Twips(height));
    setMouseTracking(true);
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
    setWindowModality(Qt::ApplicationModal);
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

QLabel* Form::NewLabel(int left, int top, int width, int height, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setGeometry(Platform::Twips(left), Platform::Twips(top), Platform::Twips(width),
                       Platform::Twips(height));
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

QPushButton* Form::NewButton(int left, int top, int width, int height, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(Platform::Twips(left), Platform::Twips(top), Platform::Twips(width),
                        Platform::Twips(height));
    button->setAutoDefault(false);
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

PictureBox* Form::NewPictureBox(int left, int top, int width, int height) {
    auto* box = new PictureBox(this);
    box->setGeometry(Platform::Twips(left), Platform::Twips(top), Platform::Twips(width),
                     Platform::Twips(height));
    box->setAttribute(Qt::WA_NoMousePropagation);
    return box;
}

void Form::SetDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    button->setDefault(true);
}

void Form::SetCancelButton(QPushButton* button) { cancelButton_ = button; }

void Form::SetTabOrder(std::vector<QWidget*> order) {
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    tabOrder_ = std::move(order);
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (Form_KeyDown(event)) {
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused button takes Enter itself; otherwise the default button does.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused != nullptr ? focused : defaultButton_;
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
    Platform::SetX11FixedFrame(this);
    QWidget::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    for (QWidget* control : tabOrder_) {
        if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}
