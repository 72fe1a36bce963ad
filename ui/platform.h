// The few platform services the windows rely on that Qt does not offer as such:
// windows that load on first use and unload for good, the end of the program with its
// last window, the screen-wide mouse pointer with its modes, the beep, and the
// processing of pending events.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace Platform {

// Modes of the screen-wide mouse pointer.
inline constexpr int PointerDefault = 0;
inline constexpr int PointerHourglass = 11;
inline constexpr int PointerCustom = 99;

// Fonts, style and quitting rule of the program; called once after QApplication exists.
void Initialize();

int MousePointer();
void SetMousePointer(int mode);
// The image mode 99 shows, taken from a picture box's icon; hot spot in its centre.
void SetMouseIcon(const QIcon& picture);
QIcon MouseIcon();

void Beep();
// Beeps sounded so far, and a hook called at each; for tests.
int BeepCount();
void SetBeepHook(std::function<void()> hook);

// Handles every queued window event before it returns.
void DoEvents();

// Windows loaded now; the program ends when this drops to zero.
int LoadedFormCount();
bool ProgramEnded();

// Positions and sizes of the windows are given in twips: 1440 an inch, 15 to the
// logical pixel at 96 dpi.
constexpr int Twips(int twips) { return twips / 15; }

} // namespace Platform

// A label that reports clicks and mouse movement, for control arrays such as the board's
// cells. A disabled label reports nothing.
class ControlLabel : public QLabel {
    Q_OBJECT
public:
    ControlLabel(QWidget* parent, int index);
    int Index() const { return index_; }

    // What a screen reader speaks as the label's value, beside its accessible name.
    void SetAccessibleValue(const QString& value);
    const QString& AccessibleValue() const { return accessibleValue_; }

signals:
    void Click(int index);
    void MouseMove(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int index_;
    bool pressed_ = false;
    QString accessibleValue_;
};

// A picture box: holds an icon that code can read; shows its large image unscaled at
// the top left corner on its background colour.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);
    void SetPicture(const QIcon& picture);
    const QIcon& Picture() const { return picture_; }
    void SetBackColor(const QColor& color);

private:
    QIcon picture_;
};

// A window of the program: fixed dialog frame, kept out of the task bar, geometry in
// twips, Enter for its default button and Escape for its cancel button, a Load event on
// first use and an unload that discards it. Each concrete window is reached through
// LoadOnUse<T>::Use().
class Form : public QWidget {
    Q_OBJECT
public:
    // Shows the window and returns once it has been unloaded; meanwhile no other window
    // of the program takes input.
    void ShowModal();
    // Shows the window, or brings it to the front when it is showing already.
    void ShowModeless();
    // Closes the window and discards it; the next use loads it afresh.
    void Unload();

signals:
    void Unloaded();

protected:
    // caption, and the client area's screen position and size in twips
    Form(const QString& caption, int left, int top, int width, int height);

    virtual void Form_Load() {}
    // Movement over the window's own surface, never over one of its controls.
    virtual void Form_MouseMove() {}
    // May refuse the unload that the title bar's close command asks for.
    virtual bool Form_QueryUnload() { return true; }
    // A key that reached the window itself; true when handled.
    virtual bool Form_KeyDown(QKeyEvent*) { return false; }

    QLabel* NewLabel(int left, int top, int width, int height, const QString& caption);
    QPushButton* NewButton(int left, int top, int width, int height, const QString& caption);
    PictureBox* NewPictureBox(int left, int top, int width, int height);
    void SetDefaultButton(QPushButton* button);
    void SetCancelButton(QPushButton* button);
    // The controls that take the focus, in tab order; the first enabled one gets the
    // focus when the window opens.
    void SetTabOrder(std::vector<QWidget*> order);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <class T> friend class LoadOnUse;
    void Load();

    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::vector<QWidget*> tabOrder_;
    bool loaded_ = false;
    bool shownOnce_ = false;
};

// The one instance of window T: created and loaded by its first use, forgotten when it
// unloads.
template <class T> class LoadOnUse {
public:
    static T& Use() {
        if (instance_ == nullptr) {
            instance_ = new T;
            QObject::connect(instance_, &Form::Unloaded, [] { instance_ = nullptr; });
            instance_->Load();
        }
        return *instance_;
    }
    static bool IsLoaded() { return instance_ != nullptr; }
    static T* Loaded() { return instance_; }

private:
    static inline T* instance_ = nullptr;
};
