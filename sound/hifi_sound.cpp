// Starting the hi-fi song player from the sound settings.
#include "sound/hifi_sound.h"

#include <algorithm>
#include <string>

// Turns the sound settings and a song into a started hi-fi player. The machine and the layout are
// worked out separately, each from the settings and the song together, and startHifiSound passes
// both to the engine with the rate. A machine that names no real hardware falls back to Ideal.
HifiMachine hifiMachineFor(const SoundSettings& settings, const SongRecord& song) {
    switch (songMachine(settings, song)) {
        case SoundMachine::AtariSt:
            return HifiMachine::AtariSt;
        case SoundMachine::AtariSte:
            return HifiMachine::AtariSte;
        case SoundMachine::Cpc:
            return HifiMachine::Cpc;
        case SoundMachine::Spectrum:
            return HifiMachine::Spectrum;
        case SoundMachine::Msx:
            return HifiMachine::Msx;
        case SoundMachine::Ideal:
        case SoundMachine::Song:
            break;
    }
    return HifiMachine::Ideal;
}

// The layout's name spells the voices from left to right; at a separation
// below 100 % the outer two move towards the centre.
HifiLayout hifiLayoutFor(const SoundSettings& settings, const SongRecord& song, bool twoChannels) {
    HifiLayout layout;
    const StereoLayout stereo = songStereo(settings, song);
    // Mono, by request or by layout, keeps the default HifiLayout, with no pan set.
    if (!twoChannels || stereo == StereoLayout::Mono) return layout;
    layout.channels = 2;
    const std::string order = stereoLayoutName(stereo);
    const float spread = static_cast<float>(std::clamp(settings.separation, 0, 100)) / 100.0f;
    for (size_t place = 0; place < order.size() && place < 3; ++place) {
        const int voice = order[place] - 'a';
        // For the order "acb" at a separation of 50, spread is 0.5 and the pans are a 0.25, c 0.5
        // and b 0.75. At 100 the outer voices reach 0 and 1; at 0 all three sit at 0.5.
        if (voice >= 0 && voice < 3)
            layout.pan[voice] = 0.5f + (static_cast<float>(place) - 1.0f) * 0.5f * spread;
    }
    return layout;
}

bool startHifiSound(HifiSongPlayer& player, const SongRecord& song, const SoundSettings& settings,
                    bool twoChannels, std::string& failure) {
    const HifiResult result = startHifiSong(player, song, soundRate(settings), hifiMachineFor(settings, song),
                                            hifiLayoutFor(settings, song, twoChannels));
    if (result == HifiResult::Ok) return true;
    failure = hifiRefusalText(result, song);
    return false;
}
