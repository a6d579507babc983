// One song exported to one file, with nothing printed and nothing shared:
// the unit of work of a single export and of each batch worker. The format
// is the classic 8-bit WAV (the Wave Sample's bytes) or an encoded one, from
// the classic engine or the hi-fi one. The command line's exports and batch
// workers and the desktop player's exports run it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "encode/encoder.h"
#include "song_export/song_settings.h"
#include "song_export/wav_song_export.h"
#include "sound/sound_settings.h"

struct ExportJob {
    std::string song;
    std::string output;
    SettingChoices settings;     // the classic engine's emulation and the voices heard
    SoundSettings sound;         // the engine; the hi-fi one renders at the encoding's rate
    bool classicLoader = false;  // the classic engine through the classic loader and render loop (--classic)
    // None: the classic 8-bit WAV, which the classic engine alone writes
    // (the hi-fi engine writes exportEncoding's 16-bit WAV instead).
    std::optional<EncodeOptions> encoding;
};

// An encoded format at a rate (0: the default), as the engine writes it:
// the classic engine at the format's own rate (22050 Hz, Opus 48000), the
// hi-fi engine at its rate (kDefaultHifiRate unless the settings say,
// Opus 48000).
EncodeOptions exportEncoding(const SoundSettings& sound, EncodedFormat format, int rate = 0);
// What a job writes: its encoding, the hi-fi engine's 16-bit WAV when it
// has none, or none for the classic 8-bit WAV.
std::optional<EncodeOptions> jobEncoding(const ExportJob& job);

// progress, if given, goes from 0 to 1000 (per mille of the song written).
// cancel, if given, stops the export when set: no file is left and an
// existing one is as it was.
ExportResult runExportJob(const ExportJob& job, std::atomic<int>* progress,
                          const std::atomic<bool>* cancel = nullptr);
