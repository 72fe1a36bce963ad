// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmhelp.h"

#include "appearance.h"
#include "pointer.h"
#include "version.h"

namespace {

struct RuleLine {
    int left, top, width, height;
    const char* text;
};

// Items of a list are indented under the line that introduces them.
constexpr std::array<RuleLine, 10> RuleLines{{
    {240, 1080, 5895, 255, "Me gseet i jedem Momänt obe n underem Titel, wär jez am Zuug isch."},
    {240, 1440, 5895, 255, "Me hät i jedem Momänt d Uuswaal zwüsched:"},
    {480, 1680, 5655, 255, "1. Nöime n uufs Schpiilfäld klikke zum de nächscht Zuug mache,"},
    {480, 1920, 5655, 495,
     "2. Chnopf \"Automatische Zuug\" trukke n und s Program laa de bescht nöchscht Zuug la "
     "sueche,"},
    {480, 2400, 5655, 255,
     "3. Chnopf \"Nöis Schpiil\" trukke und so s aagfangne Schpiil abbräche,"},
    {480, 2640, 5655, 255, "4. Chnopf \"Tschau\" trukke und us em Tribolo uusschtiige."},
    {240, 3000, 5895, 255, "Es gälted die normaale Tribolo Regle:"},
    {480, 3240, 5655, 255, "1. Me cha nume n es läärs Fäld nöi bsezze,"},
    {480, 3480, 5655, 495,
     "2. Wäär e ganzi Zile oder e ganzi Schpalte oder e ganzi Diagonale bsezzt hät, hät "
     "gunne,"},
    {480, 3960, 5655, 255, "3. Wänn niemer mee cha günne, isch unentschide."},
}};

} // namespace

frmHelp::frmHelp()
    : Form(Kind::Dependent, QStringLiteral("Tribolo Regle"), 7275, 1575, 6540, 6030) {
    setWindowIcon(Appearance::ProgramPicture());
    setFont(Appearance::WindowFont());

    lblTitle = NewLabel(720, 120, 3975, 495, QStringLiteral("Tribolo Regle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(Appearance::TitleFont());

    butOK = NewButton(4920, 120, 1575, 495, QStringLiteral("&OK"));
    connect(butOK, &QPushButton::clicked, this, &frmHelp::butOK_Click);

    // The frames come first, so that the lines inside lie in front of them.
    lblRules = NewLabel(120, 960, 6255, 3375, QString());
    lblRules->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblAbout = NewLabel(120, 4680, 6255, 1215, QString());
    lblAbout->setFrameStyle(QFrame::Box | QFrame::Plain);

    for (std::size_t i = 0; i < RuleLines.size(); ++i) {
        const RuleLine& line = RuleLines[i];
        lblRule[i] =
            NewLabel(line.left, line.top, line.width, line.height, QString::fromUtf8(line.text));
        lblRule[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblRule[i]->setWordWrap(true);
    }

    lblAbout1 = NewLabel(240, 4800, 6015, 255, QStringLiteral("Tribolo, Version " TRIBOLO_VERSION));
    lblAbout2 = NewLabel(240, 5160, 6015, 375,
                         QStringLiteral("Chrüzli und Ringli für zwee Schpiler; de Computer "
                                        "verlüürt nie."));
    lblAbout3 = NewLabel(240, 5520, 6015, 255, QStringLiteral("Gmacht vom Tribolo-Projekt."));
    for (QLabel* about : {lblAbout1, lblAbout2, lblAbout3}) {
        about->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    picIcon = NewPictureBox(120, 120, 495, 495);
    Appearance::ShowProgramPicture(picIcon);

    SetDefaultButton(butOK);
    SetTabOrder({butOK, picIcon});
}

void frmHelp::Form_Load() { Platform::SetMousePointer(Platform::PointerDefault); }

void frmHelp::Form_MouseMove() { Platform::SetMousePointer(Platform::PointerDefault); }

void frmHelp::butOK_Click() { Unload(); }
