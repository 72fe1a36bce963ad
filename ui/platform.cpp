#include "platform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleFactory>

namespace Platform {

namespace {

int pointerMode = PointerDefault;
QIcon pointerIcon;
int beeps = 0;
std::function<void()> beepHook;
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

QCursor CustomCursor() {
    const QPixmap image = pointerIcon.pixmap(QSize(32, 32), 1.0);
    if (image.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(image, image.width() / 2, image.height() / 2);
}

// Qt keeps a stack of override cursors; the pointer holds at most one entry of it.
void ShowPointer() {
    if (pointerMode == PointerDefault) {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        return;
    }
    const QCursor cursor =
        pointerMode == PointerHourglass ? QCursor(Qt::WaitCursor) : CustomCursor();
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

} // namespace

void Initialize() {
    // The windows name the classic dialog fonts; where they are missing, these have
    // close enough metrics for every text to fit its label.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Our windows stay out of the task bar, which hides them from Qt's own rule.
    QApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(AccessibleFor);
}

int MousePointer() { return pointerMode; }

void SetMousePointer(int mode) {
    pointerMode = mode;
    ShowPointer();
}

void SetMouseIcon(const QIcon& picture) {
    pointerIcon = picture;
    if (pointerMode == PointerCustom) {
        ShowPointer();
    }
}

QIcon MouseIcon() { return pointerIcon; }

void Beep() {
    ++beeps;
    if (beepHook) {
        beepHook();
    }
    QApplication::beep();
}

int BeepCount() { return beeps; }

void SetBeepHook(std::function<void()> hook) { beepHook = std::move(hook); }

void DoEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int LoadedFormCount() { return loadedForms; }

bool ProgramEnded() { return programEnded; }

} // namespace Platform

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
