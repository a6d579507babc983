// Texts of the play fronts. Names and song texts pass through printable()
// and printableSongText(), so no control character reaches a terminal.
#include "play_text.h"

#include <algorithm>
#include <cstdio>

#include "formats/song_text.h"
#include "io/printable.h"

namespace {

// Builds the strings the play fronts show from numbers, settings and song data, without touching
// the terminal or the player. Sample counts become times through clockText, which the format and
// log lines reuse, while progressText and meterText draw bars of a fixed width. Setting numbers
// index the name tables here. The range checks and the wrap of nextWaveform and nextVolumeCurve
// repeat the table sizes as plain numbers, so a new name has to change all three.
const char* const kWaveformNames[] = {"square", "sinus", "triangular", "scie", "inverse-scie"};
const char* const kCurveNames[] = {"logarithm", "logarithm2", "linear"};

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // A path that ends in a slash is kept whole, since nothing would be left after the slash.
    return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

std::string placeText(const SongInfo& song, int playlistSize) {
    return std::to_string(song.positionInPass) + "/" + std::to_string(playlistSize);
}

}  // namespace

std::string clockText(int64_t samples, int sampleRate) {
    // Rounded down to whole seconds, and 0 without a sample rate. 3725 seconds give 1:02:05, and
    // 65 give 1:05.
    const int64_t seconds = sampleRate > 0 ? samples / sampleRate : 0;
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

std::string progressText(int64_t done, int64_t total, int width) {
    if (width <= 0) return "";
    // done is capped at total, so the bar cannot overfill. 30 of 120 at width 20 fills 5 cells; a
    // total of 0 fills none.
    const int filled = total > 0 ? static_cast<int>(std::min(done, total) * width / total) : 0;
    std::string bar(static_cast<size_t>(width), '-');
    std::fill_n(bar.begin(), filled, '=');
    // The head replaces the first empty cell, so the width stays the same; an empty or full bar
    // has none.
    if (filled > 0 && filled < width) bar[static_cast<size_t>(filled)] = '>';
    return bar;
}

std::string meterText(int level, int width) {
    // Rounds up, so the faintest sound shows: at width 16, level 1 lights one cell and 255 all 16.
    // Expects levels from 0 to 255.
    const int filled = (level * width + 254) / 255;
    return std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(width - filled), '-');
}

const char* waveformName(int waveform) {
    return waveform >= 0 && waveform < 5 ? kWaveformNames[waveform] : "?";
}

const char* volumeCurveName(int curve) {
    return curve >= 0 && curve < 3 ? kCurveNames[curve] : "?";
}

std::string settingsText(const PlayerSettings& settings, double gainDb, bool classicSettings) {
    std::string voices;
    // A voice that is off leaves a dash in its place: with B off the text is "A-C".
    for (int v = 0; v < 3; ++v) voices += settings.voiceEnabled[v] ? static_cast<char>('A' + v) : '-';
    char gain[16];
    std::snprintf(gain, sizeof gain, "%+.0f dB", gainDb);
    const std::string engine = classicSettings ? std::string("wave ") + waveformName(settings.waveform) +
                                                     "   curve " + volumeCurveName(settings.volumeCurve) +
                                                     "   drums " + std::to_string(settings.drumWidth) + "-bit"
                                               : std::string("engine hifi");
    return engine + "   voices " + voices + "   gain " + gain;
}

std::string songFormatText(const SongInfo& song, int sampleRate) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.4g MHz", song.clockHz / 1e6);
    std::string text =
        std::string(songFormatName(song.format)) + ", " + std::to_string(song.frameRate) + " Hz, " + clock;
    if (song.loopFrame > 0) {
        // Widened before multiplying, as frames times sample rate can pass 32 bits. Frame 100 at
        // 50 Hz and 44100 samples a second is sample 88200, shown as 0:02.
        const int64_t loopAt = static_cast<int64_t>(song.loopFrame) * sampleRate / song.frameRate;
        text += ", loops from " + clockText(loopAt, sampleRate);
    }
    return text;
}

std::string songFileName(const SongInfo& song) {
    return printable(baseName(song.path));
}

std::string startLine(const SongInfo& song, int playlistSize, int sampleRate, const std::string& machine) {
    std::string line = "play " + placeText(song, playlistSize) + " " + printable(song.path) + " (" +
                       songFormatName(song.format) + ", " + clockText(song.lengthSamples, sampleRate) +
                       (machine.empty() ? "" : ", " + machine) + ")";
    if (!song.title.empty()) line += " \"" + printableSongText(song.title) + "\"";
    if (!song.author.empty()) line += " by " + printableSongText(song.author);
    return line;
}

std::string endLine(const SongInfo& song, int playlistSize, int64_t played, int sampleRate) {
    // The second space after "end" lines the rest up with the "play" lines.
    return "end  " + placeText(song, playlistSize) + " " + printable(song.path) + " at " +
           clockText(played, sampleRate);
}

std::string failureLine(const PlayerEvent& event) {
    return "quibrel-cli: " + printable(event.song.path) + ": " + printable(event.problem);
}

int nextWaveform(int waveform) {
    return (waveform + 1) % 5;
}

int nextVolumeCurve(int curve) {
    return (curve + 1) % 3;
}
