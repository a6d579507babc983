// quibrel-cli info for an SNDH song: how it is stored, its texts, the tick
// that calls its replay, and its subtunes with their names and lengths, as
// aligned lines or one JSON object.
#include <cstdio>
#include <string>

#include "commands.h"
#include "exit_status.h"
#include "formats/sndh_file.h"
#include "formats/song_text.h"
#include "io/printable.h"
#include "sndh/read_sndh.h"
#include "song_export/export_status.h"
#include "song_export/failure_text.h"

namespace {

// Prints what an SNDH file says about itself. runSndhInfo reads the file into an SndhSong, reports
// a failed read with its exit status, and otherwise passes the song to printText or printJson,
// which write straight to standard output. The text form shows one length per subtune through
// lengthText: ticks count first, seconds only when ticks are 0, so 9050 ticks at 50 Hz show as
// 3:01. The JSON form gives both numbers as stored.
std::string lengthText(const SndhSubtune& subtune, uint32_t tickHz) {
    const uint32_t seconds = subtune.ticks != 0 ? subtune.ticks / tickHz : subtune.seconds;
    if (seconds == 0) return "length not given";
    return std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
}

// Labels are padded to 11 characters, subtune numbers below 100 included, so the values line up. A
// text the file lacks still gets its line.
void printText(const SndhSong& song, const std::string& path) {
    std::printf("file:      %s\n", printable(path).c_str());
    std::printf("format:    SNDH (%s)\n", song.icePacked ? "Pack-Ice packed" : "unpacked");
    std::printf("title:     %s\n", printableSongText(song.title).c_str());
    std::printf("composer:  %s\n", printableSongText(song.composer).c_str());
    std::printf("ripper:    %s\n", printableSongText(song.ripper).c_str());
    std::printf("converter: %s\n", printableSongText(song.converter).c_str());
    std::printf("year:      %s\n", printableSongText(song.year).c_str());
    std::printf("tick:      %s, %u Hz\n", sndhTimerName(song.tick.timer), song.tick.hz);
    std::printf("subtunes:  %zu (the first played: %d)\n", song.subtunes.size(), song.defaultSubtune);
    for (size_t i = 0; i < song.subtunes.size(); ++i) {
        const SndhSubtune& subtune = song.subtunes[i];
        // The comma belongs to the name, so a subtune without one shows just its length.
        const std::string name = subtune.name.empty() ? "" : printableSongText(subtune.name) + ", ";
        // Numbered from 1, while the vector counts from 0.
        std::printf("  %2zu:      %s%s\n", i + 1, name.c_str(), lengthText(subtune, song.tick.hz).c_str());
    }
    std::printf(
        "note:      SNDH songs play on an emulated Atari ST with the hi-fi engine: play, Quibrel Player, "
        "export, "
        "render --engine hifi\n");
}

// Writes one object on one line, in pieces. jsonSongText has to bring the quotes itself, as the
// formats put none around its results; the timer name is quoted here as it is.
void printJson(const SndhSong& song, const std::string& path) {
    std::printf("{\"file\": %s, \"format\": \"SNDH\", \"packed\": %s, ",
                jsonSongText(printable(path)).c_str(), song.icePacked ? "true" : "false");
    std::printf("\"title\": %s, \"composer\": %s, \"ripper\": %s, \"converter\": %s, \"year\": %s, ",
                jsonSongText(song.title).c_str(), jsonSongText(song.composer).c_str(),
                jsonSongText(song.ripper).c_str(), jsonSongText(song.converter).c_str(),
                jsonSongText(song.year).c_str());
    std::printf("\"tick\": {\"timer\": \"%s\", \"hz\": %u}, \"defaultSubtune\": %d, \"subtunes\": [",
                sndhTimerName(song.tick.timer), song.tick.hz, song.defaultSubtune);
    // The separator goes before each entry but the first, so an empty list still gives valid JSON.
    for (size_t i = 0; i < song.subtunes.size(); ++i)
        std::printf("%s{\"name\": %s, \"seconds\": %u, \"ticks\": %u}", i == 0 ? "" : ", ",
                    jsonSongText(song.subtunes[i].name).c_str(), song.subtunes[i].seconds,
                    song.subtunes[i].ticks);
    std::printf("]}\n");
}

}  // namespace

bool isSndhSong(const std::string& path) {
    return isSndhFile(path.c_str());
}

int runSndhInfo(const InfoOptions& options) {
    SndhSong song;
    const SongReadResult result = readSndhFile(options.song.c_str(), song);
    // Checked before anything is printed, so a failed read leaves no partial object on standard
    // output.
    if (result.error != SongReadError::Ok)
        return reportFailure(options.song, songReadFailure(result), readExitStatus(result.error));
    if (options.json) {
        printJson(song, options.song);
    } else {
        printText(song, options.song);
    }
    // The exit status comes from finishing the output, not from the printf calls, whose results
    // are not looked at.
    return finishStandardOutput();
}
