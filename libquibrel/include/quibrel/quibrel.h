/* libquibrel: YM songs (register dumps of the YM2149 sound chip) as PCM.
 *
 * Opens a song of any kind Quibrel reads (LHA archives of levels 0 to 2 with
 * -lh5- or -lh0-, or the member unpacked; YM2, YM3, YM3b, YM5, YM6; SNDH
 * songs, packed with Pack-Ice or not), tells its facts and renders it
 * through the classic engine or the hi-fi engine as `quibrel-cli export`
 * does: the same samples at the same settings.
 *
 * Every call that can fail returns a quibrel_result; the words for a failure
 * are quibrel_error_message() on the same thread. Nothing is shared between
 * songs: each quibrel_song may be used from its own thread (one thread at a
 * time per song). Strings returned stay valid until the object they come
 * from is freed.
 *
 * The classic engine is mono: with two channels both carry the same signal.
 * The hi-fi engine sounds as a machine (the song's own by its clock unless
 * one is chosen) and places the voices in stereo as that machine does (or as
 * chosen). A song plays one pass, its loop part more times, or forever, with
 * a fade-out over its last milliseconds, as the exports' options say.
 *
 * An SNDH song is an Atari ST replay program, not a register dump: it runs on
 * an emulated Atari ST whose sound chip is the hi-fi engine's, whichever
 * engine is chosen (at 44100 or 48000 Hz). It holds one or more subtunes;
 * a path may name one ("song.sndh#2"), else the settings' subtune or the
 * song's default plays. A subtune lasts as its tags say, else 3 minutes
 * fading out over the last 10 s; its "frames" are periods of 1/50 s.
 */
#ifndef QUIBREL_QUIBREL_H
#define QUIBREL_QUIBREL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QUIBREL_API __attribute__((visibility("default")))
#else
#define QUIBREL_API
#endif

/* The version of the library the program was built against. */
#define QUIBREL_VERSION_MAJOR 0
#define QUIBREL_VERSION_MINOR 1
#define QUIBREL_VERSION_PATCH 0

/* The version of the library loaded: "MAJOR.MINOR.PATCH", and as a number
 * MAJOR * 10000 + MINOR * 100 + PATCH. */
QUIBREL_API const char* quibrel_version(void);
QUIBREL_API int quibrel_version_number(void);

typedef enum quibrel_result {
    QUIBREL_OK = 0,
    QUIBREL_ERROR_CANNOT_OPEN = 1,        /* the file cannot be opened or read */
    QUIBREL_ERROR_TOO_LARGE = 2,          /* the file or its member is above 256 MiB */
    QUIBREL_ERROR_UNKNOWN_FORMAT = 3,     /* neither an LHA archive nor a YM song */
    QUIBREL_ERROR_UNSUPPORTED_FORMAT = 4, /* YM4, mixed sample or tracker songs, LHA level 3, other methods */
    QUIBREL_ERROR_DAMAGED_ARCHIVE = 5,    /* the LHA header is cut short or contradicts itself */
    QUIBREL_ERROR_DEPACKING = 6,          /* the packed data do not unpack or fail their CRC */
    QUIBREL_ERROR_DAMAGED_SONG = 7,       /* the song's header or data lie */
    QUIBREL_ERROR_OUT_OF_MEMORY = 8,
    QUIBREL_ERROR_ENGINE_REFUSED = 9,    /* the chosen engine cannot play this song or rate */
    QUIBREL_ERROR_INVALID_ARGUMENT = 10, /* a null pointer, a value no choice has, a seek past the end */
} quibrel_result;

/* A short text for a result, in English ("not a YM song or LHA archive"). */
QUIBREL_API const char* quibrel_result_text(quibrel_result result);
/* What exactly went wrong in the last call on this thread that failed
 * (for a song that will not read: the kind of failure and its detail). */
QUIBREL_API const char* quibrel_error_message(void);

/* ---- Settings: one opaque record, one setter per choice. ---- */

typedef struct quibrel_settings quibrel_settings;

typedef enum quibrel_engine {
    QUIBREL_ENGINE_CLASSIC = 0, /* the classic emulator, exact to the classic program (default) */
    QUIBREL_ENGINE_HIFI = 1,    /* the chip modelled at its own step rate, for listening */
} quibrel_engine;

typedef enum quibrel_end {
    QUIBREL_END_ONE_PASS = 0, /* the song's frames once, then the end (default) */
    QUIBREL_END_LOOP = 1,     /* from the last frame back to the loop frame, without end */
} quibrel_end;

/* Defaults: classic engine, 44100 Hz, two channels, one pass. NULL when out
 * of memory. */
QUIBREL_API quibrel_settings* quibrel_settings_new(void);
QUIBREL_API void quibrel_settings_free(quibrel_settings* settings);
QUIBREL_API quibrel_result quibrel_settings_set_engine(quibrel_settings* settings, quibrel_engine engine);
/* 22050 (the classic chip's own rate; the classic engine only), 44100 or
 * 48000. The classic engine is resampled with libsoxr at high quality to
 * the last two, as the exports are. */
QUIBREL_API quibrel_result quibrel_settings_set_rate(quibrel_settings* settings, int rate);
/* 1 or 2 (interleaved; both the same signal). */
QUIBREL_API quibrel_result quibrel_settings_set_channels(quibrel_settings* settings, int channels);
QUIBREL_API quibrel_result quibrel_settings_set_end(quibrel_settings* settings, quibrel_end end);

/* The machine the hi-fi engine sounds as (the classic engine has its own
 * sound and ignores it). */
typedef enum quibrel_machine {
    QUIBREL_MACHINE_SONG = 0,      /* the song's, by its chip clock (default) */
    QUIBREL_MACHINE_ATARI_ST = 1,  /* YM2149 at its measured levels, outputs tied, the ST's filter */
    QUIBREL_MACHINE_ATARI_STE = 2, /* as the ST without its filter */
    QUIBREL_MACHINE_CPC = 3,       /* AY-3-8912, voices added, ABC stereo */
    QUIBREL_MACHINE_SPECTRUM = 4,  /* AY-3-8912, voices added, ABC stereo */
    QUIBREL_MACHINE_MSX = 5,       /* AY-3-8910, voices added */
    QUIBREL_MACHINE_IDEAL = 6,     /* the chip as its datasheet draws it */
} quibrel_machine;

/* Where the hi-fi engine's voices stand with two channels: A left, B centre,
 * C right for ABC, and so on. */
typedef enum quibrel_stereo {
    QUIBREL_STEREO_MACHINE = 0, /* the machine's own: ABC on the CPC and Spectrum, else mono (default) */
    QUIBREL_STEREO_MONO = 1,
    QUIBREL_STEREO_ABC = 2,
    QUIBREL_STEREO_ACB = 3,
    QUIBREL_STEREO_BAC = 4,
    QUIBREL_STEREO_BCA = 5,
    QUIBREL_STEREO_CAB = 6,
    QUIBREL_STEREO_CBA = 7,
} quibrel_stereo;

QUIBREL_API quibrel_result quibrel_settings_set_machine(quibrel_settings* settings, quibrel_machine machine);
QUIBREL_API quibrel_result quibrel_settings_set_stereo(quibrel_settings* settings, quibrel_stereo stereo);
/* 0 (mono) to 100 (hard left and right, the default). */
QUIBREL_API quibrel_result quibrel_settings_set_separation(quibrel_settings* settings, int percent);
/* With QUIBREL_END_ONE_PASS: the loop part played this many more times
 * after the pass (0 to 1000; default 0), and a fade-out over the last
 * milliseconds of it all (0 to 3600000; default 0). A song whose loop frame
 * is its end has no loop part. QUIBREL_END_LOOP plays on without a fade. */
QUIBREL_API quibrel_result quibrel_settings_set_loops(quibrel_settings* settings, int loops);
QUIBREL_API quibrel_result quibrel_settings_set_fade_ms(quibrel_settings* settings, int milliseconds);
/* The subtune of an SNDH song to play, from 1 (0, the default: the one the
 * path names, else the song's own default). A YM song has one tune and
 * takes no notice; opening an SNDH song without that subtune fails with
 * QUIBREL_ERROR_INVALID_ARGUMENT. */
QUIBREL_API quibrel_result quibrel_settings_set_subtune(quibrel_settings* settings, int subtune);

/* ---- Songs ---- */

typedef struct quibrel_song quibrel_song;

/* Opens a song with the settings (NULL: the defaults), which are copied.
 * On success *song is the new song; on failure it is NULL and
 * quibrel_error_message() says why. */
QUIBREL_API quibrel_result quibrel_open_file(const char* path, const quibrel_settings* settings,
                                             quibrel_song** song);
QUIBREL_API quibrel_result quibrel_open_memory(const void* data, size_t size,
                                               const quibrel_settings* settings, quibrel_song** song);
QUIBREL_API void quibrel_close(quibrel_song* song);

/* The song's facts. Texts are UTF-8 (bytes that are not are read as
 * Latin-1), control characters but the newline as spaces, as the exports
 * tag them; "" where the song has none (YM2 and YM3 songs carry no texts). */
QUIBREL_API const char* quibrel_song_format(
    const quibrel_song* song); /* "YM2", "YM3", "YM3b", "YM5", "YM6", "SNDH" */
/* "LHA", "Pack-Ice" (an SNDH song packed) or "" (unpacked). */
QUIBREL_API const char* quibrel_song_container(const quibrel_song* song);
QUIBREL_API const char* quibrel_song_title(const quibrel_song* song);
QUIBREL_API const char* quibrel_song_author(const quibrel_song* song);
QUIBREL_API const char* quibrel_song_comment(const quibrel_song* song);
QUIBREL_API uint32_t quibrel_song_clock(const quibrel_song* song);      /* the chip's clock, Hz */
QUIBREL_API uint32_t quibrel_song_frame_rate(const quibrel_song* song); /* frames a second */
QUIBREL_API uint32_t quibrel_song_frames(const quibrel_song* song);
QUIBREL_API uint32_t quibrel_song_loop_frame(const quibrel_song* song);
QUIBREL_API uint64_t quibrel_song_duration_ms(const quibrel_song* song); /* one pass */
/* The machine the song comes from by its chip clock: "atari-st", "cpc",
 * "spectrum" or "msx". */
QUIBREL_API const char* quibrel_song_machine(const quibrel_song* song);
/* An SNDH song's subtunes and the one open (1-based); 1 and 1 for a YM song.
 * An SNDH song's title is the subtune's name where the song names it (the
 * song's title then its comment), else the song's title, with "N/M" where
 * it has several. */
QUIBREL_API int quibrel_song_subtunes(const quibrel_song* song);
QUIBREL_API int quibrel_song_subtune(const quibrel_song* song);

/* The output: its rate and channels, the samples (per channel) the song
 * lasts (one pass and the loops asked for), and the sample (per channel) the
 * next render starts at, counted from the song's start. */
QUIBREL_API int quibrel_rate(const quibrel_song* song);
QUIBREL_API int quibrel_channels(const quibrel_song* song);
QUIBREL_API uint64_t quibrel_length_samples(const quibrel_song* song);
QUIBREL_API uint64_t quibrel_position_samples(const quibrel_song* song);

/* Renders up to count samples per channel, interleaved, into out (room for
 * count x channels values) and returns how many it wrote: fewer than count
 * only at the song's end, 0 after it. Floats lie in -1..1; 16-bit samples
 * are those a 16-bit WAV export holds. Negative on failure (out of memory). */
QUIBREL_API int64_t quibrel_render_f32(quibrel_song* song, float* out, size_t count);
QUIBREL_API int64_t quibrel_render_s16(quibrel_song* song, int16_t* out, size_t count);

/* Goes to a frame, or to the frame sounding at a time, with the effects
 * started afresh: the next render begins with that frame. A frame past the
 * song's last is an invalid argument. */
QUIBREL_API quibrel_result quibrel_seek_frame(quibrel_song* song, uint32_t frame);
QUIBREL_API quibrel_result quibrel_seek_ms(quibrel_song* song, uint64_t ms);

#ifdef __cplusplus
}
#endif

#endif
