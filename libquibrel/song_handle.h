// What the C API's opaque records hold: the settings chosen, and a song
// open with its record, its texts made safe, the engine's player and the
// samples rendered but not yet handed out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "atari_st/sndh_run.h"
#include "formats/song_record.h"
#include "hifi_playback/hifi_song_player.h"
#include "playback/song_player.h"
#include "quibrel/quibrel.h"
#include "sound/song_length.h"
#include "sound/sound_settings.h"

struct quibrel_settings {
    quibrel_engine engine = QUIBREL_ENGINE_CLASSIC;
    int rate = 44100;
    int channels = 2;
    quibrel_end end = QUIBREL_END_ONE_PASS;
    quibrel_machine machine = QUIBREL_MACHINE_SONG;
    quibrel_stereo stereo = QUIBREL_STEREO_MACHINE;
    int separation = 100;
    int loops = 0;
    int fadeMs = 0;
    int subtune = 0;  // an SNDH song's, 1-based; 0: the one the path names, else the song's default
};

// The settings as the exports take them.
SoundSettings soundSettingsOf(const quibrel_settings& settings);

struct quibrel_song {
    quibrel_settings settings;
    SongRecord record;
    std::string title;  // UTF-8, safe to show
    std::string author;
    std::string comment;

    std::unique_ptr<SongPlayer> classic;      // the classic engine, at the chip's 22050 Hz
    std::unique_ptr<HifiSongPlayer> hifi;     // the hi-fi engine, at the output rate
    std::unique_ptr<atari_st::SndhRun> sndh;  // an SNDH song on the emulated Atari ST, at the output rate
    void* resampler = nullptr;                // soxr_t: the classic engine above 22050 Hz

    int engineChannels = 1;       // the engine's output: 2 (interleaved) for the hi-fi engine in stereo
    std::vector<float> ready;     // output samples rendered, not yet handed out, engineChannels interleaved
    size_t readyAt = 0;           // in samples of one channel
    float last[2] = {};           // the last output sample, to pad a resampled pass's end with
    uint64_t position = 0;        // output samples handed out since the song's start
    uint64_t passSamples = 0;     // output samples the song lasts: one pass and its loops
    int64_t chipSamplesLeft = 0;  // classic engine, one pass: chip samples still to render
    // The fade-out, over the chip's samples (classic engine, as the exports
    // fade them before resampling) or the output's (hi-fi engine), and the
    // song's sample the engine renders next in those.
    SongFade fade;
    int64_t fadeAt = 0;
    std::vector<float> scratch;  // output run through and dropped, for an SNDH song's seek
    bool drained = false;        // the resampler gave what it held at the pass's end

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

// Starts (or starts again, for a seek back) an SNDH song on the emulated
// Atari ST, at the output's start.
quibrel_result startSndhEngine(quibrel_song& song);

// The resampler of the classic engine: started, emptied for a seek, freed.
bool startResampler(quibrel_song& song);
void clearResampler(quibrel_song& song);
void stopResampler(quibrel_song& song);
