// The song source of the encoded exports. The song's title, author and
// comment become its tags (as UTF-8, control characters as spaces); a song
// without a title (YM2 and YM3 songs carry no texts) is titled with the
// file's name without its extension, which is what a player would show for
// an untagged file, kept when the file is renamed.
#include "song_export/song_pcm.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "audio/wav_export.h"
#include "emulator/frame_interpreter.h"
#include "formats/read_song.h"
#include "formats/song_text.h"
#include "loader/load_song.h"
#include "song_export/export_status.h"
#include "song_export/failure_text.h"
#include "sound/hifi_sound.h"
#ifdef QUIBREL_ST_MACHINE
#include "formats/sndh_file.h"
#include "sound/sndh_sound.h"
#endif

namespace {

// Fills a SongPcm from a song's path and then renders samples from it. Loading takes the classic
// loader, the song record with the classic player, or one of the hi-fi players, and leaves the
// chosen engine in the SongPcm together with the sample count, the fade and the tags. Rendering
// picks its engine from what loading left there, so a load must have succeeded first. A load that
// fails returns false with the reason in words and the exit status for it.
std::string tagText(const std::string& raw) {
    std::string text = songTextUtf8(raw);
    // Going byte by byte keeps UTF-8 whole, since the bytes of a multi-byte character are all 0x80
    // or above. The cast is needed where char is signed: 0xC3 would otherwise compare as negative
    // and become a space. A tab (0x09) becomes a space, a newline stays.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') c = ' ';
    return text;
}

bool loadClassic(const std::string& path, const SettingChoices& settings, const SoundSettings& sound,
                 SongPcm& pcm, std::string& failure, int& status) {
    // The chip is started and given its settings before the song is loaded on it, the same order
    // as in exportClassicWav.
    initialise(*pcm.loaded.chip, 16);
    applySettings(*pcm.loaded.chip, settings);
    const LoadError result = loadSong(*pcm.loaded.chip, pcm.loaded.song, path.c_str());
    if (result != LoadError::Ok) {
        failure = describeLoadFailure(result, path.c_str());
        status = loadExitStatus(result);
        return false;
    }
    // YM2 and YM3 songs loop from their first frame: each loop is a pass.
    pcm.samples = wavSampleCount(pcm.loaded.song) * (1 + std::max(sound.loops, 0));
    return true;
}

// The record and its tags.
bool readRecordOnly(const std::string& path, SongPcm& pcm, std::string& failure, int& status) {
    const SongReadResult result = readSongFile(path.c_str(), pcm.song);
    if (result.error != SongReadError::Ok) {
        failure = songReadFailure(result);
        status = readExitStatus(result.error);
        return false;
    }
    // The values are positional, so their order has to follow the fields of the tags: title,
    // artist, comment.
    pcm.tags = {tagText(pcm.song.title), tagText(pcm.song.author), tagText(pcm.song.comment)};
    return true;
}

// The record is read first because both the player and the sample count are taken from pcm.song.
bool readRecord(const std::string& path, const SettingChoices& settings, const SoundSettings& sound,
                SongPcm& pcm, std::string& failure, int& status) {
    if (!readRecordOnly(path, pcm, failure, status)) return false;
    pcm.player = std::make_unique<SongPlayer>();
    startSong(*pcm.player, pcm.song, settings, 16);
    pcm.samples = soundSamples(pcm.song, sound, kClassicRate);
    return true;
}

// Only an empty title is replaced, so this has to run after the tags are filled. The stem drops
// the folder and the last extension alone: "tunes/a.b.ym" gives "a.b".
void titleByFileName(const std::string& path, SongPcm& pcm) {
    if (pcm.tags.title.empty()) pcm.tags.title = std::filesystem::path(path).stem().string();
}

}  // namespace

bool loadSongPcm(const std::string& path, const SettingChoices& settings, const SoundSettings& sound,
                 bool classic, SongPcm& pcm, std::string& failure, int& status) {
    pcm.classic = classic;
    const bool loaded = classic ? loadClassic(path, settings, sound, pcm, failure, status)
                                : readRecord(path, settings, sound, pcm, failure, status);
    if (!loaded) return false;
    titleByFileName(path, pcm);
    // Needs the sample count that loading has just set; both classic paths count at kClassicRate,
    // so the fade uses that rate too.
    pcm.fade = songFade(pcm.samples, sound, kClassicRate);
    return true;
}

#ifdef QUIBREL_ST_MACHINE
// An SNDH song's subtune for its length, with the song's title and composer.
bool loadSndhPcm(const std::string& path, const SoundSettings& sound, SongPcm& pcm, std::string& failure,
                 int& status) {
    std::string file;
    int asked = 0;
    splitSubtunePath(path, file, asked);
    SndhSong song;
    const SongReadResult read = readSndhFile(file.c_str(), song);
    if (read.error != SongReadError::Ok) {
        failure = songReadFailure(read);
        status = readExitStatus(read.error);
        return false;
    }
    const int subtune = sndhSubtuneFor(song, asked);
    // Subtunes count from 1, which leaves 0 free to mean that none fits the one asked for.
    if (subtune == 0) {
        failure = "the song has no such subtune";
        status = kExitNoSuchSubtune;
        return false;
    }
    if (!startSndhSound(pcm.sndh, song, subtune, sound, true, failure)) {
        status = kExitHifiRefused;
        return false;
    }
    // One rate serves both the length in samples and pcm.rate; two different ones would make the
    // song last the wrong time.
    const uint32_t rate = soundRate(sound);
    const SndhLength length = sndhLength(song, subtune, sound, rate);
    pcm.rate = static_cast<int>(rate);
    pcm.channels = hifiChannels(pcm.sndh->engine->config);
    pcm.samples = length.samples;
    pcm.fade = length.fade;
    pcm.tags.title = songTextUtf8(song.title);
    pcm.tags.artist = songTextUtf8(song.composer);
    titleByFileName(file, pcm);
    return true;
}
#endif

bool loadHifiSongPcm(const std::string& path, const SoundSettings& sound, SongPcm& pcm, std::string& failure,
                     int& status) {
#ifdef QUIBREL_ST_MACHINE
    // Comes before the record is read, because an SNDH path may carry a subtune ("song.sndh#2")
    // that has to be split off before the file is opened.
    if (isSndhPath(path)) return loadSndhPcm(path, sound, pcm, failure, status);
#endif
    if (!readRecordOnly(path, pcm, failure, status)) return false;
    pcm.hifi = std::make_unique<HifiSongPlayer>();
    // The true allows two channels but does not promise them: a mono layout stays mono. That is
    // why pcm.channels is read back from the engine's configuration, and only after a successful
    // start.
    if (!startHifiSound(*pcm.hifi, pcm.song, sound, true, failure)) {
        status = kExitHifiRefused;
        return false;
    }
    const uint32_t rate = soundRate(sound);
    pcm.rate = static_cast<int>(rate);
    pcm.channels = hifiChannels(pcm.hifi->engine->config);
    pcm.samples = soundSamples(pcm.song, sound, rate);
    pcm.fade = songFade(pcm.samples, sound, rate);
    titleByFileName(path, pcm);
    return true;
}

bool songPcmIsHifi(const SongPcm& pcm) {
#ifdef QUIBREL_ST_MACHINE
    if (pcm.sndh) return true;
#endif
    return pcm.hifi != nullptr;
}

// Only for a song songPcmIsHifi accepts, as pcm.hifi is used here without a null check. A render
// that gives fewer than count counts as a failure.
bool renderSongPcmFloat(SongPcm& pcm, float* out, int count) {
#ifdef QUIBREL_ST_MACHINE
    if (pcm.sndh) return atari_st::renderSndhFloat(*pcm.sndh, out, count) == count;
#endif
    return renderHifiFloat(*pcm.hifi->engine, out, count) == count;
}

// Only for songs of the two classic paths. Each call renders a full kStreamBufferSamples, whatever
// is left of the song, so out must have room for that many samples and the caller cuts the last
// block to pcm.samples.
void renderSongPcm(SongPcm& pcm, int16_t* out) {
    uint8_t bytes[kStreamBufferSamples * 2];
    if (pcm.classic)
        render(*pcm.loaded.chip, pcm.loaded.song, bytes, kStreamBufferSamples);
    else
        renderSamples(*pcm.player, bytes, kStreamBufferSamples);
    std::memcpy(out, bytes, sizeof bytes);  // 16-bit little-endian, as the machine's own
}
