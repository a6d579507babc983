// libquibrel through its C API: the samples of quibrel-cli's 16-bit WAV
// export at the same settings, the song's facts, every failure with its
// code and words, seeking, the song's end, and songs on two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "quibrel/quibrel.h"
#include "tests/cli/cli_runner.h"
#include "tools/ym_song_writer.h"

namespace {

const std::string kData = QUIBREL_TEST_DATA;
const std::string kSongs = std::string(QUIBREL_SOURCE_DIR) + "/songs";

// Owns the library's settings for the length of a test. The setters are checked with EXPECT, since
// ASSERT returns from the function and cannot be used in a constructor. Without an end given, the
// song plays one pass, which renderAll needs in order to finish.
struct Settings {
    quibrel_settings* raw = quibrel_settings_new();
    Settings(quibrel_engine engine, int rate, int channels, quibrel_end end = QUIBREL_END_ONE_PASS) {
        EXPECT_EQ(quibrel_settings_set_engine(raw, engine), QUIBREL_OK);
        EXPECT_EQ(quibrel_settings_set_rate(raw, rate), QUIBREL_OK);
        EXPECT_EQ(quibrel_settings_set_channels(raw, channels), QUIBREL_OK);
        EXPECT_EQ(quibrel_settings_set_end(raw, end), QUIBREL_OK);
    }
    ~Settings() { quibrel_settings_free(raw); }
};

// Closes the song at the end of the scope, also when an ASSERT leaves the test early. After a
// refused opening raw is still null, and quibrel_close is called with that.
struct Song {
    quibrel_song* raw = nullptr;
    ~Song() { quibrel_close(raw); }
};

// The 16-bit samples of a WAV file's data chunk.
std::vector<int16_t> wavSamples(const std::string& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    // The chunks start at byte 12, after "RIFF", the file's size and "WAVE". The condition makes
    // sure that a chunk's 8 header bytes are there before they are read.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // A data chunk that claims more than the file holds is cut to the bytes present, so
            // the copy below stays inside the buffer. An odd last byte is dropped by the division.
            std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
            return samples;
        }
        // On to the next chunk: 8 header bytes, the content, and a padding byte when the size is
        // odd. A chunk of 5 bytes moves the position by 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

// Every sample of the song, interleaved, rendered in uneven amounts.
std::vector<int16_t> renderAll(quibrel_song* song) {
    const int channels = quibrel_channels(song);
    std::vector<int16_t> all;
    // 3001 samples for each channel. The number is no multiple of a song frame (882 samples at
    // 44100 Hz and 50 frames a second, 960 at 48000), so the calls end at changing places within
    // the frames.
    std::vector<int16_t> block(3001 * channels);
    for (;;) {
        const int64_t got = quibrel_render_s16(song, block.data(), 3001);
        EXPECT_GE(got, 0);
        // 0 is the song's end. A negative result has already failed the check above and ends the
        // loop as well. A looping song gives no such end, so this function is for songs of one
        // pass or a set number of loops.
        if (got <= 0) break;
        // The library counts samples per channel, the vector counts them singly: 3001 rendered in
        // stereo are 6002 values.
        all.insert(all.end(), block.begin(), block.begin() + got * channels);
    }
    return all;
}

// The process number keeps test programs that run at the same time from writing to each other's
// files.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("libquibrel-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// The samples and channels of a 16-bit WAV file's data chunk.
struct WavData {
    std::vector<int16_t> samples;
    int channels = 0;
};

WavData wavData(const std::string& path) {
    WavData wav;
    const std::vector<uint8_t> bytes = readBytes(path);
    // The channel count is the two-byte little-endian number at byte 22, which holds when the
    // format chunk comes first in the file. A file too short for it keeps 0 and fails the check of
    // the channels.
    if (bytes.size() >= 24) wav.channels = bytes[22] | (bytes[23] << 8);
    wav.samples = wavSamples(path);
    return wav;
}

// A song's export at some options, and the library's settings that must
// give the same samples.
struct ExportCase {
    // The name becomes part of the test's name and of the temporary WAV's, so it has to be unique
    // and made of letters, digits and underscores.
    const char* name;
    std::string song;
    quibrel_engine engine;
    int rate;
    // The channels asked of the library; those of the exported WAV are in engineChannels. The two
    // may differ, as a mono export is also compared with a two-channel rendering.
    int channels;
    // Extra words for the command line. What they change must be matched by choose below or by the
    // other fields, or the two renderings are of different things.
    std::vector<std::string> options = {};
    void (*choose)(quibrel_settings*) = nullptr;
    // A case with 2 here must also ask for 2 channels, because the samples are then compared one
    // to one.
    int engineChannels = 1;  // 2: the voices placed in stereo
};

// GoogleTest finds this function by the type's namespace and prints the case's name with it,
// instead of the bytes of the structure.
void PrintTo(const ExportCase& c, std::ostream* out) {
    *out << c.name;
}

class SameAsExport : public ::testing::TestWithParam<ExportCase> {};

// Each case is rendered twice, by the command line tool into a WAV and by the library in this
// process, and the two must agree in every sample, in length and in channels. There is no
// tolerance: one differing sample fails the case.
TEST_P(SameAsExport, RendersTheSamplesOfTheWav16Export) {
    const ExportCase& c = GetParam();
    const std::string wav = tempPath(std::string(c.name) + ".wav");
    std::vector<std::string> args = {"export", "--format", "wav16", "--rate", std::to_string(c.rate)};
    // The export's engine named, as its default (hi-fi for --format) is not the library's.
    args.insert(args.end(), {"--engine", c.engine == QUIBREL_ENGINE_HIFI ? "hifi" : "classic"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {c.song, wav});
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const WavData expected = wavData(wav);
    // The samples are in memory by now, so the file goes before any of the checks below can leave
    // the test.
    std::filesystem::remove(wav);
    // An empty or tiny export would make the comparison below pass without showing anything.
    ASSERT_GT(expected.samples.size(), 1000u);
    // Has to stand before the division below, as a WAV without a readable header gives 0 channels.
    ASSERT_EQ(expected.channels, c.engineChannels);
    const size_t frames = expected.samples.size() / static_cast<size_t>(expected.channels);

    Settings settings(c.engine, c.rate, c.channels);
    if (c.choose != nullptr) c.choose(settings.raw);
    Song song;
    ASSERT_EQ(quibrel_open_file(c.song.c_str(), settings.raw, &song.raw), QUIBREL_OK)
        << quibrel_error_message();
    // The length is per channel, so a two-channel song has the same length as its mono export.
    EXPECT_EQ(quibrel_length_samples(song.raw), frames);
    const std::vector<int16_t> got = renderAll(song.raw);
    ASSERT_EQ(got.size(), frames * c.channels);
    // A mono export's sample is in every channel; a stereo one's each in its own.
    size_t differing = 0;
    // The differences are counted and judged once, so that a wrong rendering gives one number and
    // not a message for each sample.
    for (size_t i = 0; i < got.size(); ++i) {
        // With a mono export and two channels, samples 4 and 5 of the library are both compared
        // with sample 2 of the export.
        const size_t at = expected.channels == 1 ? i / c.channels : i;
        if (got[i] != expected.samples[at]) ++differing;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(quibrel_position_samples(song.raw), frames);
}

// The counterpart of --machine cpc --stereo acb --separation 60 --loops 1 --fade 1.5, the fade
// being in seconds there and in milliseconds here. The SNDH timer case uses it too, without
// --loops among its options, so it passes only if the loop count changes nothing in that song.
void cpcAcbLoopedAndFaded(quibrel_settings* settings) {
    EXPECT_EQ(quibrel_settings_set_machine(settings, QUIBREL_MACHINE_CPC), QUIBREL_OK);
    EXPECT_EQ(quibrel_settings_set_stereo(settings, QUIBREL_STEREO_ACB), QUIBREL_OK);
    EXPECT_EQ(quibrel_settings_set_separation(settings, 60), QUIBREL_OK);
    EXPECT_EQ(quibrel_settings_set_loops(settings, 1), QUIBREL_OK);
    EXPECT_EQ(quibrel_settings_set_fade_ms(settings, 1500), QUIBREL_OK);
}

// The counterpart of --loops 2 --fade 1; a change to one side needs the same change to the other.
void loopedTwiceAndFaded(quibrel_settings* settings) {
    EXPECT_EQ(quibrel_settings_set_loops(settings, 2), QUIBREL_OK);
    EXPECT_EQ(quibrel_settings_set_fade_ms(settings, 1000), QUIBREL_OK);
}

// With two channels asked for, the mono layout puts the same sample into both, which is why its
// case keeps engineChannels at 1.
void steMono(quibrel_settings* settings) {
    EXPECT_EQ(quibrel_settings_set_machine(settings, QUIBREL_MACHINE_ATARI_STE), QUIBREL_OK);
    EXPECT_EQ(quibrel_settings_set_stereo(settings, QUIBREL_STEREO_MONO), QUIBREL_OK);
}

// The cases spread over both engines, the three rates, one and two channels, packed and plain
// files. A case without a choose function tests defaults: ym6_hifi_48000_mono gives the export
// --stereo mono but the library just one channel, and the two must come to the same samples. The
// function at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Songs, SameAsExport,
    ::testing::Values(
        ExportCase{"ym2_classic_22050_mono", kSongs + "/demo-ym2.ym", QUIBREL_ENGINE_CLASSIC, 22050, 1},
        ExportCase{"ym6_classic_44100_stereo", kData + "/formats/ym6-effects.ym", QUIBREL_ENGINE_CLASSIC,
                   44100, 2},
        ExportCase{"ym5_classic_48000_mono", kData + "/formats/ym5-timer-drums-60hz-level2.lzh",
                   QUIBREL_ENGINE_CLASSIC, 48000, 1},
        ExportCase{"ym3b_classic_44100_loops_fade",
                   kData + "/formats/ym3b-loop.ym",
                   QUIBREL_ENGINE_CLASSIC,
                   44100,
                   1,
                   {"--loops", "2", "--fade", "1"},
                   loopedTwiceAndFaded},
        // The song's machine and its own layout (mono on the ST) by default.
        ExportCase{"ym3_hifi_44100_stereo", kSongs + "/demo-ym3.ym", QUIBREL_ENGINE_HIFI, 44100, 2},
        // A Spectrum song in ABC stereo, its machine's own.
        ExportCase{"ym6_hifi_44100_spectrum_abc",
                   kData + "/formats/ym6-effects-level2.lzh",
                   QUIBREL_ENGINE_HIFI,
                   44100,
                   2,
                   {},
                   nullptr,
                   2},
        ExportCase{"ym6_hifi_48000_mono",
                   kData + "/formats/ym6-effects-unpacked.ym",
                   QUIBREL_ENGINE_HIFI,
                   48000,
                   1,
                   {"--stereo", "mono"}},
        ExportCase{"ym6_hifi_44100_ste_mono",
                   kData + "/formats/ym6-effects-unpacked.ym",
                   QUIBREL_ENGINE_HIFI,
                   44100,
                   2,
                   {"--machine", "atari-ste", "--stereo", "mono"},
                   steMono},
        ExportCase{
            "ym3b_hifi_48000_cpc_acb_loops_fade",
            kData + "/formats/ym3b-loop.ym",
            QUIBREL_ENGINE_HIFI,
            48000,
            2,
            {"--machine", "cpc", "--stereo", "acb", "--separation", "60", "--loops", "1", "--fade", "1.5"},
            cpcAcbLoopedAndFaded,
            2},
        // SNDH songs on the emulated Atari ST: a replay writing frames at the
        // vertical blank (3 minutes, the last 10 s fading), and a timer voice
        // made by MFP Timer A, on the CPC's chip in ACB stereo.
        ExportCase{"sndh_hifi_44100_vbl", kData + "/sndh/vbl-frames.sndh", QUIBREL_ENGINE_HIFI, 44100, 2},
        ExportCase{"sndh_hifi_48000_timer_cpc_acb",
                   kData + "/sndh/timer-a-voice.sndh",
                   QUIBREL_ENGINE_HIFI,
                   48000,
                   2,
                   {"--machine", "cpc", "--stereo", "acb", "--separation", "60", "--fade", "1.5"},
                   cpcAcbLoopedAndFaded,
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibquibrelSong, TellsTheSongsFacts) {
    Song song;
    // Null settings stand for the defaults, which the rate and channels further down confirm.
    ASSERT_EQ(quibrel_open_file((kData + "/formats/ym6-effects-level2.lzh").c_str(), nullptr, &song.raw),
              QUIBREL_OK);
    EXPECT_STREQ(quibrel_song_format(song.raw), "YM6");
    EXPECT_STREQ(quibrel_song_container(song.raw), "LHA");
    EXPECT_GT(std::strlen(quibrel_song_title(song.raw)), 0u);
    EXPECT_EQ(quibrel_song_clock(song.raw), 1773400u);
    EXPECT_EQ(quibrel_song_frame_rate(song.raw), 50u);
    EXPECT_EQ(quibrel_song_frames(song.raw), 200u);
    EXPECT_EQ(quibrel_song_loop_frame(song.raw), 50u);
    // 200 frames at 50 a second are 4000 ms: the duration is that of one pass, without a repeat
    // from the loop frame.
    EXPECT_EQ(quibrel_song_duration_ms(song.raw), 4000u);
    EXPECT_STREQ(quibrel_song_machine(song.raw), "spectrum");
    EXPECT_EQ(quibrel_rate(song.raw), 44100);  // the defaults
    EXPECT_EQ(quibrel_channels(song.raw), 2);

    // Latin-1 texts with an escape and a newline come as UTF-8, the escape a space.
    Song texts;
    ASSERT_EQ(
        quibrel_open_file((kData + "/formats/ym5-timer-drums-60hz-unpacked.ym").c_str(), nullptr, &texts.raw),
        QUIBREL_OK);
    // A file that is not packed has an empty container name, not a null one, so it can be compared
    // as a string.
    EXPECT_STREQ(quibrel_song_container(texts.raw), "");
    EXPECT_STREQ(quibrel_song_machine(texts.raw), "cpc");
    EXPECT_EQ(quibrel_song_frame_rate(texts.raw), 60u);
    // The three texts are joined so that one search covers them all, whichever of them holds the
    // escape or the accented letter.
    const std::string all = std::string(quibrel_song_title(texts.raw)) + quibrel_song_author(texts.raw) +
                            quibrel_song_comment(texts.raw);
    EXPECT_EQ(all.find('\x1B'), std::string::npos) << all;
    // 0xC3 is the first UTF-8 byte of the letters U+00C0 to U+00FF: a Latin-1 0xE9 becomes 0xC3
    // 0xA9.
    EXPECT_NE(all.find("\xC3"), std::string::npos) << all;  // a Latin-1 letter, now two UTF-8 bytes
}

// An SNDH song's facts: its subtunes, the one the path or the settings
// name (else its default), each subtune's title and length from its tags.
TEST(LibquibrelSndh, OpensTheSubtuneAskedFor) {
    const std::string path = kData + "/sndh/three-subtunes.sndh";
    Song song;
    ASSERT_EQ(quibrel_open_file(path.c_str(), nullptr, &song.raw), QUIBREL_OK) << quibrel_error_message();
    EXPECT_STREQ(quibrel_song_format(song.raw), "SNDH");
    EXPECT_STREQ(quibrel_song_container(song.raw), "");
    EXPECT_EQ(quibrel_song_subtunes(song.raw), 3);
    EXPECT_EQ(quibrel_song_subtune(song.raw), 2);  // #!02
    EXPECT_STREQ(quibrel_song_title(song.raw), "Main");
    EXPECT_STREQ(quibrel_song_comment(song.raw), "Gloria");
    EXPECT_STREQ(quibrel_song_author(song.raw), "A. Composer");
    EXPECT_STREQ(quibrel_song_machine(song.raw), "atari-st");
    EXPECT_EQ(quibrel_song_frame_rate(song.raw), 50u);

    // Subtune 1 lasts 19000 ticks of 200 Hz: 95 s.
    Song named;
    // The subtune follows the path after a "#"; the file's own name has no such ending.
    ASSERT_EQ(quibrel_open_file((path + "#1").c_str(), nullptr, &named.raw), QUIBREL_OK);
    EXPECT_EQ(quibrel_song_subtune(named.raw), 1);
    EXPECT_STREQ(quibrel_song_title(named.raw), "Intro");
    EXPECT_EQ(quibrel_song_duration_ms(named.raw), 95000u);
    // The length in samples comes from the subtune's own time: 95 s at 44100 Hz are 4189500
    // samples.
    EXPECT_EQ(quibrel_length_samples(named.raw), 95u * 44100);

    // The settings' subtune over the path's; one the song has not is refused.
    Settings third(QUIBREL_ENGINE_CLASSIC, 48000, 1);
    ASSERT_EQ(quibrel_settings_set_subtune(third.raw, 3), QUIBREL_OK);
    Song chosen;
    ASSERT_EQ(quibrel_open_file((path + "#1").c_str(), third.raw, &chosen.raw), QUIBREL_OK);
    EXPECT_EQ(quibrel_song_subtune(chosen.raw), 3);
    EXPECT_STREQ(quibrel_song_title(chosen.raw), "End");
    // 30 s at the 48000 Hz of these settings, so the length follows both the chosen subtune and
    // the chosen rate.
    EXPECT_EQ(quibrel_length_samples(chosen.raw), 30u * 48000);
    // The settings accept 4, since they know nothing of the song that will be opened with them.
    // The number is refused when it meets a song with three subtunes.
    ASSERT_EQ(quibrel_settings_set_subtune(third.raw, 4), QUIBREL_OK);
    Song missing;
    EXPECT_EQ(quibrel_open_file(path.c_str(), third.raw, &missing.raw), QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(missing.raw, nullptr);
    EXPECT_NE(std::string(quibrel_error_message()).find("no subtune 4"), std::string::npos)
        << quibrel_error_message();
    // A negative number fits no song and is refused by the setter already.
    EXPECT_EQ(quibrel_settings_set_subtune(third.raw, -1), QUIBREL_ERROR_INVALID_ARGUMENT);

    // A YM song has its one tune whatever the settings say.
    Song ym;
    // The settings still ask for subtune 4, which an SNDH song without it refuses; a YM song opens
    // all the same.
    ASSERT_EQ(quibrel_open_file((kSongs + "/demo-ym3.ym").c_str(), third.raw, &ym.raw), QUIBREL_OK);
    EXPECT_EQ(quibrel_song_subtunes(ym.raw), 1);
    EXPECT_EQ(quibrel_song_subtune(ym.raw), 1);
}

// A song packed with Pack-Ice, from memory, plays sample for sample as the
// unpacked one; the classic engine's settings do not stop an SNDH song.
TEST(LibquibrelSndh, APackedSongFromMemoryPlaysAsTheUnpacked) {
    Settings settings(QUIBREL_ENGINE_CLASSIC, 44100, 2);
    Song unpacked;
    ASSERT_EQ(quibrel_open_file((kData + "/sndh/vbl-frames.sndh").c_str(), settings.raw, &unpacked.raw),
              QUIBREL_OK)
        << quibrel_error_message();
    const std::vector<uint8_t> bytes = readBytes(kData + "/sndh/vbl-frames-ice.sndh");
    Song packed;
    // The size is handed over with the bytes, and the vector lives until the end of the test,
    // longer than the rendering needs it.
    ASSERT_EQ(quibrel_open_memory(bytes.data(), bytes.size(), settings.raw, &packed.raw), QUIBREL_OK)
        << quibrel_error_message();
    EXPECT_STREQ(quibrel_song_container(packed.raw), "Pack-Ice");
    EXPECT_STREQ(quibrel_song_title(packed.raw), "VBL frames");
    const std::vector<int16_t> expected = renderAll(unpacked.raw);
    // 180 s at 44100 Hz in two channels are 15876000 values. The exact size also makes sure that
    // the comparison below is not one of two empty songs.
    ASSERT_EQ(expected.size(), 180u * 44100 * 2);  // no length in its tags: 3 minutes
    // Two silent songs would be equal as well, so the unpacked one has to sound.
    EXPECT_NE(*std::max_element(expected.begin(), expected.end()), 0);
    EXPECT_EQ(renderAll(packed.raw), expected);
}

// The machine only runs forward: a seek ahead runs it on, a seek back starts
// it again; what follows a seek is what the uninterrupted song has there.
TEST(LibquibrelSndh, SeeksLandWhereTheWholeSongHasTheFrame) {
    Settings settings(QUIBREL_ENGINE_HIFI, 48000, 1);
    Song whole;
    ASSERT_EQ(quibrel_open_file((kData + "/sndh/timer-a-voice.sndh").c_str(), settings.raw, &whole.raw),
              QUIBREL_OK);
    // The reference is rendered in one go by a song that is not sought in; the seeks below are
    // made on a second song of the same file and settings.
    const std::vector<int16_t> all = renderAll(whole.raw);
    Song song;
    ASSERT_EQ(quibrel_open_file((kData + "/sndh/timer-a-voice.sndh").c_str(), settings.raw, &song.raw),
              QUIBREL_OK);
    std::vector<int16_t> piece(5000);
    // The first seek then starts from within the song and not from its untouched beginning.
    ASSERT_EQ(quibrel_render_s16(song.raw, piece.data(), 1000), 1000);
    // Ahead into what was rendered, ahead past it, back, and to the start.
    for (const uint32_t frame : {1u, 400u, 120u, 0u, 8999u}) {
        ASSERT_EQ(quibrel_seek_frame(song.raw, frame), QUIBREL_OK) << frame;
        // 48000 samples a second over 50 frames a second are 960 a frame: frame 400 starts at
        // sample 384000.
        const size_t at = size_t{frame} * 960;
        EXPECT_EQ(quibrel_position_samples(song.raw), at);
        const int64_t got = quibrel_render_s16(song.raw, piece.data(), piece.size());
        // After a seek to frame 8999 only the 960 samples of the last frame are left, so the call
        // gives fewer than the 5000 asked for.
        ASSERT_EQ(got, static_cast<int64_t>(std::min(piece.size(), all.size() - at))) << frame;
        EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + got, all.begin() + static_cast<long>(at)))
            << "after a seek to frame " << frame;
    }
    // Frames count from 0, so 9000 is one past the end.
    EXPECT_EQ(quibrel_seek_frame(song.raw, 9000), QUIBREL_ERROR_INVALID_ARGUMENT);
}

// The song is well formed as a file, ten empty frames with a clock that is too slow. The refusal
// therefore has to come from the engine and not from the reading of the format.
std::vector<uint8_t> slowClockSong() {
    Ym56Song song;
    song.clockHz = 200;  // 25 chip steps a second: fewer than its 50 frames
    song.frames.assign(10, Frame16{});
    return ym56MemberBytes(song);
}

// A Pack-Ice packed song without the second half of its data.
std::vector<uint8_t> cutPackedSong() {
    // The beginning stays, so the data is still recognised as packed and fails in the unpacking,
    // not as an unknown format.
    std::vector<uint8_t> bytes = readBytes(kData + "/sndh/vbl-frames-ice.sndh");
    bytes.resize(bytes.size() / 2);
    return bytes;
}

struct FailureCase {
    const char* name;
    // An empty name selects the bytes below, so a case fills in one of the two.
    std::string file;            // a file to open, or
    std::vector<uint8_t> bytes;  // bytes to open from memory
    quibrel_engine engine;
    quibrel_result result;
    // A part of the message, enough to tell the reason; the rest of the wording may change without
    // breaking the test.
    const char* words;  // in the message
};

// Keeps the output to the case's name, as for the export cases.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, GiveTheirCodeAndWhatIsWrong) {
    const FailureCase& c = GetParam();
    Settings settings(c.engine, 44100, 2);
    // The pointer starts as something other than null, so that the null found afterwards must have
    // been written by the failed opening. It is not read through, only compared.
    quibrel_song* song = reinterpret_cast<quibrel_song*>(&settings);  // must be cleared
    const quibrel_result result =
        c.file.empty() ? quibrel_open_memory(c.bytes.data(), c.bytes.size(), settings.raw, &song)
                       : quibrel_open_file(c.file.c_str(), settings.raw, &song);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(song, nullptr);
    EXPECT_NE(std::string(quibrel_error_message()).find(c.words), std::string::npos)
        << quibrel_error_message();
    // The code's own text must be more than the text for success, whatever the detailed message
    // says.
    EXPECT_STRNE(quibrel_result_text(result), quibrel_result_text(QUIBREL_OK));
}

// The cases fail at different stages: finding the file, reading the archive's header, unpacking,
// recognising the format, reading the song, and starting the engine. Each has to be told apart by
// its code. The two engine refusals need the hi-fi engine named in their cases, as does the
// looping init routine, which must end in an error instead of hanging the opening.
INSTANTIATE_TEST_SUITE_P(Songs, Failures,
                         ::testing::Values(FailureCase{"missing",
                                                       kData + "/no-such-song.ym",
                                                       {},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_CANNOT_OPEN,
                                                       "No such file"},
                                           FailureCase{"too_large",
                                                       kData + "/archives/declares-2gb.lzh",
                                                       {},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_TOO_LARGE,
                                                       "too large"},
                                           FailureCase{"text",
                                                       "",
                                                       {'h', 'e', 'l', 'l', 'o', '\n'},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_UNKNOWN_FORMAT,
                                                       "Not a YM song"},
                                           FailureCase{"ym4",
                                                       "",
                                                       {'Y', 'M', '4', '!', 0, 0, 0, 0},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_UNSUPPORTED_FORMAT,
                                                       "YM4"},
                                           FailureCase{"lh6",
                                                       kData + "/archives/method-lh6.lzh",
                                                       {},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_UNSUPPORTED_FORMAT,
                                                       "-lh6-"},
                                           FailureCase{"header_size_0",
                                                       kData + "/archives/header-size-0.lzh",
                                                       {},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_DAMAGED_ARCHIVE,
                                                       "header"},
                                           FailureCase{"crc",
                                                       kData + "/archives/crc-mismatch.lzh",
                                                       {},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_DEPACKING,
                                                       "CRC"},
                                           FailureCase{"no_frames",
                                                       kData + "/archives/no-frames.lzh",
                                                       {},
                                                       QUIBREL_ENGINE_CLASSIC,
                                                       QUIBREL_ERROR_DAMAGED_SONG,
                                                       "frame"},
                                           FailureCase{"slow_clock", "", slowClockSong(), QUIBREL_ENGINE_HIFI,
                                                       QUIBREL_ERROR_ENGINE_REFUSED, "hi-fi"},
                                           // Its first subtune's init loops for ever.
                                           FailureCase{"sndh_init_loops",
                                                       kData + "/sndh/hostile.sndh",
                                                       {},
                                                       QUIBREL_ENGINE_HIFI,
                                                       QUIBREL_ERROR_ENGINE_REFUSED,
                                                       "init"},
                                           FailureCase{"sndh_packing_cut_short", "", cutPackedSong(),
                                                       QUIBREL_ENGINE_HIFI, QUIBREL_ERROR_DEPACKING,
                                                       "do not unpack"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each value is refused by the setter itself, before a song is involved. Several lie just past a
// limit: 101 for the separation, one millisecond over an hour for the fade, and -1 for the loops.
TEST(LibquibrelSettings, RefuseValuesThatAreNoChoice) {
    quibrel_settings* settings = quibrel_settings_new();
    EXPECT_EQ(quibrel_settings_set_rate(settings, 32000), QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_channels(settings, 3), QUIBREL_ERROR_INVALID_ARGUMENT);
    // The casts make numbers that are no enumerator, as a C caller could pass them.
    EXPECT_EQ(quibrel_settings_set_engine(settings, static_cast<quibrel_engine>(7)),
              QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_end(settings, static_cast<quibrel_end>(7)),
              QUIBREL_ERROR_INVALID_ARGUMENT);
    // Missing settings give an error code like a wrong value.
    EXPECT_EQ(quibrel_settings_set_rate(nullptr, 44100), QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_machine(settings, static_cast<quibrel_machine>(7)),
              QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_stereo(settings, static_cast<quibrel_stereo>(-1)),
              QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_separation(settings, 101), QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_loops(settings, -1), QUIBREL_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(quibrel_settings_set_fade_ms(settings, 3600001), QUIBREL_ERROR_INVALID_ARGUMENT);
    // The refused values left the defaults; the hi-fi engine has no 22050 Hz.
    ASSERT_EQ(quibrel_settings_set_engine(settings, QUIBREL_ENGINE_HIFI), QUIBREL_OK);
    Song song;
    ASSERT_EQ(quibrel_open_file((kSongs + "/demo-ym3.ym").c_str(), settings, &song.raw), QUIBREL_OK);
    // The song shows what the settings hold: neither the refused 32000 Hz nor the refused 3
    // channels took hold.
    EXPECT_EQ(quibrel_rate(song.raw), 44100);
    EXPECT_EQ(quibrel_channels(song.raw), 2);
    // 22050 Hz is a valid setting on its own, as the classic engine renders it. Only together with
    // the hi-fi engine is it refused, and that shows when a song is opened.
    ASSERT_EQ(quibrel_settings_set_rate(settings, 22050), QUIBREL_OK);
    Song refused;
    EXPECT_EQ(quibrel_open_file((kSongs + "/demo-ym3.ym").c_str(), settings, &refused.raw),
              QUIBREL_ERROR_ENGINE_REFUSED);
    quibrel_settings_free(settings);
}

TEST(LibquibrelSeek, LandsOnTheFrameAndGoesOnFromThere) {
    for (quibrel_engine engine : {QUIBREL_ENGINE_CLASSIC, QUIBREL_ENGINE_HIFI}) {
        Settings settings(engine, 48000, 1);
        Song song;
        ASSERT_EQ(quibrel_open_file((kData + "/formats/ym3b-loop.ym").c_str(), settings.raw, &song.raw),
                  QUIBREL_OK);
        // This leaves the song at its end, so the first seek also shows that a finished song can
        // be taken up again.
        const std::vector<int16_t> whole = renderAll(song.raw);
        // 2 s into a 50 Hz song is frame 100, 96000 samples from the start.
        ASSERT_EQ(quibrel_seek_ms(song.raw, 2000), QUIBREL_OK);
        EXPECT_EQ(quibrel_position_samples(song.raw), 96000u);
        const std::vector<int16_t> rest = renderAll(song.raw);
        // The song has 150 frames of 960 samples, 144000 in all, so 48000 are left after the seek.
        // Lengths are compared here, not samples.
        EXPECT_EQ(rest.size(), whole.size() - 96000) << engine;
        ASSERT_EQ(quibrel_seek_frame(song.raw, 149), QUIBREL_OK);
        EXPECT_EQ(quibrel_position_samples(song.raw), 149u * 960);
        // Frame 149 is the last. The refused time of 3000 ms below is the same place, frame 150,
        // given in milliseconds.
        EXPECT_EQ(quibrel_seek_frame(song.raw, 150), QUIBREL_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(quibrel_seek_ms(song.raw, 3000), QUIBREL_ERROR_INVALID_ARGUMENT);
        // A seek back to the start plays the song again as it first played,
        // but for the noise generator's and envelope's positions: the same length.
        ASSERT_EQ(quibrel_seek_frame(song.raw, 0), QUIBREL_OK);
        EXPECT_EQ(renderAll(song.raw).size(), whole.size());
    }
}

TEST(LibquibrelEnd, ALoopingSongGoesOnThroughItsLoopFrame) {
    // The two settings differ in nothing but the end, so a difference in the first pass could come
    // only from that.
    Settings once(QUIBREL_ENGINE_CLASSIC, 22050, 1);
    Settings looping(QUIBREL_ENGINE_CLASSIC, 22050, 1, QUIBREL_END_LOOP);
    Song first;
    Song second;
    const std::string path = kData + "/formats/ym3b-loop.ym";
    ASSERT_EQ(quibrel_open_file(path.c_str(), once.raw, &first.raw), QUIBREL_OK);
    ASSERT_EQ(quibrel_open_file(path.c_str(), looping.raw, &second.raw), QUIBREL_OK);
    const std::vector<int16_t> pass = renderAll(first.raw);
    // Room for three passes, asked for in a single call: a looping song must fill it completely,
    // where a one-pass song would stop after a third. renderAll would not return for this song.
    std::vector<int16_t> longer(pass.size() * 3);
    ASSERT_EQ(quibrel_render_s16(second.raw, longer.data(), longer.size()),
              static_cast<int64_t>(longer.size()));
    // The first pass is the one-pass song; after it the song goes on, not silent.
    EXPECT_TRUE(std::equal(pass.begin(), pass.end(), longer.begin()));
    const auto after = longer.begin() + static_cast<long>(pass.size());
    // A highest value that differs from the lowest shows movement in the signal. A test for values
    // other than 0 would also accept a constant level, which is silence too.
    EXPECT_NE(*std::max_element(after, longer.end()), *std::min_element(after, longer.end()));
}

// Each of two different songs is rendered alone first, then both at once, and samples and error
// messages must be the same. State shared between songs, or one message for the whole process,
// would show as a difference.
TEST(LibquibrelThreads, SongsOnTwoThreadsRenderAsAlone) {
    struct Run {
        std::string song;
        quibrel_engine engine;
        std::string bad;  // a file that fails, for the thread's own message
        std::vector<int16_t> samples;
        std::string message;
    };
    // The failure comes first and its message is read last, after a successful opening and a whole
    // rendering. The result thus depends on the message being kept per thread and not cleared by
    // later successes.
    auto run = [](Run& r) {
        Settings settings(r.engine, 44100, 2);
        quibrel_song* none = nullptr;
        quibrel_open_file(r.bad.c_str(), settings.raw, &none);
        Song song;
        // The samples then stay empty and fail the comparison with those rendered alone, which
        // were checked not to be empty.
        if (quibrel_open_file(r.song.c_str(), settings.raw, &song.raw) != QUIBREL_OK) return;
        r.samples = renderAll(song.raw);
        r.message = quibrel_error_message();  // the failure before, whatever the other thread did since
    };
    Run aloneA{kData + "/formats/ym6-effects.ym", QUIBREL_ENGINE_HIFI, "/nonexistent/song.ym", {}, {}};
    Run aloneB{kSongs + "/demo-ym2.ym", QUIBREL_ENGINE_CLASSIC, kData + "/archives/crc-mismatch.lzh", {}, {}};
    run(aloneA);
    run(aloneB);
    ASSERT_FALSE(aloneA.samples.empty());
    ASSERT_FALSE(aloneB.samples.empty());
    // With equal messages, one thread reading the other's would go unnoticed.
    ASSERT_NE(aloneA.message, aloneB.message);
    // How the threads overlap differs from run to run; three rounds give a clash more chances to
    // show.
    for (int round = 0; round < 3; ++round) {
        // New results for each round, so that nothing left from the round before can pass for this
        // one's.
        Run togetherA{aloneA.song, aloneA.engine, aloneA.bad, {}, {}};
        Run togetherB{aloneB.song, aloneB.engine, aloneB.bad, {}, {}};
        // A thread copies its arguments unless told otherwise; std::ref lets it write into the Run
        // that is compared below.
        std::thread first(run, std::ref(togetherA));
        std::thread second(run, std::ref(togetherB));
        // Both threads must have ended before their results are read.
        first.join();
        second.join();
        EXPECT_EQ(togetherA.samples, aloneA.samples);
        EXPECT_EQ(togetherB.samples, aloneB.samples);
        EXPECT_EQ(togetherA.message, aloneA.message);
        EXPECT_EQ(togetherB.message, aloneB.message);
    }
}

TEST(LibquibrelVersion, IsTheHeadersVersion) {
    // The library is asked at run time, the macros come from the header the test was built with,
    // so a mismatch of the two shows here. Version 1.2.3 would be the number 10203.
    EXPECT_EQ(quibrel_version_number(),
              QUIBREL_VERSION_MAJOR * 10000 + QUIBREL_VERSION_MINOR * 100 + QUIBREL_VERSION_PATCH);
    EXPECT_EQ(std::string(quibrel_version()), std::to_string(QUIBREL_VERSION_MAJOR) + "." +
                                                  std::to_string(QUIBREL_VERSION_MINOR) + "." +
                                                  std::to_string(QUIBREL_VERSION_PATCH));
}

}  // namespace
