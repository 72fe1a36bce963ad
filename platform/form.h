// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of the program: a fixed dialog frame, the main window in the task bar and
// the others out of it, geometry in twips, Enter for the default button and Escape for
// the cancel button, a focus that outlives disabling, input switched off without the
// disabled look, a Load event on first use, an unload that discards the window, and the
// end of the program with its last window.
#pragma once

#include "controls.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <vector>

namespace Platform {

// Positions and sizes of the windows are given in twips: 1440 an inch, 15 to the
// logical pixel at 96 dpi.
constexpr int Twips(int twips) { return twips / 15; }

// Windows loaded now; the program ends when this drops to zero.
int LoadedFormCount();
bool ProgramEnded();

} // namespace Platform

// A window of the program: fixed dialog frame, in the task bar or out of it by its kind,
// geometry in twips, Enter for its default button and Escape for its cancel button, a
// Load event on first use and an unload that discards it. Each concrete window is reached
// through LoadOnUse<T>::Use().
//
// Its focus: the control that had it keeps it while the window is disabled and has it
// again when the window and the control are enabled; a focused control that is disabled
// in an enabled window hands it to the default button. Enter clicks the focused command
// button, or the default button when no command button has the focus, and that button is
// the one drawn with the default frame.
class Form : public QWidget {
    Q_OBJECT
public:
    // The main window is the program's own window, in the task bar and the window switcher,
    // where a user finds it again once another window covers it. The others belong to it
    // and stay out of both.
    enum class Kind { Main, Dependent };

    // Shows the window and returns once it has been unloaded; meanwhile no other window
    // of the program takes input.
    void ShowModal();
    // Shown by ShowModal and not yet unloaded, also where Qt's modality is not used.
    bool ShownModally() const { return shownModally_; }
    // Shows the window, or brings it to the front when it is showing already.
    void ShowModeless();
    // Closes the window and discards it; the next use loads it afresh.
    void Unload();
    // Unloads every window that is loaded, as at the end of the session: a modal one first,
    // as its own OK button would, the main window last. No window can refuse.
    static void UnloadAll();
    // Paints the window with its controls now and hands the picture to the window system,
    // instead of when the program next waits for events.
    void Refresh();

    // The enabled state of the window or of one of its controls as far as input goes: a
    // window switched off takes no input, its close command included, and passes none to
    // its controls; a control switched off takes none. Such input is dropped. Unlike
    // QWidget's enabled state it is not drawn, moves no focus and is not told to a screen
    // reader, for a state that lasts only milliseconds.
    void EnableInput(QWidget* target, bool enabled);
    bool InputEnabled(const QWidget* target) const;

signals:
    void Unloaded();

protected:
    // caption, and the client area's screen position and size in twips
    Form(Kind kind, const QString& caption, int left, int top, int width, int height);
    ~Form() override;

    virtual void Form_Load() {}
    // Movement over the window's own surface, never over one of its controls.
    virtual void Form_MouseMove() {}
    // May refuse the unload that the title bar's close command asks for.
    virtual bool Form_QueryUnload() { return true; }
    // A key that reached the window itself; true when handled.
    virtual bool Form_KeyDown(QKeyEvent*) { return false; }

    // Puts a control of this window at its place in twips.
    void PlaceControl(QWidget* control, int left, int top, int width, int height);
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
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class T> friend class LoadOnUse;
    void Load();
    void FocusMoved(QObject* object);
    // The button that Enter clicks now, the one drawn as default.
    QPushButton* EnterButton() const;
    void ShowEnterButton();
    // Input for this object goes to a window or control switched off.
    bool InputBlocked(QObject* receiver) const;

    const Kind kind_;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::vector<QWidget*> tabOrder_;
    std::vector<const QWidget*> inputOff_;
    // The control that has the window's focus, or has it again once it is enabled.
    QPointer<QWidget> focusControl_;
    bool loaded_ = false;
    bool shownOnce_ = false;
    bool shownModally_ = false;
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
