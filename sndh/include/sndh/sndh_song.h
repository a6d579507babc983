// An SNDH song as read from its file: the Atari ST replay program (unpacked
// where the file was packed with Pack-Ice) and what its tag header says:
// texts, subtunes with their names and lengths, the tick that calls the
// play routine, and where the three entry points lie. Nothing here runs
// the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What calls the play routine: the vertical blank or one of the MFP's timers.
enum class SndhTimer : uint8_t { VerticalBlank, TimerA, TimerB, TimerC, TimerD };

struct SndhTick {
    SndhTimer timer = SndhTimer::VerticalBlank;
    uint32_t hz = 50;  // a file without a tick tag plays at 50 Hz
};

struct SndhSubtune {
    std::string name;      // "" where the file names none
    uint32_t seconds = 0;  // from TIME; 0 unknown or endless
    uint32_t ticks = 0;    // from FRMS; 0 unknown or endless
};

struct SndhSong {
    std::vector<uint8_t> program;  // the whole file unpacked, header included
    bool icePacked = false;        // the file was packed with Pack-Ice
    std::string title;
    std::string composer;
    std::string ripper;
    std::string converter;
    std::string year;
    std::vector<SndhSubtune> subtunes;  // at least one
    int defaultSubtune = 1;             // 1-based
    SndhTick tick;
    // Offsets in program of the init, exit and play routines: where the
    // header's first three branches lead (a slot that holds no branch is
    // itself the routine, as an exit that is only RTS).
    uint32_t initAt = 0;
    uint32_t exitAt = 4;
    uint32_t playAt = 8;
    size_t headerEnd = 16;     // just past HDNS, or where the bounded search stopped
    bool headerEnded = false;  // HDNS was found
};
