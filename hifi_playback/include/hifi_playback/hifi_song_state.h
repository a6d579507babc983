// Going back in a hi-fi song: its whole playing state saved as plain bytes
// at any output sample and restored later, as a player needs to cut a
// change in at the sample being heard; and voices turned off or on for the
// listener from the next sample. The resampler's own memory cannot be
// saved, so the player keeps the chip's state at steps on which output
// samples fall exactly, and a restore runs the chip again from the last of
// those at least 512 samples before (a fresh resampler settles on them),
// throwing away the output up to the sample. What follows is the sound that
// followed the saved sample to within the float rounding of the fresh
// resampler (16-bit samples differ by at most one step where a rounding
// falls the other way); restored twice, it is the same to the bit.
#pragma once

#include <cstddef>
#include <vector>

#include "hifi_playback/hifi_song_player.h"

// Turns state keeping on for a player started and not yet rendered from
// (it costs a copy of the chip's state every few thousand chip steps). A
// seek keeps it on.
void keepHifiSongStates(HifiSongPlayer& player);

// The state at the next sample to be rendered. Needs keepHifiSongStates.
void saveHifiSongState(const HifiSongPlayer& player, std::vector<std::byte>& bytes);
// Back to a state saved by the same player's song; false (nothing changed)
// for bytes that are not one.
bool restoreHifiSongState(HifiSongPlayer& player, const std::vector<std::byte>& bytes);

// Goes to a frame as seekHifiSong does, the frame applied at the next
// sample to be rendered: the chip is first put back to that sample's step
// (it runs ahead of the output by a varying margin), so that where it
// stands when the frame applies does not depend on how it was run. Needs
// keepHifiSongStates.
void seekHifiSongAtSample(HifiSongPlayer& player, uint32_t frame);

// Voice 0..2 heard or not from the next sample rendered on (with state
// keeping; without it, from the chip's step, a few milliseconds ahead).
void setHifiVoiceHeard(HifiSongPlayer& player, int voice, bool heard);
