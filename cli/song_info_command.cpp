// quibrel-cli info through the formats path: format and container, texts
// (shown safely), clock, frame rate, loop frame, drums and duration, as
// aligned lines or, with --json, one JSON object for scripts.
#include <cstdio>
#include <string>

#include "commands.h"
#include "emulator/digidrums.h"
#include "exit_status.h"
#include "formats/song_text.h"
#include "io/printable.h"
#include "sound/sound_settings.h"

namespace {

std::string containerText(const SongStorage& storage) {
    if (storage.container == SongContainer::Unpacked) return "unpacked";
    return "LHA level " + std::to_string(storage.lhaLevel) + ", " + storage.method;
}

// YM2 songs play the chip's built-in DigiDrums; the newer formats carry drums of their own.
bool playsBuiltInDrums(const SongRecord& song) {
    return song.format == SongFileFormat::Ym2;
}

std::string drumsText(const SongRecord& song) {
    if (playsBuiltInDrums(song)) return "the " + std::to_string(kDigiDrumCount) + " built-in DigiDrums";
    if (song.drums.empty()) return "none";
    return std::to_string(song.drums.size()) + " of the song's own";
}

// Hundredths of a second of one pass, rounded down.
uint64_t durationHundredths(const SongRecord& song) {
    return static_cast<uint64_t>(song.frameCount) * 100 / song.frameRate;
}

void printText(const SongRecord& song, const std::string& path) {
    const uint64_t h = durationHundredths(song);
    std::printf("file:      %s\n", printable(path).c_str());
    std::printf("format:    %s (%s)\n", songFormatName(song.format), containerText(song.storage).c_str());
    std::printf("title:     %s\n", printableSongText(song.title).c_str());
    std::printf("author:    %s\n", printableSongText(song.author).c_str());
    std::printf("comment:   %s\n", printableSongText(song.comment).c_str());
    std::printf("clock:     %u Hz\n", song.clockHz);
    const SoundSettings asTheSong;
    std::printf("machine:   %s (%s), %s\n", soundMachineWords(songMachine(asTheSong, song)),
                soundMachineName(songMachine(asTheSong, song)),
                stereoLayoutName(songStereo(asTheSong, song)));
    std::printf("rate:      %u Hz\n", song.frameRate);
    std::printf("frames:    %u\n", song.frameCount);
    std::printf("loop:      frame %u\n", song.loopFrame);
    std::printf("drums:     %s\n", drumsText(song).c_str());
    std::printf("duration:  %llu:%02llu.%02llu (%llu.%02llu s)\n", static_cast<unsigned long long>(h / 6000),
                static_cast<unsigned long long>(h / 100 % 60), static_cast<unsigned long long>(h % 100),
                static_cast<unsigned long long>(h / 100), static_cast<unsigned long long>(h % 100));
    if (song.endMarkerMissing) std::printf("note:      the end marker \"End!\" is missing\n");
}

void printJson(const SongRecord& song, const std::string& path) {
    const bool lha = song.storage.container == SongContainer::Lha;
    // The name as the text lines give it: bytes that are not UTF-8 escaped,
    // not taken as Latin-1 (which would name another file).
    std::printf("{\"file\": %s, \"format\": \"%s\", \"container\": \"%s\", ",
                jsonSongText(printable(path)).c_str(), songFormatName(song.format), lha ? "lha" : "unpacked");
    if (lha)
        std::printf("\"lhaLevel\": %d, \"method\": \"%s\", ", song.storage.lhaLevel,
                    song.storage.method.c_str());
    std::printf("\"title\": %s, \"author\": %s, \"comment\": %s, ", jsonSongText(song.title).c_str(),
                jsonSongText(song.author).c_str(), jsonSongText(song.comment).c_str());
    const SoundSettings asTheSong;
    std::printf("\"clockHz\": %u, \"machine\": \"%s\", \"stereo\": \"%s\", ", song.clockHz,
                soundMachineName(songMachine(asTheSong, song)),
                stereoLayoutName(songStereo(asTheSong, song)));
    std::printf(
        "\"frameRate\": %u, \"frames\": %u, \"loopFrame\": %u, \"drums\": %zu, \"builtInDrums\": %s, ",
        song.frameRate, song.frameCount, song.loopFrame, song.drums.size(),
        playsBuiltInDrums(song) ? "true" : "false");
    const uint64_t h = durationHundredths(song);
    std::printf("\"durationSeconds\": %llu.%02llu, \"endMarkerMissing\": %s}\n",
                static_cast<unsigned long long>(h / 100), static_cast<unsigned long long>(h % 100),
                song.endMarkerMissing ? "true" : "false");
}

}  // namespace

int runSongInfo(const InfoOptions& options) {
#ifdef QUIBREL_SNDH
    if (isSndhSong(options.song)) return runSndhInfo(options);
#endif
    SongRecord song;
    int status = kExitOk;
    // Info describes the song and checks it as every command does, but needs no frames laid out.
    if (!readSongOrReport(options.song, song, status, SongReadDepth::Summary)) return status;
    if (options.json) {
        printJson(song, options.song);
    } else {
        printText(song, options.song);
    }
    return finishStandardOutput();
}
