// The About box and the emulation parameters dialog: what each control
// changes, the recorded choices shown on reopening, and which keys and
// actions close them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/resource.h"
#include "audio/live_settings.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "platform/presenter.h"
#include "tests/app/shell_fixture.h"

namespace {

struct ControlEffect {
    int control;
    int waveform;
    int drumWidth;
    int volumeCurve;
};

// Clicked in this order, each one a change from the one before.
const ControlEffect kControlEffects[] = {
    {CtrlScie, Scie, 8, Logarithm},
    {CtrlSinus, Sinus, 8, Logarithm},
    {CtrlTriangular, Triangular, 8, Logarithm},
    {CtrlSquare, Square, 8, Logarithm},
    {CtrlDrum4, Square, 4, Logarithm},
    {CtrlDrum8, Square, 8, Logarithm},
    {CtrlLinear, Square, 8, Linear},
    {CtrlLogarithm2, Square, 8, Logarithm2},
    {CtrlLogarithm, Square, 8, Logarithm},
};

TEST_F(ShellTest, EachEmulationControlAppliesItsChoice) {
    presenter.clickMenu(CmdEmulation);
    for (const ControlEffect& effect : kControlEffects) {
        presenter.clickControl(effect.control);
        presenter.run([&] {
            SCOPED_TRACE(effect.control);
            EXPECT_EQ(dialogSettings.waveform, effect.waveform);
            EXPECT_EQ(dialogSettings.drumWidth, effect.drumWidth);
            EXPECT_EQ(dialogSettings.volumeCurve, effect.volumeCurve);
            EXPECT_EQ(theChip().waveformIndex, effect.waveform);
            EXPECT_EQ(theChip().drumWidth, effect.drumWidth);
        });
    }
    const int voiceControls[3] = {CtrlVoiceA, CtrlVoiceB, CtrlVoiceC};
    for (int voice = 0; voice < 3; ++voice) {
        presenter.clickControl(voiceControls[voice]);
        presenter.run([&, voice] {
            for (int v = 0; v < 3; ++v) {
                int on = v <= voice ? 0 : 1;
                EXPECT_EQ(dialogSettings.voiceEnabled[v], on) << "after voice " << voice;
                EXPECT_EQ(theChip().registers.voices[v].enabled, on);
            }
        });
    }
    presenter.pressEnter();
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(presenter.refusedActions().empty());
    EXPECT_EQ(presenter.dialogsOpened(), std::vector<std::string>{"DIALOG_2"});
}

// The marks of every radio button and check box, in control order.
std::vector<UINT> marks(const platform::ScriptedPresenter& presenter) {
    std::vector<UINT> checks;
    for (int control : {101, 102, 103, 104, 105, 106, 107, 108, 109, 113, 114, 115}) {
        checks.push_back(presenter.controlCheck(control));
    }
    return checks;
}

TEST_F(ShellTest, TheEmulationDialogReopensWithTheRecordedChoices) {
    const UINT X = BST_CHECKED, o = BST_UNCHECKED;
    std::vector<UINT> atFirstOpening, atReopening;
    presenter.clickMenu(CmdEmulation);
    presenter.run([&] { atFirstOpening = marks(presenter); });
    presenter.clickControl(CtrlSinus);
    presenter.clickControl(CtrlLinear);
    presenter.clickControl(CtrlDrum4);
    presenter.clickControl(CtrlVoiceC);
    presenter.closeDialog();
    presenter.clickMenu(CmdEmulation);
    presenter.run([&] { atReopening = marks(presenter); });
    presenter.pressEnter();
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    EXPECT_EQ(atFirstOpening, (std::vector<UINT>{X, o, o, o, X, o, X, o, o, X, X, X}));
    EXPECT_EQ(atReopening, (std::vector<UINT>{o, o, X, o, o, X, o, X, o, X, X, o}));
}

// A change during playback is heard at once: the stream restarts while the
// dialog stays open; choosing the selected button again does nothing.
TEST_F(ShellTest, AChangeDuringPlaybackRestartsTheStream) {
    presenter.dropFiles({song("CHIP.YM")});
    presenter.clickMenu(CmdEmulation);
    presenter.clickControl(CtrlSquare);
    presenter.run([&] { EXPECT_EQ(title(), "Playing:CHIP"); });
    presenter.clickControl(CtrlTriangular);
    presenter.run([&] {
        EXPECT_EQ(platform::activeModalKind(), platform::ModalKind::Dialog);
        EXPECT_TRUE(theStreamer().streaming);
        EXPECT_EQ(title(), "ATARI-Quibrel");
        EXPECT_TRUE(stopEnabled());
        EXPECT_EQ(theChip().waveformIndex, Triangular);
    });
    presenter.pressEnter();
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
}

// Enter sends the default control 1 and closes; Escape sends 2 and leaves the
// dialog open; closing the dialog ends it too.
TEST_F(ShellTest, EnterAndCloseEndBothDialogsEscapeDoesNot) {
    std::vector<platform::ModalKind> afterEscape;
    for (UINT command : {CmdEmulation, CmdAbout}) {
        for (bool byEnter : {true, false}) {
            presenter.clickMenu(command);
            presenter.pressEscape();
            presenter.run([&] {
                afterEscape.push_back(platform::activeModalKind());
                EXPECT_EQ(platform::windowView(platform::activeDialog()).owner, mainWindow);
            });
            if (byEnter) {
                presenter.pressEnter();
            } else {
                presenter.closeDialog();
            }
            presenter.run([&] { EXPECT_EQ(platform::activeModalKind(), platform::ModalKind::None); });
        }
    }
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(presenter.refusedActions().empty());
    EXPECT_EQ(afterEscape, std::vector<platform::ModalKind>(4, platform::ModalKind::Dialog));
    EXPECT_EQ(presenter.dialogsOpened(),
              (std::vector<std::string>{"DIALOG_2", "DIALOG_2", "DIALOG_1", "DIALOG_1"}));
    // Nothing in the About box or an unchanged emulation dialog touches the settings.
    EXPECT_EQ(dialogSettings.waveform, Square);
    EXPECT_EQ(dialogSettings.drumWidth, 8);
}

}  // namespace
