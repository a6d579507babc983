// quibrel-cli render: the raw PCM that playback hands the sound device when
// the program started at the given width and the song was played from its
// start: render is called with 8192 samples at a time, as the stream's
// refills call it, and only the requested count is written.
#include <cstdio>

#include "commands.h"
#include "exit_status.h"
#include "emulator/frame_interpreter.h"
#include "io/output_file.h"
#include "render_output.h"

int runRender(const RenderOptions& options) {
    LoadedSong loaded;
    initialise(*loaded.chip, options.bits);
    applySettings(*loaded.chip, options.settings);
    int status = kExitOk;
    if (!loadSongOrReport(options.song, loaded, status)) return status;
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    writeRenderCalls(output, requestedSamples(options), options.bits,
                     [&](uint8_t* out, int count) { render(*loaded.chip, loaded.song, out, count); });
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
