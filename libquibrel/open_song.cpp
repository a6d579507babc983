// Opening a song: read through the formats path, its texts made safe, and
// started on the engine the settings choose. Every failure the formats path
// knows becomes its result code with the reader's own words.
#include <new>
#include <string>

#include "formats/read_song.h"
#include "formats/song_text.h"
#include "song_handle.h"
#include "sound/hifi_sound.h"
#include "sound/playable_song.h"
#include "sound/sndh_sound.h"

namespace {

quibrel_result resultOf(SongReadError error) {
    switch (error) {
        case SongReadError::Ok:
            return QUIBREL_OK;
        case SongReadError::CannotOpen:
            return QUIBREL_ERROR_CANNOT_OPEN;
        case SongReadError::TooLarge:
            return QUIBREL_ERROR_TOO_LARGE;
        case SongReadError::UnknownFormat:
            return QUIBREL_ERROR_UNKNOWN_FORMAT;
        case SongReadError::UnsupportedFormat:
            return QUIBREL_ERROR_UNSUPPORTED_FORMAT;
        case SongReadError::DamagedArchive:
            return QUIBREL_ERROR_DAMAGED_ARCHIVE;
        case SongReadError::DepackingError:
            return QUIBREL_ERROR_DEPACKING;
        case SongReadError::DamagedSong:
            return QUIBREL_ERROR_DAMAGED_SONG;
        case SongReadError::OutOfMemory:
            return QUIBREL_ERROR_OUT_OF_MEMORY;
    }
    return QUIBREL_ERROR_DAMAGED_SONG;
}

quibrel_result startEngine(quibrel_song& song) {
    const SongRecord& record = song.record;
    if (record.sndh) return startSndhEngine(song);
    const int rate = song.settings.rate;
    const SoundSettings sound = soundSettingsOf(song.settings);
    if (song.settings.engine == QUIBREL_ENGINE_HIFI) {
        if (rate == 22050)
            return failWith(QUIBREL_ERROR_ENGINE_REFUSED, "the hi-fi engine plays at 44100 or 48000 Hz");
        // The machine and layout as the exports sound them; with one channel
        // asked for, the voices folded to mono.
        song.hifi = std::make_unique<HifiSongPlayer>();
        std::string failure;
        if (!startHifiSound(*song.hifi, record, sound, song.settings.channels == 2, failure))
            return failWith(QUIBREL_ERROR_ENGINE_REFUSED, failure);
        song.engineChannels = hifiChannels(song.hifi->engine->config);
        song.passSamples = static_cast<uint64_t>(soundSamples(record, sound, static_cast<uint32_t>(rate)));
        song.fade = songFade(static_cast<int64_t>(song.passSamples), sound, static_cast<uint32_t>(rate));
        return QUIBREL_OK;
    }
    // The chip at 16 bits with the default settings, as quibrel-cli exports.
    song.classic = std::make_unique<SongPlayer>();
    startSong(*song.classic, record, PlayerSettings{}, 16);
    song.chipSamplesLeft = soundSamples(record, sound, 22050);
    song.fade = songFade(song.chipSamplesLeft, sound, 22050);
    song.passSamples = scaledSampleCount(static_cast<uint64_t>(song.chipSamplesLeft), rate, 22050);
    if (rate != 22050 && !startResampler(song))
        return failWith(QUIBREL_ERROR_ENGINE_REFUSED, "the resampler cannot convert to this rate");
    return QUIBREL_OK;
}

// The text as the exports tag it: UTF-8, control characters but the
// newline as spaces.
std::string tagText(const std::string& raw) {
    std::string text = songTextUtf8(raw);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') c = ' ';
    return text;
}

// The subtune the settings ask for, where they ask for one: a YM song has
// only its one tune and takes no notice.
quibrel_result chooseSubtune(quibrel_song& song) {
    const int asked = song.settings.subtune;
    if (asked == 0 || !song.record.sndh || asked == song.record.subtune) return QUIBREL_OK;
    if (!chooseSndhSubtune(song.record, asked))
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT,
                        "the song has no subtune " + std::to_string(asked) + " (it has " +
                            std::to_string(song.record.sndh->subtunes.size()) + ")");
    return QUIBREL_OK;
}

template <typename Read>
quibrel_result openWith(Read read, const quibrel_settings* settings, quibrel_song** out) {
    if (out == nullptr) return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no place for the song");
    *out = nullptr;
    try {
        auto song = std::make_unique<quibrel_song>();
        if (settings != nullptr) song->settings = *settings;
        const SongReadResult result = read(song->record);
        if (result.error != SongReadError::Ok)
            return failWith(resultOf(result.error),
                            std::string(songReadErrorText(result.error)) + ": " + result.detail);
        const quibrel_result chosen = chooseSubtune(*song);
        if (chosen != QUIBREL_OK) return chosen;
        song->title = tagText(song->record.title);
        song->author = tagText(song->record.author);
        song->comment = tagText(song->record.comment);
        const quibrel_result started = startEngine(*song);
        if (started != QUIBREL_OK) return started;
        *out = song.release();
        return QUIBREL_OK;
    } catch (const std::bad_alloc&) {
        return failWith(QUIBREL_ERROR_OUT_OF_MEMORY);
    }
}

}  // namespace

// An SNDH song is a program, not a register dump: it runs on the emulated
// Atari ST, whose sound chip is the hi-fi engine's, whichever engine the
// settings name for YM songs. Its length and fade are the exports'.
quibrel_result startSndhEngine(quibrel_song& song) {
    const int rate = song.settings.rate;
    if (rate == 22050) return failWith(QUIBREL_ERROR_ENGINE_REFUSED, "SNDH songs play at 44100 or 48000 Hz");
    SoundSettings sound = soundSettingsOf(song.settings);
    sound.engine = SoundEngine::Hifi;
    const SongRecord& record = song.record;
    // A song that fails to start again keeps the machine it had.
    std::unique_ptr<atari_st::SndhRun> run;
    std::string failure;
    if (!startSndhSound(run, *record.sndh, record.subtune, sound, song.settings.channels == 2, failure))
        return failWith(QUIBREL_ERROR_ENGINE_REFUSED, failure);
    song.sndh = std::move(run);
    song.engineChannels = hifiChannels(song.sndh->engine->config);
    const SndhLength length = sndhLength(*record.sndh, record.subtune, sound, static_cast<uint32_t>(rate));
    song.passSamples = static_cast<uint64_t>(length.samples);
    song.fade = length.fade;
    song.fadeAt = 0;
    return QUIBREL_OK;
}

quibrel_song::~quibrel_song() {
    stopResampler(*this);
}

extern "C" quibrel_result quibrel_open_file(const char* path, const quibrel_settings* settings,
                                            quibrel_song** song) {
    if (path == nullptr) return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no path");
    return openWith([path](SongRecord& record) { return readPlayableSong(path, record); }, settings, song);
}

extern "C" quibrel_result quibrel_open_memory(const void* data, size_t size, const quibrel_settings* settings,
                                              quibrel_song** song) {
    if (data == nullptr && size != 0) return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no data");
    const auto* bytes = static_cast<const uint8_t*>(data);
    return openWith([bytes, size](SongRecord& record) { return readPlayableBytes(bytes, size, record); },
                    settings, song);
}

extern "C" void quibrel_close(quibrel_song* song) {
    delete song;
}
