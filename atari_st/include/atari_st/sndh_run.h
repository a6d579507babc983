// An SNDH song played on the emulated Atari ST: the program loaded at an
// even address, init called in supervisor mode with the subtune in D0.W,
// play called at the song's tick, and the chip writes fed to the hi-fi
// engine at the chip step of their CPU cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "atari_st/st_machine.h"
#include "hifi/hifi_engine.h"
#include "sndh/sndh_song.h"

namespace atari_st {

inline constexpr uint32_t kSndhLoadAddress = 0x10000;
// Init may take this many cycles of machine time (4 s) before the song is
// given up: a replay that loops for ever cannot hang the player.
inline constexpr uint64_t kSndhInitBudget = 4ull * kCpuHz;
// The exit routine may take this many (1 s): an exit that loops for ever
// cannot hang the player that leaves the song.
inline constexpr uint64_t kSndhExitBudget = kCpuHz;
// The sound chip runs on the CPU's clock divided by 4; one chip step (clock
// / 8) is 32 CPU cycles. The engine's clock is that figure rounded to Hz.
inline constexpr uint32_t kSndhChipClock = (kCpuHz + 2) / 4;
inline constexpr uint32_t kCyclesPerChipStep = 32;

enum class SndhRunError : uint8_t {
    Ok,
    BadSubtune,    // outside 1..the song's subtunes
    TooLarge,      // the program does not fit in RAM above the load address
    InitTooLong,   // init did not return within kSndhInitBudget
    InitStopped,   // init ended in an exception nobody handles
    EngineFailed,  // the hi-fi engine refused the configuration
};

struct SndhRun {
    Machine machine;
    std::unique_ptr<HifiEngine> engine;
    std::vector<ChipWrite> pending;  // taken from the machine, not yet due
    uint64_t origin = 0;             // the CPU cycle of chip step 0: where init returned
    uint32_t exitAddress = 0;        // the replay's exit routine
    bool exited = false;             // stopSndh has run it
    std::string message;             // what stopped the song, in words
};

// The engine's machine, layout and output rate come from `config`; its clock
// and frame rate are the ST's.
SndhRunError startSndh(std::unique_ptr<SndhRun>& run, const SndhSong& song, int subtune,
                       const HifiConfig& config);
const char* sndhRunErrorText(SndhRunError error);

enum class SndhExitResult : uint8_t {
    Ran,         // the exit routine returned
    TooLong,     // it did not return within kSndhExitBudget (left running)
    Stopped,     // the machine stopped, before or in it (see SndhRun::message)
    AlreadyRun,  // a song's exit runs once
};

// Leaves the song: the tick stops calling play and the replay's exit routine
// runs (supervisor mode, within kSndhExitBudget), as when a song ends or the
// player leaves it. Its chip writes (often silencing the chip) are heard in
// what is rendered after.
SndhExitResult stopSndh(SndhRun& run);

// The song's output, as the hi-fi engine gives it (see hifi_engine.h).
int32_t renderSndh(SndhRun& run, int16_t* out, int32_t count);
int32_t renderSndhFloat(SndhRun& run, float* out, int32_t count);

}  // namespace atari_st
