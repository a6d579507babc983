// The hi-fi song player's frame hook: at each frame start it moves the
// effect slots on over the frame that ended, sets them from the new frame,
// and schedules the frame's effect events at their chip steps.
#pragma once

#include <cstdint>

#include "hifi/frame_events.h"
#include "hifi_playback/hifi_song_player.h"

// A HifiFrameHook; context is the player's HifiSongEffects.
void scheduleSongEffects(void* context, int32_t frame, HifiFrameEvents& events);

// Every slot off, no drum sounding: the state at a start or after a seek.
void resetSongEffects(HifiSongEffects& effects);
