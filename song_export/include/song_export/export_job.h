// One song exported to one file, with nothing printed and nothing shared:
// the unit of work of a single export and of each batch worker. The format
// is the classic 8-bit WAV (the Wave Sample's bytes) or an encoded one, from
// the classic engine or the hi-fi one. The command line's exports and batch
// workers and the desktop player's exports run it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "encode/encoder.h"
#include "song_export/song_settings.h"
#include "song_export/wav_song_export.h"

struct ExportJob {
    std::string song;
    std::string output;
    SettingChoices settings;
    bool classic = false;  // the classic loader and render loop (--classic)
    bool encoded = false;  // false: the classic 8-bit WAV
    bool hifi = false;     // the hi-fi engine at encoding.rate (always encoded)
    EncodeOptions encoding;
};

// progress, if given, goes from 0 to 1000 (per mille of the song written).
// cancel, if given, stops the export when set: no file is left and an
// existing one is as it was.
ExportResult runExportJob(const ExportJob& job, std::atomic<int>* progress,
                          const std::atomic<bool>* cancel = nullptr);
