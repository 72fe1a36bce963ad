// SPDX-License-Identifier: GPL-3.0-or-later
// The modal result dialog shown at the end of every game.
#pragma once

#include "form.h"

class frmFinished : public Form, public LoadOnUse<frmFinished> {
    Q_OBJECT
public:
    frmFinished();

    QLabel* lblTitle;
    QPushButton* butHelp; // the OK button
    QLabel* lblFinished;
    PictureBox* picIcon;

protected:
    void Form_Load() override;

private:
    void butHelp_Click();
};
