// What the C API's opaque records hold: the settings chosen, and a song
// open with its record, its texts made safe, the engine's player and the
// samples rendered but not yet handed out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/song_record.h"
#include "hifi_playback/hifi_song_player.h"
#include "playback/song_player.h"
#include "quibrel/quibrel.h"

struct quibrel_settings {
    quibrel_engine engine = QUIBREL_ENGINE_CLASSIC;
    int rate = 44100;
    int channels = 2;
    quibrel_end end = QUIBREL_END_ONE_PASS;
};

struct quibrel_song {
    quibrel_settings settings;
    SongRecord record;
    std::string title;  // UTF-8, safe to show
    std::string author;
    std::string comment;

    std::unique_ptr<SongPlayer> classic;   // the classic engine, at the chip's 22050 Hz
    std::unique_ptr<HifiSongPlayer> hifi;  // the hi-fi engine, at the output rate
    void* resampler = nullptr;             // soxr_t: the classic engine above 22050 Hz

    std::vector<float> ready;  // mono output samples rendered, not yet handed out
    size_t readyAt = 0;
    float last = 0.0f;            // the last output sample, to pad a resampled pass's end with
    uint64_t position = 0;        // output samples handed out since the song's start
    uint64_t passSamples = 0;     // output samples of one pass
    int64_t chipSamplesLeft = 0;  // classic engine, one pass: chip samples still to render
    bool drained = false;         // the resampler gave what it held at the pass's end

    ~quibrel_song();
};

// The text of the last failure on this thread (quibrel_error_message).
void setErrorMessage(const std::string& message);
// Sets the message to the result's own text and returns the result.
quibrel_result failWith(quibrel_result result);
quibrel_result failWith(quibrel_result result, const std::string& message);

// Output samples at rate for chip samples at inputRate, rounded to the
// nearest, as the exports count them.
uint64_t scaledSampleCount(uint64_t samples, int rate, int inputRate);
// The output sample at which frame starts.
uint64_t frameStartSample(const SongRecord& song, uint32_t frame, int rate);

// The resampler of the classic engine: started, emptied for a seek, freed.
bool startResampler(quibrel_song& song);
void clearResampler(quibrel_song& song);
void stopResampler(quibrel_song& song);
