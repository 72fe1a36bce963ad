// SPDX-License-Identifier: GPL-3.0-or-later
// The modeless rules window: how the game is operated, its rules, and about lines.
#pragma once

#include "form.h"

#include <array>

class frmHelp : public Form, public LoadOnUse<frmHelp> {
    Q_OBJECT
public:
    frmHelp();

    QLabel* lblTitle;
    QPushButton* butOK;
    QLabel* lblRules;                // frame behind the rules lines
    std::array<QLabel*, 10> lblRule; // the rules lines, lblRule[0] at the top
    QLabel* lblAbout;                // frame behind the about lines
    QLabel* lblAbout1;
    QLabel* lblAbout2;
    QLabel* lblAbout3;
    PictureBox* picIcon;

protected:
    void Form_Load() override;
    void Form_MouseMove() override;

private:
    void butOK_Click();
};
