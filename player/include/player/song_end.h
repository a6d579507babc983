// How a song ends in the players: its length once, its loop part played N
// more times, or its loop part without end until the listener moves on;
// with a fade-out over its last seconds. The one home of that choice for
// every front: they parse and show the sound settings, and this makes the
// core's part of them.
#pragma once

#include "sound/sound_settings.h"

struct SongEnd {
    int loops = 0;           // plays of the loop part after the first pass
    bool forever = false;    // the loop part until a command moves on (a song without one plays once)
    double fadeSeconds = 0;  // the last of the length fading out, as the exports fade it
};

// The end the sound settings choose. Forever has no end to fade and no
// count of loops.
SongEnd songEndFor(const SoundSettings& sound);
