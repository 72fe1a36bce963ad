// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the board, the status line and the commands of the game.
#pragma once

#include "form.h"
#include "keys.h"

#include <array>
#include <cstdint>

class frmMain : public Form, public LoadOnUse<frmMain> {
    Q_OBJECT
public:
    frmMain();

    PictureBox* picIcon;
    QLabel* lblTitle;
    StatusLine* lblState;
    std::array<ControlLabel*, 9> lblBoard;
    QPushButton* butAutoMove;
    QPushButton* butNewGame;
    QPushButton* butHelp;
    QPushButton* butExit;
    PictureBox* picMoveXOk;
    PictureBox* picMoveOOk;
    PictureBox* picMoveNot;

protected:
    void Form_Load() override;
    void Form_MouseMove() override;
    bool Form_QueryUnload() override;
    bool Form_KeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void butAutoMove_Click();
    void butNewGame_Click();
    void butHelp_Click();
    void butExit_Click();
    void lblBoard_Click(int index);
    void lblBoard_MouseMove(int index);

    void ShowBoard();
    void PlayAt(std::int16_t row, std::int16_t column);
    void SetInputEnabled(bool enabled);

    Platform::KeyRepeats keyRepeats_;
};
