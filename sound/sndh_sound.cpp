// The listening choices for SNDH songs: subtune, length, fade and the
// machine, made from the sound settings as for the YM songs.
#include "sound/sndh_sound.h"

#include <algorithm>
#include <cctype>

#include "formats/sndh_file.h"
#include "sound/hifi_sound.h"

namespace {

// What the settings make of a song on the Atari ST's clock: an SNDH song
// is the ST's own music.
SongRecord stSong() {
    SongRecord song;
    // The clock is what machineForClock goes by: 2 MHz makes a machine choice of Song come out as
    // the Atari ST.
    song.clockHz = 2000000;
    return song;
}

}  // namespace

void splitSubtunePath(const std::string& path, std::string& file, int& subtune) {
    file = path;
    subtune = 0;
    const size_t mark = path.rfind('#');
    // At least one and at most three digits may follow the mark, so "#999" is the highest suffix
    // and std::stoi below cannot overflow. Otherwise the whole path stays the file, with subtune
    // 0.
    if (mark == std::string::npos || mark + 1 == path.size() || path.size() - mark > 4) return;
    if (!std::all_of(path.begin() + static_cast<std::ptrdiff_t>(mark) + 1, path.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return;
    // A file whose own name ends like a suffix wins over the subtune reading.
    if (isSndhFile(path.c_str())) return;
    file = path.substr(0, mark);
    subtune = std::stoi(path.substr(mark + 1));
}

bool isSndhPath(const std::string& path) {
    std::string file;
    int subtune = 0;
    splitSubtunePath(path, file, subtune);
    return isSndhFile(file.c_str());
}

int sndhSubtuneFor(const SndhSong& song, int asked) {
    const int chosen = asked == 0 ? song.defaultSubtune : asked;
    // The default is checked against the range too, so a song whose default names no subtune gives
    // 0.
    return chosen >= 1 && chosen <= static_cast<int>(song.subtunes.size()) ? chosen : 0;
}

SndhLength sndhLength(const SndhSong& song, int subtune, const SoundSettings& settings, uint32_t rate) {
    SndhLength length;
    // A subtune of 0 wraps to a huge index, so at() throws for it as for one past the end.
    const SndhSubtune& tags = song.subtunes.at(static_cast<size_t>(subtune - 1));
    if (tags.ticks != 0 && song.tick.hz != 0) {
        // Multiplying before dividing keeps the fraction until the end, rounded down: 9000 ticks
        // at 50 Hz and a rate of 44100 give 7,938,000 samples, or 180 s.
        length.samples = static_cast<int64_t>(uint64_t{tags.ticks} * rate / song.tick.hz);
        length.fromTags = true;
    } else if (tags.seconds != 0) {
        length.samples = static_cast<int64_t>(uint64_t{tags.seconds} * rate);
        length.fromTags = true;
    }
    if (length.fromTags) {
        length.fade = songFade(length.samples, settings, rate);
        return length;
    }
    length.samples = static_cast<int64_t>(kSndhUnknownSeconds * rate);
    SoundSettings fading = settings;
    // Only the fade is raised, in a copy of the settings: at 44100 with no fade set, the last
    // 441,000 of 7,938,000 samples fade out.
    fading.fadeSeconds = std::max(settings.fadeSeconds, kSndhUnknownFadeSeconds);
    length.fade = songFade(length.samples, fading, rate);
    return length;
}

bool startSndhSound(std::unique_ptr<atari_st::SndhRun>& run, const SndhSong& song, int subtune,
                    const SoundSettings& settings, bool twoChannels, std::string& failure) {
    const SongRecord st = stSong();
    HifiConfig config;
    config.outputRate = soundRate(settings);
    config.machine = hifiMachineFor(settings, st);
    config.layout = hifiLayoutFor(settings, st, twoChannels);
    const atari_st::SndhRunError error = atari_st::startSndh(run, song, subtune, config);
    if (error == atari_st::SndhRunError::Ok) return true;
    failure = atari_st::sndhRunErrorText(error);
    // A failed start may still leave a run behind, whose message adds detail to the general error
    // text.
    if (run != nullptr && !run->message.empty()) failure += ": " + run->message;
    return false;
}
