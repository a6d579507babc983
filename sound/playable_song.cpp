// Reading the songs the players play: SNDH subtunes into song records
// beside the YM songs of the formats path.
#include "sound/playable_song.h"

#ifdef QUIBREL_ST_MACHINE
#include <memory>

#include "formats/sndh_file.h"
#include "sndh/read_sndh.h"
#include "sound/sndh_sound.h"
#endif

#ifdef QUIBREL_ST_MACHINE

namespace {

// What a list shows of a subtune: its name where the song names it, else
// the song's title with "N/M" where it has more than one.
std::string subtuneTitle(const SndhSong& song, int subtune) {
    // Subtunes count from 1 but the vector from 0. The caller has already put the number through
    // sndhSubtuneFor, so the index is in range.
    const std::string& name = song.subtunes[static_cast<size_t>(subtune - 1)].name;
    if (!name.empty()) return name;
    if (song.subtunes.size() < 2) return song.title;
    // Subtune 2 of 5 in a song titled "Theme" shows as "Theme 2/5", and as plain "2/5" when the
    // song has no title.
    const std::string count = std::to_string(subtune) + "/" + std::to_string(song.subtunes.size());
    return song.title.empty() ? count : song.title + " " + count;
}

// The record of a subtune (0: the song's default) of a song read.
SongReadResult sndhRecordOf(std::shared_ptr<const SndhSong> song, int asked, SongRecord& record) {
    // Turns 0 into the song's default and gives 0 back for a number out of range. That case
    // returns before the record is touched, so a failed call leaves the caller's record as it was.
    const int subtune = sndhSubtuneFor(*song, asked);
    if (subtune == 0)
        return {SongReadError::DamagedSong, "the song has no subtune " + std::to_string(asked) + " (it has " +
                                                std::to_string(song->subtunes.size()) + ")"};
    record = SongRecord{};
    record.format = SongFileFormat::Sndh;
    record.title = subtuneTitle(*song, subtune);
    record.author = song->composer;
    if (record.title != song->title)
        record.comment = song->title;  // the song's title beside a subtune's name
    record.clockHz = atari_st::kSndhChipClock;
    record.frameRate = atari_st::kVblHz;
    // At a rate of kVblHz one sample is one frame period, so the length comes out as a frame
    // count; a subtune without length tags gets 180 * kVblHz frames. The default settings shape
    // only the fade, which is not used here.
    const SndhLength length = sndhLength(*song, subtune, SoundSettings{}, atari_st::kVblHz);
    record.frameCount = static_cast<uint32_t>(length.samples);
    record.storage.memberBytes = song->program.size();
    record.subtune = subtune;
    // Moved last, because the lines above still read through the pointer.
    record.sndh = std::move(song);
    return {};
}

SongReadResult readSndhRecord(const std::string& path, SongRecord& record) {
    std::string file;
    int asked = 0;
    splitSubtunePath(path, file, asked);
    auto song = std::make_shared<SndhSong>();
    const SongReadResult result = readSndhFile(file.c_str(), *song);
    if (result.error != SongReadError::Ok) return result;
    return sndhRecordOf(std::move(song), asked, record);
}

}  // namespace

#endif

SongReadResult readPlayableSong(const std::string& path, SongRecord& song, SongReadDepth depth) {
#ifdef QUIBREL_ST_MACHINE
    // The depth applies only to the other formats: an SNDH song is read the same way whatever the
    // caller asks.
    if (isSndhPath(path)) return readSndhRecord(path, song);
#endif
    return readSongFile(path.c_str(), song, depth);
}

SongReadResult readPlayableBytes(const uint8_t* bytes, size_t size, SongRecord& song) {
#ifdef QUIBREL_ST_MACHINE
    if (looksLikeSndh(bytes, size)) {
        auto sndh = std::make_shared<SndhSong>();
        const SongReadResult result = readSndhBytes(bytes, size, *sndh);
        if (result.error != SongReadError::Ok) return result;
        // Bytes carry no path that could name a subtune, so the song's default is taken.
        return sndhRecordOf(std::move(sndh), 0, song);
    }
#endif
    return readSongBytes(bytes, size, song);
}

bool chooseSndhSubtune(SongRecord& song, int subtune) {
#ifdef QUIBREL_ST_MACHINE
    // A subtune of 0 never succeeds: with a valid default the result differs from 0, and with an
    // invalid one sndhRecordOf fails below.
    if (!song.sndh || sndhSubtuneFor(*song.sndh, subtune) != subtune) return false;
    // Built apart from song, so that a failure leaves song unchanged; both records share the one
    // SndhSong.
    SongRecord chosen;
    if (sndhRecordOf(song.sndh, subtune, chosen).error != SongReadError::Ok) return false;
    song = std::move(chosen);
    return true;
#else
    (void)song, (void)subtune;
    return false;
#endif
}

std::string playableFileOf(const std::string& path) {
#ifdef QUIBREL_ST_MACHINE
    std::string file;
    int subtune = 0;
    splitSubtunePath(path, file, subtune);
    // The suffix is dropped only when what remains is an SNDH file; other paths come back whole,
    // even with a "#2" at their end.
    if (isSndhFile(file.c_str())) return file;
#endif
    return path;
}

bool isPlayableSndhFile(const std::string& path) {
#ifdef QUIBREL_ST_MACHINE
    return isSndhFile(path.c_str());
#else
    (void)path;
    return false;
#endif
}

std::vector<std::string> playlistEntriesOf(const std::string& path) {
#ifdef QUIBREL_ST_MACHINE
    std::string file;
    int subtune = 0;
    splitSubtunePath(path, file, subtune);
    SndhSong song;
    // A path that already names a subtune stays one entry, as does a song that cannot be read or
    // has a single subtune. The file is read only after the cheaper tests pass.
    if (subtune == 0 && isSndhFile(path.c_str()) &&
        readSndhFile(path.c_str(), song).error == SongReadError::Ok && song.subtunes.size() > 1) {
        std::vector<std::string> entries;
        // "a.sndh" with three subtunes gives "a.sndh#1", "a.sndh#2" and "a.sndh#3", which
        // splitSubtunePath takes apart again.
        for (size_t n = 1; n <= song.subtunes.size(); ++n) entries.push_back(path + "#" + std::to_string(n));
        return entries;
    }
#endif
    return {path};
}

bool sndhRecordLength(const SongRecord& song, const SoundSettings& settings, uint32_t rate, int64_t& samples,
                      SongFade& fade) {
#ifdef QUIBREL_ST_MACHINE
    if (!song.sndh) return false;
    // The record's subtune must be one sndhRecordOf has set, since sndhLength throws on a number
    // out of range.
    const SndhLength length = sndhLength(*song.sndh, song.subtune, settings, rate);
    samples = length.samples;
    fade = length.fade;
    return true;
#else
    (void)song, (void)settings, (void)rate, (void)samples, (void)fade;
    return false;
#endif
}
