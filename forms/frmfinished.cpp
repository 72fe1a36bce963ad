// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmfinished.h"

#include "appearance.h"
#include "beep.h"

frmFinished::frmFinished()
    : Form(Kind::Dependent, QStringLiteral("Fertig!"), 3255, 4890, 6525, 1665) {
    setWindowIcon(Appearance::ProgramPicture());
    setFont(Appearance::WindowFont());

    lblTitle = NewLabel(240, 120, 4575, 495, QStringLiteral("S Schpiil isch fertig"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(Appearance::TitleFont());

    butHelp = NewButton(4920, 120, 1575, 495, QStringLiteral("&OK"));
    connect(butHelp, &QPushButton::clicked, this, &frmFinished::butHelp_Click);

    lblFinished = NewLabel(120, 960, 5535, 495, QString());
    lblFinished->setAlignment(Qt::AlignCenter);
    lblFinished->setFont(Appearance::TitleFont());

    picIcon = NewPictureBox(5880, 960, 495, 495);
    Appearance::ShowProgramPicture(picIcon);

    SetDefaultButton(butHelp);
    SetTabOrder({butHelp, picIcon});
}

void frmFinished::Form_Load() {
    Platform::Beep();
    Platform::Beep();
    Platform::Beep();
}

void frmFinished::butHelp_Click() { Unload(); }
