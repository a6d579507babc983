// The song source of the encoded exports. YM2 and YM3 songs carry no texts:
// their title tag is the file's name without its extension, which is what a
// player would show for an untagged file, kept when the file is renamed.
#include "song_pcm.h"

#include <cstring>
#include <filesystem>

#include "emulator/frame_interpreter.h"
#include "audio/wav_export.h"
#include "exit_status.h"
#include "loader/load_song.h"

bool loadSongPcm(const std::string& path, const SettingChoices& settings, SongPcm& pcm, std::string& failure,
                 int& status) {
    initialise(*pcm.loaded.chip, 16);
    applySettings(*pcm.loaded.chip, settings);
    const LoadError result = loadSong(*pcm.loaded.chip, pcm.loaded.song, path.c_str());
    if (result != LoadError::Ok) {
        failure = describeLoadFailure(result, path.c_str());
        status = loadExitStatus(result);
        return false;
    }
    pcm.samples = wavSampleCount(pcm.loaded.song);
    pcm.tags.title = std::filesystem::path(path).stem().string();
    return true;
}

void renderSongPcm(SongPcm& pcm, int16_t* out) {
    uint8_t bytes[kStreamBufferSamples * 2];
    render(*pcm.loaded.chip, pcm.loaded.song, bytes, kStreamBufferSamples);
    std::memcpy(out, bytes, sizeof bytes);  // 16-bit little-endian, as the machine's own
}
