// What every shell test needs: songs written into a temporary folder, the
// clocked wave-out device, the scripted presenter, and a shell whose settings
// and device are back at their start-up state before and after each test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted_presenter.h"
#include "platform/virtual_wave_out.h"

// A YM3 member of `frames` frames: three tones whose periods change every
// frame, no noise and no envelope, so that every frame sounds different and
// the sound does not depend on the noise generator's history.
std::vector<uint8_t> songMember(int frames);

// Writes songMember(frames) packed as an LHA "-lh5-" archive.
void writeSong(const std::filesystem::path& file, int frames);
void writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::filesystem::path& file);

// What the export should write for that song: the header and the samples of
// a fresh emulator at 8 bits, all voices on, default settings.
std::vector<uint8_t> referenceWav(int frames);

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program with the queued script; returns WinMain's result.
    int runProgram();
    // A song of `frames` frames at the given place in the temporary folder.
    std::string song(const std::string& relativePath, int frames = 400);
    // The main window's state as the presenter shows it.
    std::string title() const { return presenter.title(); }
    bool stopEnabled() const { return presenter.menuEnabled(111); }

    TempFolder folder;
    VirtualWaveOut device{VirtualCapabilities::Both};
    platform::ScriptedPresenter presenter;
};
