// The main window: the board, the status line and the commands of the game.
#pragma once

#include "platform.h"

#include <array>
#include <cstdint>

class frmMain : public Form, public LoadOnUse<frmMain> {
    Q_OBJECT
  public:
    frmMain();

    PictureBox* picIcon;
    QLabel* lblTitle;
    QLabel* lblState;
    // Indexed by row * 3 + column, so lblBoard[5] is row 1, column 2.
    std::array<ControlLabel*, 9> lblBoard;
    QPushButton* butAutoMove;
    QPushButton* butNewGame;
    QPushButton* butHelp;
    QPushButton* butExit;
    // Hidden by the constructor; these three only store pointer images for lblBoard_MouseMove.
    PictureBox* picMoveXOk;
    PictureBox* picMoveOOk;
    PictureBox* picMoveNot;

  protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void butNewGame_Click();
    void butExit_Click();
    void lblBoard_Click(int index);

    void ShowBoard();
    void PlayAt(std::int16_t row, std::int16_t column);
};
