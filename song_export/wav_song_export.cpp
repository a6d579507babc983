// The classic 8-bit WAV export of one song, by either song path.
#include "song_export/wav_song_export.h"

#include <algorithm>
#include <vector>

#include "audio/wav_export.h"
#include "formats/read_song.h"
#include "io/output_file.h"
#include "loader/load_song.h"
#include "song_export/export_status.h"
#include "song_export/failure_text.h"
#include "song_export/loaded_song.h"

namespace {

// Writes one song as an 8-bit WAV, through the classic loader or through the song record and its
// player, and returns the outcome as an ExportResult. Both exports read the song, refuse an output
// that is the song itself, and only then write the header and render chunk by chunk. After each
// chunk the progress callback may stop the export, which discards the output.
ExportResult refused(int status, const std::string& name, std::string failure) {
    return {status, name, std::move(failure)};
}

// TooLong has an exit status of its own; every other WAV error is reported as a failure of the
// output.
ExportResult wavFailure(const std::string& output, WavError error, int systemError) {
    return refused(error == WavError::TooLong ? kExitTooLong : kExitOutput, output,
                   withReason(wavErrorText(error), systemError, ""));
}

// True means the export has to stop and result already says why; on false result is left
// untouched.
bool isItself(const std::string& output, const std::string& song, ExportResult& result) {
    if (!isSameFile(output, song)) return false;
    result = refused(kExitOutput, output, "is the song itself; choose another output");
    return true;
}

}  // namespace

ExportResult cancelledExport(const std::string& output) {
    // A cancelled export carries the same status as a failed output, so the cancelled flag is what
    // tells the two apart.
    ExportResult result{kExitOutput, output, "export cancelled; nothing written"};
    result.cancelled = true;
    return result;
}

// The Wave Sample's steps: the program started at 16 bits, the settings
// chosen, the song loaded, then the export's own render loop.
ExportResult exportClassicWav(const std::string& song, const SettingChoices& settings,
                              const std::string& output, const ExportProgress& progress) {
    LoadedSong loaded;
    initialise(*loaded.chip, 16);
    applySettings(*loaded.chip, settings);
    const LoadError result = loadSong(*loaded.chip, loaded.song, song.c_str());
    if (result != LoadError::Ok)
        return refused(loadExitStatus(result), song, describeLoadFailure(result, song.c_str()));
    ExportResult same;
    // Has to come before the header is written, or the export could replace the very song it was
    // made from.
    if (isItself(output, song, same)) return same;
    const int64_t count = wavSampleCount(loaded.song);
    WavStream stream;
    WavError error = writeWavHeader(output.c_str(), count, stream);
    if (error != WavError::Ok) return wavFailure(output, error, stream.error);
    std::vector<uint8_t> buffer(kExportChunkSamples);
    WavRender render;
    beginWavRender(render, stream, count, *loaded.chip, 16);
    // Here done already includes the chunk just rendered, so it starts at one chunk and can run
    // past the end. For a song of 2.5 chunks it reaches 3 chunks, and the min reports exactly
    // count.
    for (int64_t done = kExportChunkSamples; renderWavChunk(render, buffer.data(), *loaded.chip, loaded.song);
         done += kExportChunkSamples) {
        if (progress(std::min(done, count), count)) continue;
        // Once the render has begun, the output is reached through render.stream, for discarding
        // as well as for the error below.
        discardOutput(render.stream);
        return cancelledExport(output);
    }
    error = finishWavRender(render, *loaded.chip);
    if (error != WavError::Ok) return wavFailure(output, error, render.stream.error);
    return {};
}

// The player starts at 16 bits (the program's start) and again at 8 (the
// export's own start), as the classic export initialises the chip twice.
ExportResult exportRecordWav(const std::string& song, const SettingChoices& settings,
                             const std::string& output, const ExportProgress& progress) {
    SongRecord record;
    const SongReadResult read = readSongFile(song.c_str(), record);
    if (read.error != SongReadError::Ok)
        return refused(readExitStatus(read.error), song, songReadFailure(read));
    ExportResult same;
    if (isItself(output, song, same)) return same;
    SongPlayer player;
    startSong(player, record, settings, 16);
    startSong(player, record, settings, 8);
    const int64_t count = songSampleCount(record);
    WavStream stream;
    const WavError error = writeWavHeader(output.c_str(), count, stream);
    if (error != WavError::Ok) return wavFailure(output, error, stream.error);
    std::vector<uint8_t> buffer(kExportChunkSamples);
    bool written = true;
    bool goOn = true;
    for (int64_t done = 0; written && goOn && done < count; done += kExportChunkSamples) {
        // The last chunk is cut to what remains, so the data matches the count already given to
        // the header. With a count of 0 the loop is skipped and the output is closed with its
        // header alone.
        const int n = static_cast<int>(std::min<int64_t>(kExportChunkSamples, count - done));
        renderSamples(player, buffer.data(), n);
        written = writeOutput(stream, buffer.data(), static_cast<size_t>(n));
        goOn = progress(done + n, count);
    }
    // The stream is discarded or closed, not both. A failed write outranks a cancel in the same
    // round: it skips the next two lines and ends as WriteFailed, as does a close that fails.
    if (!written || !goOn) discardOutput(stream);
    if (written && !goOn) return cancelledExport(output);
    if (written && closeOutput(stream)) return {};
    return wavFailure(output, WavError::WriteFailed, stream.error);
}
