// A song and an emulator of its own, as a freshly started program has them:
// the emulator's random sequence starts where the program's does.
#pragma once

#include <memory>

#include "common/song_types.h"
#include "emulator/chip_emulator.h"

struct LoadedSong {
    std::unique_ptr<ChipEmulator> chip = std::make_unique<ChipEmulator>();
    SongImage song;

    LoadedSong() = default;
    LoadedSong(const LoadedSong&) = delete;
    LoadedSong& operator=(const LoadedSong&) = delete;
    ~LoadedSong();
};
