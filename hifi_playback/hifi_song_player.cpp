// Starting and seeking the hi-fi song player: the engine built from the
// record's clock, frame rate, loop frame and frames, with the effects hook.
#include "hifi_playback/hifi_song_player.h"

#include "song_effects.h"
#include "song_history.h"

HifiSongPlayer::HifiSongPlayer() = default;
HifiSongPlayer::HifiSongPlayer(HifiSongPlayer&&) noexcept = default;
HifiSongPlayer& HifiSongPlayer::operator=(HifiSongPlayer&&) noexcept = default;
HifiSongPlayer::~HifiSongPlayer() = default;

HifiSong hifiSongFromRecord(const SongRecord& song) {
    HifiSong view;
    view.frames = song.frames.empty() ? nullptr : song.frames.data();
    view.frameCount = static_cast<int32_t>(song.frames.size() / kRecordFrameSize);
    if (static_cast<uint32_t>(view.frameCount) > song.frameCount)
        view.frameCount = static_cast<int32_t>(song.frameCount);
    view.stride = kRecordFrameSize;
    // YM2 frames start the built-in DigiDrums and always use shape 10; every
    // other format takes R11 to R13 as YM3 does, its effect bits masked off
    // by the chip's register widths (R1, R3, R6, R8) or by the effects.
    view.rules = song.format == SongFileFormat::Ym2 ? HifiFrameRules::Ym2 : HifiFrameRules::Ym3;
    view.loopFrame = song.loopFrame < song.frameCount ? static_cast<int32_t>(song.loopFrame) : 0;
    return view;
}

HifiConfig hifiConfigFor(const SongRecord& song, uint32_t outputRate, HifiMachine machine,
                         const HifiLayout& layout) {
    HifiConfig config;
    config.machine = machine;
    config.layout = layout;
    config.clock = song.clockHz;
    config.frameRate = HifiFrameRate{song.frameRate, 1};
    config.outputRate = outputRate;
    return config;
}

HifiResult startHifiSong(HifiSongPlayer& player, const SongRecord& song, uint32_t outputRate,
                         HifiMachine machine, const HifiLayout& layout) {
    std::unique_ptr<HifiEngine> engine;
    const HifiResult result =
        createHifiEngine(engine, hifiSongFromRecord(song), hifiConfigFor(song, outputRate, machine, layout));
    if (result != HifiResult::Ok) return result;
    auto effects = std::make_unique<HifiSongEffects>();
    effects->song = &song;
    effects->chip = &engine->chip;
    engine->driver.hook = scheduleSongEffects;
    engine->driver.hookContext = effects.get();
    player.engine = std::move(engine);
    player.effects = std::move(effects);
    return HifiResult::Ok;
}

std::string hifiRefusalText(HifiResult result, const SongRecord& song) {
    std::string text = "the hi-fi engine cannot play it";
    if (result == HifiResult::BadConfig) {
        text += ": its chip clock of " + std::to_string(song.clockHz) +
                " Hz steps less than once a frame at " + std::to_string(song.frameRate) + " frames a second";
    } else if (result == HifiResult::ResamplerFailed) {
        text += ": the resampler refused the conversion";
    }
    return text;
}

void seekHifiSong(HifiSongPlayer& player, uint32_t frame) {
    HifiEngine& engine = *player.engine;
    for (int v = 0; v < kHifiVoiceCount; ++v) hifiStopSample(engine.chip, v);
    resetSongEffects(*player.effects);
    seekHifi(engine, frame < player.effects->song->frameCount ? static_cast<int32_t>(frame) : 0);
    if (player.history) restartHistory(*player.history);
}

uint64_t hifiSongSampleCount(const SongRecord& song, uint32_t outputRate) {
    return hifiSamplesForFrames(hifiConfigFor(song, outputRate), song.frameCount);
}
