// The hi-fi song player: a song record of any format the formats path reads
// through the hi-fi engine, at the song's clock, frame rate and loop frame,
// its frames by the YM2 or YM3 rules with the effect bits off, and the timer
// effects of YM5 and YM6 (timer voice, DigiDrum from the song's own drums,
// sine timer voice, sync buzzer) at their exact chip steps. Output comes from
// renderHifi / renderHifiFloat on the player's engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/song_record.h"
#include "hifi/hifi_engine.h"

// The effects' state, moved on by the engine's frame hook, and the chip's
// states kept to go back with (private).
struct HifiSongEffects;
struct HifiSongHistory;

// A song playing: the engine, whose output renderHifi / renderHifiFloat
// give, the effects its frame hook keeps, and (hifi_song_state.h) what it
// keeps to go back with.
struct HifiSongPlayer {
    std::unique_ptr<HifiEngine> engine;
    std::unique_ptr<HifiSongEffects> effects;
    std::unique_ptr<HifiSongHistory> history;

    HifiSongPlayer();
    HifiSongPlayer(HifiSongPlayer&&) noexcept;
    HifiSongPlayer& operator=(HifiSongPlayer&&) noexcept;
    ~HifiSongPlayer();
};

// The engine's view of a record's frames (16 bytes a frame) and its settings
// for a record at an output rate.
HifiSong hifiSongFromRecord(const SongRecord& song);
HifiConfig hifiConfigFor(const SongRecord& song, uint32_t outputRate,
                         HifiMachine machine = HifiMachine::Ideal, const HifiLayout& layout = {});

// Starts the song from its first frame. The record must outlive the player
// (its frames and drums are read in place). Fails as createHifiEngine does:
// BadConfig for a clock and frame rate that give frames shorter than a chip
// step (or an output rate out of range).
HifiResult startHifiSong(HifiSongPlayer& player, const SongRecord& song, uint32_t outputRate,
                         HifiMachine machine = HifiMachine::Ideal, const HifiLayout& layout = {});
// Why the engine refused a song, in words: "the hi-fi engine cannot play
// it", and for BadConfig the song's clock and frame rate.
std::string hifiRefusalText(HifiResult result, const SongRecord& song);

// Goes to a frame (past the end: frame 0) with the effects started afresh
// and sounding drums stopped, as the song player seeks.
void seekHifiSong(HifiSongPlayer& player, uint32_t frame);

// Output samples of one pass through the song at the output rate.
uint64_t hifiSongSampleCount(const SongRecord& song, uint32_t outputRate);
