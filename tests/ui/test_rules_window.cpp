// SPDX-License-Identifier: GPL-3.0-or-later
// The rules window: one instance, loaded afresh after every close, its keys, its pointer
// and its texts.
#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "program_test.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <vector>

using namespace ui_test;

namespace {

class RulesWindowTest : public ProgramTest {
protected:
    // Presses the main window's access key, so a test that has activated another window brings
    // main_ to the front first. The checks are EXPECT because gtest's ASSERT returns without a
    // value, which a function returning a reference cannot do. Waiting for the window to become
    // active lets callers send keys and check the focus at once.
    frmHelp& OpenRules() {
        AccessKey(main_, Qt::Key_R);
        EXPECT_TRUE(frmHelp::IsLoaded());
        frmHelp* help = frmHelp::Loaded();
        EXPECT_TRUE(QTest::qWaitForWindowActive(help, WindowPatience));
        return *help;
    }
};

TEST_F(RulesWindowTest, OpensBesideTheMainWindowWithItsTexts) {
    frmHelp& help = OpenRules();
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Tribolo Regle"));
    EXPECT_EQ(help.geometry(), QRect(485, 105, 436, 402));
    // The window type is a value spread over several bits that share some with other types, so it
    // is masked out and compared as a whole.
    EXPECT_EQ(help.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(help.lblTitle->text(), QStringLiteral("Tribolo Regle"));
    EXPECT_EQ(help.butOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(QApplication::focusWidget(), help.butOK);

    // The positions are written in twips and divided by 15 for the comparison: {240, 1080, 5895,
    // 255} becomes 393 by 17 pixels at (16, 72). A height of 495 gives 33 pixels, room for two
    // lines.
    struct Line {
        QRect twips;
        QString text;
    };
    const std::vector<Line> rules = {
        {{240, 1080, 5895, 255},
         QStringLiteral("Me gseet i jedem Momänt obe n underem Titel, wär jez am Zuug isch.")},
        {{240, 1440, 5895, 255}, QStringLiteral("Me hät i jedem Momänt d Uuswaal zwüsched:")},
        {{480, 1680, 5655, 255},
         QStringLiteral("1. Nöime n uufs Schpiilfäld klikke zum de nächscht Zuug mache,")},
        {{480, 1920, 5655, 495},
         QStringLiteral("2. Chnopf \"Automatische Zuug\" trukke n und s Program laa de bescht "
                        "nöchscht Zuug la sueche,")},
        {{480, 2400, 5655, 255},
         QStringLiteral("3. Chnopf \"Nöis Schpiil\" trukke und so s aagfangne Schpiil abbräche,")},
        {{480, 2640, 5655, 255},
         QStringLiteral("4. Chnopf \"Tschau\" trukke und us em Tribolo uusschtiige.")},
        {{240, 3000, 5895, 255}, QStringLiteral("Es gälted die normaale Tribolo Regle:")},
        {{480, 3240, 5655, 255}, QStringLiteral("1. Me cha nume n es läärs Fäld nöi bsezze,")},
        {{480, 3480, 5655, 495},
         QStringLiteral("2. Wäär e ganzi Zile oder e ganzi Schpalte oder e ganzi Diagonale bsezzt "
                        "hät, hät gunne,")},
        {{480, 3960, 5655, 255}, QStringLiteral("3. Wänn niemer mee cha günne, isch unentschide.")},
    };
    // Fatal on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(help.lblRule.size(), rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const QRect& t = rules[i].twips;
        EXPECT_EQ(help.lblRule[i]->text(), rules[i].text) << "lblRule" << i + 1;
        EXPECT_EQ(help.lblRule[i]->geometry(),
                  QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15))
            << "lblRule" << i + 1;
    }
    EXPECT_TRUE(help.lblAbout1->text().contains(QStringLiteral("Tribolo")));
    EXPECT_TRUE(help.lblAbout1->text().contains(QStringLiteral("1.00")));
    EXPECT_TRUE(help.lblRules->text().isEmpty());
    EXPECT_TRUE(help.lblAbout->text().isEmpty());
}

// Rules 4 and 9 wrap onto their two lines; every other line fits on one, as do the about
// lines, at the window's default font.
TEST_F(RulesWindowTest, EveryLineFitsItsLabel) {
    frmHelp& help = OpenRules();
    // QFontInfo reports the font really in use, not the one asked for. The widths measured below
    // depend on it, so a substituted font shows up here first.
    EXPECT_EQ(QFontInfo(help.lblRule[0]->font()).family(), QStringLiteral("Liberation Sans"));
    for (std::size_t i = 0; i < help.lblRule.size(); ++i) {
        QLabel* line = help.lblRule[i];
        const QFontMetrics metrics(line->font());
        // Indexes 3 and 8 are rules 4 and 9, as the list counts from 0.
        const bool twoLines = i == 3 || i == 8;
        // The height of 1000 is only generous room, so that the wrapped text is measured at its
        // full height and not limited by the label.
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, line->width(), 1000), Qt::TextWordWrap, line->text());
        // Checked both ways: the two long rules must be too wide for one line, and the others must
        // not be.
        EXPECT_EQ(metrics.horizontalAdvance(line->text()) > line->width(), twoLines)
            << "lblRule" << i + 1;
        EXPECT_LE(wrapped.height(), line->height()) << "lblRule" << i + 1;
        EXPECT_EQ(wrapped.height() >= 2 * metrics.height(), twoLines) << "lblRule" << i + 1;
    }
    for (QLabel* about : {help.lblAbout1, help.lblAbout2, help.lblAbout3}) {
        const QFontMetrics metrics(about->font());
        EXPECT_LE(metrics.horizontalAdvance(about->text()), about->width());
        EXPECT_LE(metrics.height(), about->height());
    }
    const QFontMetrics title(help.lblTitle->font());
    EXPECT_LE(title.horizontalAdvance(help.lblTitle->text()), help.lblTitle->width());
    EXPECT_LE(help.butOK->sizeHint().width(), help.butOK->width());
}

TEST_F(RulesWindowTest, OneInstanceBroughtToTheFrontAndLoadedAfreshAfterAClose) {
    frmHelp& first = OpenRules();
    // Its Load event sets the default pointer; a second press must not load it again.
    Platform::SetMousePointer(Platform::PointerCustom);
    // The rules window is now behind the main one, so the second press has something to bring to
    // the front.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_, WindowPatience));
    AccessKey(main_, Qt::Key_R);
    EXPECT_EQ(frmHelp::Loaded(), &first);
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerCustom);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first, WindowPatience));

    Key(&first, Qt::Key_Escape);
    EXPECT_TRUE(frmHelp::IsLoaded()) << "Escape must not close the rules window";
    // The marker tells a fresh window from a reused one. Comparing addresses would not do, since a
    // new window may be given the memory of the old one.
    first.lblRule[0]->setText(QStringLiteral("scribbled"));
    Key(&first, Qt::Key_Return);
    EXPECT_FALSE(frmHelp::IsLoaded());
    // The closed window is discarded before the next one opens, so first must not be used after
    // this.
    FlushUnloaded();

    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_, WindowPatience));
    frmHelp& second = OpenRules();
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault) << "loaded afresh";
    EXPECT_NE(second.lblRule[0]->text(), QStringLiteral("scribbled"));
}

TEST_F(RulesWindowTest, RegleRestoresItWhenMinimised) {
    frmHelp& help = OpenRules();
    help.setWindowState(Qt::WindowMinimized); // as a window manager leaves it
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_, WindowPatience));
    AccessKey(main_, Qt::Key_R);
    // It must be the same window, restored, and not a new one loaded in place of the minimised
    // one.
    EXPECT_EQ(frmHelp::Loaded(), &help);
    EXPECT_FALSE(help.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&help, WindowPatience));
}

TEST_F(RulesWindowTest, OkAndTheCloseCommandCloseIt) {
    // The click unloads the window, so the reference from OpenRules is used just for this one
    // expression. The same goes for the close command below.
    Click(OpenRules().butOK);
    EXPECT_FALSE(frmHelp::IsLoaded());
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_, WindowPatience));
    OpenRules().windowHandle()->close();
    EXPECT_FALSE(frmHelp::IsLoaded());
    EXPECT_TRUE(frmMain::IsLoaded());
}

TEST_F(RulesWindowTest, DefaultPointerOverItsFreeSurfaceButNotOverItsLabels) {
    frmHelp& help = OpenRules();
    const std::vector<QWidget*> labels = {help.lblTitle,  help.lblRule[0], help.lblRule[3],
                                          help.lblAbout1, help.lblRules,   help.lblAbout,
                                          help.picIcon};
    for (QWidget* label : labels) {
        // Set anew for each label, so that one failure does not carry over to the next. The custom
        // pointer stays only if the window sees no movement of its own.
        Platform::SetMousePointer(Platform::PointerCustom);
        // A corner of a frame that no line covers is still the frame's.
        MoveTo(&help, label->mapTo(&help, QPoint(2, 2)));
        EXPECT_EQ(Platform::MousePointer(), Platform::PointerCustom)
            << label->metaObject()->className();
    }
    // These points lie clear of the controls, the last one close to the bottom right corner of the
    // 436 by 402 window. Here the default pointer replaces even the hourglass, which movement over
    // the main window leaves alone.
    for (const QPoint& free : {QPoint(3, 50), QPoint(200, 300), QPoint(430, 398)}) {
        Platform::SetMousePointer(Platform::PointerHourglass);
        MoveTo(&help, free);
        EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault);
    }
}

TEST_F(RulesWindowTest, OpeningItRestoresTheDefaultPointer) {
    // Moving over a free cell brings up the custom pointer. The rules window is then opened by
    // key, so the change back cannot come from mouse movement.
    MoveTo(main_, CentreInWindow(main_->lblBoard[4]));
    ASSERT_EQ(Platform::MousePointer(), Platform::PointerCustom);
    OpenRules();
    EXPECT_EQ(Platform::MousePointer(), Platform::PointerDefault);
}

TEST_F(RulesWindowTest, AWholeGameIsPlayedBesideItAndTheResultDialogBlocksIt) {
    frmHelp& help = OpenRules();
    bool stayedOpen = false;
    const WhenModal modal([&] {
        Click(help.butOK);
        Key(&help, Qt::Key_Return);
        stayedOpen = frmHelp::IsLoaded();
        frmFinished::Loaded()->Unload();
    });
    for (int cell : {0, 3, 1, 4, 2}) {
        Click(main_->lblBoard[cell]);
    }
    EXPECT_TRUE(stayedOpen) << "the rules window takes no input while the result dialog shows";
    EXPECT_TRUE(frmHelp::IsLoaded());
    EXPECT_EQ(main_->lblState->text(), QStringLiteral("Schpiler X hät gunne!"));
}

TEST_F(RulesWindowTest, TheProgramEndsOnlyWithItsLastWindow) {
    frmHelp& help = OpenRules();
    // Closing the main window leaves the rules window loaded, so the program goes on. After this
    // main_ must not be used, and the last key goes to the rules window, whose default button
    // unloads it.
    main_->windowHandle()->close();
    EXPECT_FALSE(frmMain::IsLoaded());
    EXPECT_FALSE(Platform::ProgramEnded());
    EXPECT_TRUE(help.isVisible());
    Key(&help, Qt::Key_Return);
    EXPECT_TRUE(Platform::ProgramEnded());
    EXPECT_EQ(Platform::LoadedFormCount(), 0);
}

} // namespace
