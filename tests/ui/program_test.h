// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture for tests of the whole program: it starts with the main window shown, as at
// program start, and ends with every window unloaded and the test seams reset.
#pragma once

#include "frmfinished.h"
#include "frmhelp.h"
#include "frmmain.h"
#include "modgame.h"
#include "ui_test.h"

#include <gtest/gtest.h>

namespace ui_test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetMousePointer(Platform::PointerDefault);
        main_ = &frmMain::Use();
        Show(main_);
    }
    void TearDown() override {
        for (Form* form :
             {static_cast<Form*>(frmFinished::Loaded()), static_cast<Form*>(frmHelp::Loaded()),
              static_cast<Form*>(frmMain::Loaded())}) {
            if (form != nullptr) {
                form->Unload();
            }
        }
        FlushUnloaded();
        Platform::SetMousePointer(Platform::PointerDefault);
        Platform::SetBeepHook(nullptr);
        modGame::SetRandomDrawOverride(nullptr);
    }

    frmMain* main_ = nullptr;
};

} // namespace ui_test
