// Applying one frame of a song record to the chip: YM2 and YM3 frames by
// the classic rules; YM5 and YM6 frames by the YM3 rules with their effect
// bits taken off, and their timer effects set up.
#pragma once

#include <cstdint>

#include "playback/song_player.h"

void applySongFrame(SongPlayer& player, uint32_t index);

// The drum step for a timer period: bytes a sample in 16.16 fixed point.
uint32_t timerDrumStep(uint64_t period);
