// quibrel-cli render through the formats path: the raw PCM of any supported
// song from its start, looping, rendered 8192 samples at a time as the
// stream's refills ask for them, so that a YM2 or YM3 song gives the bytes
// of the classic render.
#include <cstdio>

#include "commands.h"
#include "exit_status.h"
#include "render_output.h"

int runSongRender(const RenderOptions& options) {
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    SongPlayer player;
    startSong(player, song, options.settings, options.bits);
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    writeRenderCalls(output, requestedSamples(options), options.bits,
                     [&](uint8_t* out, int count) { renderSamples(player, out, count); });
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
