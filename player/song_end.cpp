// The song end the players take from the sound settings.
#include "player/song_end.h"

#include <algorithm>

SongEnd songEndFor(const SoundSettings& sound) {
    SongEnd end;
    end.forever = sound.forever;
    if (end.forever) return end;
    end.loops = std::max(sound.loops, 0);
    end.fadeSeconds = std::max(sound.fadeSeconds, 0.0);
    return end;
}
