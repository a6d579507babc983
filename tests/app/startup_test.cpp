// Start-up and the end of the program: the output width the device offers,
// the three start-up error boxes, the window as created, and closing the
// window or quitting while a song plays.
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/resource.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "platform/presenter.h"
#include "tests/app/shell_fixture.h"
#include "tests/audio/audio_state.h"

namespace {

// Runs the whole program under scripts and looks at it from two sides: steps queued with run see
// the state while the message loop is alive, and the checks after runWinMain see what is left
// behind. The selected device, the streamer and the window handle are global, so a test that runs
// the program several times must select a device and clear the state itself. A fresh presenter per
// run keeps the scripts and recorded boxes apart.
struct StartupCase {
    VirtualCapabilities capabilities;
    int bits;  // 0: the program ends after a box
    const char* text;
    const char* caption;
    UINT flags;
};

// A device offering both widths gets 16 bits. The failing rows differ in icon as well as text:
// 0x10 is the error icon, 0x30 the warning one.
const StartupCase kStartupCases[] = {
    {VirtualCapabilities::Both, 16, nullptr, nullptr, 0},
    {VirtualCapabilities::EightBitOnly, 8, nullptr, nullptr, 0},
    {VirtualCapabilities::Neither, 0, "WaveOut Device does not support playback.", "QUIBREL ERROR.", 0x10},
    {VirtualCapabilities::QueryFails, 0, "WaveOut Device already in use.", "QUIBREL ERROR.", 0x10},
    {VirtualCapabilities::OpenFails, 0, "WaveOut Device Open Failed.", "QUIBREL-Error", 0x30},
};

TEST_F(ShellTest, StartupPicksTheWidthOrEndsWithTheDeviceBox) {
    for (const StartupCase& c : kStartupCases) {
        SCOPED_TRACE(c.text ? c.text : "device usable");
        VirtualWaveOut offered(c.capabilities);
        selectWaveOutDevice(&offered);
        platform::ScriptedPresenter script;
        // Only the queued step sets these, so they must live until runWinMain returns.
        int bitsInLoop = 0, chipWidth = 0, deviceBytes = 0;
        script.run([&] {
            bitsInLoop = outputBits;
            chipWidth = theChip().outputWidth;
            // The width is asked for only while the device is open; otherwise 0 stands for no
            // device and fails the comparison below.
            deviceBytes = offered.isOpen() ? offered.bytesPerSample() : 0;
        });
        script.clickMenu(CmdQuit);
        int result = platform::runWinMain(script);

        if (c.bits != 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(bitsInLoop, c.bits);
            EXPECT_EQ(chipWidth, c.bits);
            // Bits to bytes: 16 gives 2 and 8 gives 1.
            EXPECT_EQ(deviceBytes, c.bits / 8);
            EXPECT_TRUE(script.messageBoxes().empty());
        } else {
            // The message loop never ran: both steps are still waiting.
            EXPECT_NE(result, 0);
            EXPECT_EQ(script.pendingSteps(), 2u);
            ASSERT_EQ(script.messageBoxes().size(), 1u);
            const platform::MessageBoxRequest& box = script.messageBoxes()[0];
            EXPECT_EQ(box.owner, nullptr);
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.caption, c.caption);
            EXPECT_EQ(box.flags, c.flags);
            EXPECT_FALSE(theStreamer().deviceOpen);
        }
        // Clears the global state while the round's device still exists; offered is destroyed at
        // the end of the round.
        resetAudioState();
    }
    // The last offered device is gone by now. TearDown resets the audio state before it deselects,
    // so a living device has to be selected again.
    selectWaveOutDevice(&device);
}

TEST_F(ShellTest, MainWindowAsCreated) {
    // The view is taken inside the loop because the window exists only while the program runs.
    presenter.run([&] {
        HWND window = presenter.mainWindow();
        platform::WindowView view = platform::windowView(window);
        EXPECT_EQ(window, mainWindow);
        EXPECT_EQ(view.className, "Quibrel");
        EXPECT_EQ(view.title, "ATARI Quibrel");
        EXPECT_EQ(view.style, static_cast<DWORD>(WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX));
        EXPECT_EQ(view.width, 256);
        EXPECT_EQ(view.height, 48);
        EXPECT_EQ(view.owner, nullptr);
        EXPECT_TRUE(view.visible);
        EXPECT_TRUE(view.acceptsFiles);
        EXPECT_NE(view.menu, nullptr);
        EXPECT_EQ(menuHandle, view.menu);
        EXPECT_FALSE(stopEnabled());
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_FALSE(presenter.scriptExhausted());
}

// Closing through the caption destroys the window, whose destruction closes
// the device; Quit closes the device itself and then destroys the window.
TEST_F(ShellTest, ClosingOrQuittingWhilePlayingClosesTheDeviceAndEnds) {
    std::string path = song("CHIP.YM");
    for (bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "Quit" : "close");
        selectWaveOutDevice(&device);
        platform::ScriptedPresenter script;
        script.dropFiles({path});
        script.run([&] {
            EXPECT_TRUE(theStreamer().streaming);
            // At 441 samples a frame the default 400 frames make 176400 samples, so 20000 leaves
            // the song still playing when the end comes.
            device.advance(20000);
        });
        if (byQuit) {
            script.clickMenu(CmdQuit);
        } else {
            script.closeWindow();
        }
        EXPECT_EQ(platform::runWinMain(script), 0);
        EXPECT_FALSE(script.scriptExhausted());
        EXPECT_TRUE(script.refusedActions().empty());
        // Both rounds share this device, so the second also shows that it can be opened again
        // after the first.
        EXPECT_FALSE(device.isOpen());
        EXPECT_FALSE(theStreamer().deviceOpen);
        EXPECT_FALSE(theStreamer().streaming);
        EXPECT_FALSE(platform::isWindow(mainWindow));
    }
}

}  // namespace
