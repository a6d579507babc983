// quibrel-cli with --engine hifi: render and export write what the hi-fi
// song player renders in-process (render: 16-bit or float, little-endian,
// at 44.1 or 48 kHz; export: one pass through the encoder, a 16-bit WAV file
// by default, read back by sox; batches too), songs the engine cannot play
// fail with their own status and leave no file, and the usage rules keep
// the two engines' options apart. The classic engine stays the default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "formats/read_song.h"
#include "hifi_playback/hifi_song_player.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/decoded_audio.h"
#include "tools/ym_song_writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kYm3Demo = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const std::string kYm2Demo = QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym";
const std::string kYm6Effects = QUIBREL_TEST_DATA "/formats/ym6-effects.ym";

// The player's first `count` samples of a song as little-endian bytes.
std::vector<uint8_t> expectedBytes(const std::string& path, uint32_t rate, size_t count, bool asFloat) {
    SongRecord song;
    EXPECT_EQ(readSongFile(path.c_str(), song).error, SongReadError::Ok);
    HifiSongPlayer player;
    EXPECT_EQ(startHifiSong(player, song, rate), HifiResult::Ok);
    std::vector<uint8_t> bytes;
    if (asFloat) {
        std::vector<float> samples(count);
        renderHifiFloat(*player.engine, samples.data(), static_cast<int32_t>(count));
        for (float sample : samples) {
            uint32_t bits = 0;
            std::memcpy(&bits, &sample, 4);
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
        }
    } else {
        std::vector<int16_t> samples(count);
        renderHifi(*player.engine, samples.data(), static_cast<int32_t>(count));
        for (int16_t sample : samples) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample)));
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
        }
    }
    return bytes;
}

class CliHifiTest : public ::testing::Test {
protected:
    static inline fs::path dir;

    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("quibrel-cli-hifi-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
};

// Past the song's end the output loops on (the YM3 demo lasts 30.72 s).
TEST_F(CliHifiTest, RenderWritesWhatTheHifiPlayerRenders) {
    struct Case {
        std::string song;
        std::vector<std::string> options;
        uint32_t rate;
        size_t samples;
        bool asFloat;
    };
    const Case cases[] = {
        {kYm3Demo, {"--samples", "50000"}, 44100, 50000, false},
        {kYm3Demo, {"--rate", "48000", "--seconds", "32.5"}, 48000, 1560000, false},
        {kYm2Demo, {"--float", "--samples", "30000"}, 44100, 30000, true},
        {kYm6Effects, {"--rate", "48000", "--bits", "16", "--samples", "100000"}, 48000, 100000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song + " " + c.options[0]);
        std::vector<std::string> args = {"render", "--engine", "hifi", "--machine", "ideal"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {c.song, dir / "out.raw"});
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(readBytes(dir / "out.raw") == expectedBytes(c.song, c.rate, c.samples, c.asFloat));
    }
}

// The player's first `count` float samples as a 16-bit file holds them:
// the encoder's rounding, x 32768 to the nearest, clipped.
std::vector<int16_t> expectedFileSamples(const std::string& path, uint32_t rate, size_t count) {
    SongRecord song;
    EXPECT_EQ(readSongFile(path.c_str(), song).error, SongReadError::Ok);
    HifiSongPlayer player;
    EXPECT_EQ(startHifiSong(player, song, rate), HifiResult::Ok);
    std::vector<float> floats(count);
    renderHifiFloat(*player.engine, floats.data(), static_cast<int32_t>(count));
    std::vector<int16_t> samples;
    for (float sample : floats)
        samples.push_back(
            static_cast<int16_t>(std::clamp(std::nearbyint(sample * 32768.0f), -32768.0f, 32767.0f)));
    return samples;
}

// One pass through the encoder, read back by sox: a 16-bit WAV file by
// default (30.72 s of the YM3 demo), FLAC or Ogg Vorbis with --format, at
// 44.1 kHz or --rate; Opus at 48 kHz. The lossless files hold the engine's
// float output rounded to 16 bits.
TEST_F(CliHifiTest, ExportWritesOnePassThroughTheEncoder) {
    struct Case {
        std::string song;
        std::vector<std::string> options;
        std::string format;
        uint32_t rate;
        size_t samples;
    };
    const Case cases[] = {
        {kYm3Demo, {}, "wav16", 44100, 1354752},
        {kYm3Demo, {"--rate", "48000"}, "wav16", 48000, 1474560},
        {kYm6Effects, {"--format", "flac", "--rate", "48000"}, "flac", 48000, 192000},
        {kYm6Effects, {"--format", "ogg"}, "ogg", 44100, 176400},
        {kYm6Effects, {"--format", "opus"}, "opus", 48000, 192000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song + " " + c.format + " " + std::to_string(c.rate));
        if (decoderFor(c.format).empty()) continue;
        std::vector<std::string> args = {"export", "--engine", "hifi", "--machine", "ideal"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const fs::path out = dir / ("out." + c.format);
        args.insert(args.end(), {c.song, out});
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Decoded decoded = decodeWith(c.format, out);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.rate, static_cast<int>(c.rate));
        EXPECT_EQ(decoded.channels, 1);
        EXPECT_EQ(decoded.samples.size(), c.samples);
        if (c.format == "wav16" || c.format == "flac") {
            EXPECT_TRUE(decoded.samples == expectedFileSamples(c.song, c.rate, c.samples));
        }
    }
}

// A batch through the hi-fi engine: each song in the folder as its own
// 48 kHz WAV file.
TEST_F(CliHifiTest, BatchExportThroughTheHifiEngine) {
    if (decoderFor("wav16").empty()) GTEST_SKIP() << "sox not installed";
    const fs::path songs = dir / "songs";
    fs::create_directories(songs);
    fs::copy_file(kYm3Demo, songs / "demo-ym3.ym", fs::copy_options::overwrite_existing);
    fs::copy_file(kYm6Effects, songs / "effects.ym", fs::copy_options::overwrite_existing);
    const CliRun run = runCli({"export", "--engine", "hifi", "--machine", "ideal", "--rate", "48000",
                               "--output-dir", dir / "wavs", songs});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [name, song, samples] :
         {std::tuple<std::string, std::string, size_t>{"demo-ym3.wav", kYm3Demo, 1474560},
          {"effects.wav", kYm6Effects, 192000}}) {
        const Decoded decoded = decodeWith("wav16", dir / "wavs" / name);
        ASSERT_TRUE(decoded.ok) << name;
        EXPECT_EQ(decoded.rate, 48000) << name;
        EXPECT_TRUE(decoded.samples == expectedFileSamples(song, 48000, samples)) << name;
    }
}

#ifdef QUIBREL_SNDH
// An SNDH song renders on the emulated Atari ST: the timer voice of
// timer-a-voice.sndh at its 640 Hz, its subtune named after '#'. A replay
// that crashes or loops in init and a subtune the song lacks fail render
// and export with their status and words, and leave no file.
TEST_F(CliHifiTest, RendersSndhSongsOnTheAtariSt) {
    const std::string voice = QUIBREL_TEST_DATA "/sndh/timer-a-voice.sndh";
    const fs::path out = dir / "sndh.raw";
    CliRun run = runCli({"render", "--engine", "hifi", "--seconds", "2", voice + "#1", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(out.string());
    ASSERT_EQ(bytes.size(), 2u * 2 * 44100);
    int crossings = 0;
    int16_t last = 0;
    for (size_t i = 44100; i < 2 * 44100; ++i) {
        const auto sample = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (last < 0 && sample >= 0) ++crossings;
        last = sample;
    }
    EXPECT_NEAR(crossings, 640, 1);

    const std::string hostile = QUIBREL_TEST_DATA "/sndh/hostile.sndh";
    const struct {
        std::string song;
        int status;
        const char* words;
    } cases[] = {
        {hostile + "#2", 6, "illegal instruction (vector 4) at $"},
        {hostile + "#1", 6, "did not return within 4 seconds"},
        {hostile + "#9", 2, "the song has no such subtune"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"render", "export"}) {
            SCOPED_TRACE(c.song + " " + command);
            fs::remove(out);
            run = command == std::string("render")
                      ? runCli({"render", "--engine", "hifi", "--seconds", "1", c.song, out.string()})
                      : runCli({"export", "--engine", "hifi", "--format", "wav16", c.song, out.string()});
            EXPECT_EQ(run.status, c.status) << run.err;
            EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// An SNDH subtune exports for its length: its FRMS ticks at the song's tick
// rate (three-subtunes.sndh, 200 Hz: subtune 3 lasts 6000 ticks), else 3
// minutes fading to silence (timer-a-voice.sndh gives no length).
TEST_F(CliHifiTest, ExportsSndhSubtunesForTheirLength) {
    if (decoderFor("wav16").empty()) GTEST_SKIP() << "no WAV decoder";
    const struct {
        std::string song;
        size_t samples;
        bool fades;
    } cases[] = {
        {QUIBREL_TEST_DATA "/sndh/three-subtunes.sndh#3", 30 * 44100, false},
        {QUIBREL_TEST_DATA "/sndh/timer-a-voice.sndh", 180 * 44100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        const fs::path out = dir / "sndh.wav";
        const CliRun run = runCli({"export", "--engine", "hifi", "--format", "wav16", c.song, out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const Decoded decoded = decodeWith("wav16", out);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.samples.size(), c.samples);
        if (c.fades && decoded.samples.size() == c.samples) {
            const auto loudest = [&](size_t from, size_t count) {
                int peak = 0;
                for (size_t i = from; i < from + count; ++i)
                    peak = std::max(peak, std::abs(int{decoded.samples[i]}));
                return peak;
            };
            EXPECT_GT(loudest(100 * 44100, 44100), 10000);
            EXPECT_LT(loudest(c.samples - 441, 441), 400);
        }
    }
}
#endif

// A YM6 song clocked at 100 Hz steps 12.5 times a second, less than once a
// frame at 50 Hz: the formats path reads it, the hi-fi engine cannot play
// it. Status 6, the reason on standard error, no file.
TEST_F(CliHifiTest, SongsTheEngineCannotPlayFailWithTheirOwnStatus) {
    Ym56Song slow;
    slow.clockHz = 100;
    slow.frames.assign(10, Frame16{});
    const fs::path song = dir / "slow.ym";
    writeBytes(song, ym56MemberBytes(slow));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "--engine", "hifi", song, dir / "slow.wav"},
          {"render", "--engine", "hifi", "--samples", "10", song, dir / "slow.wav"}}) {
        SCOPED_TRACE(args[0]);
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 6);
        EXPECT_NE(run.err.find("the hi-fi engine cannot play it: its chip clock of 100 Hz"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir / "slow.wav"));
    }
    // In a batch it is reported and the others are written (status 5).
    const CliRun batch =
        runCli({"export", "--engine", "hifi", "--output-dir", dir / "slow-batch", song, kYm3Demo});
    EXPECT_EQ(batch.status, 5);
    EXPECT_NE(batch.err.find("the hi-fi engine cannot play it"), std::string::npos) << batch.err;
    EXPECT_TRUE(fs::exists(dir / "slow-batch" / "demo-ym3.wav"));
    EXPECT_FALSE(fs::exists(dir / "slow-batch" / "slow.wav"));
    // The classic engine plays it (at its own clock-scaled steps).
    EXPECT_EQ(runCli({"export", song, dir / "slow.wav"}).status, 0);
}

// Each export's default engine: the classic one for render and the plain
// WAV, the hi-fi one for an encoded format; the same bytes with or without
// --engine naming it.
TEST_F(CliHifiTest, EachCommandHasItsDefaultEngine) {
    struct Case {
        std::vector<std::string> head;
        std::string engine;  // the one the command takes without --engine
    };
    const Case cases[] = {
        {{"render", "--bits", "8", "--samples", "70000"}, "classic"},
        {{"export"}, "classic"},
        {{"export", "--format", "wav16"}, "hifi"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> plain = c.head, chosen = c.head;
        chosen.insert(chosen.end(), {"--engine", c.engine});
        plain.insert(plain.end(), {kYm2Demo, dir / "plain.out"});
        chosen.insert(chosen.end(), {kYm2Demo, dir / "chosen.out"});
        ASSERT_EQ(runCli(plain).status, 0) << c.head.back();
        ASSERT_EQ(runCli(chosen).status, 0) << c.head.back();
        EXPECT_TRUE(readBytes(dir / "plain.out") == readBytes(dir / "chosen.out")) << c.head.back();
    }
}

TEST_F(CliHifiTest, OptionsOfTheOtherEngineAreUsageErrors) {
    const std::vector<std::string> cases[] = {
        {"render", "--samples", "1", "song.ym", "out"},  // the classic engine needs --bits
        {"render", "--bits", "16", "--rate", "48000", "--samples", "1", "song.ym", "out"},
        {"render", "--bits", "16", "--float", "--samples", "1", "song.ym", "out"},
        {"render", "--engine", "hifi", "--bits", "8", "--samples", "1", "song.ym", "out"},
        {"render", "--engine", "hifi", "--bits", "16", "--float", "--samples", "1", "song.ym", "out"},
        {"render", "--engine", "hifi", "--rate", "22050", "--samples", "1", "song.ym", "out"},
        {"render", "--engine", "hifi", "--classic", "--samples", "1", "song.ym", "out"},
        {"render", "--engine", "hifi", "--drum-width", "4", "--samples", "1", "song.ym", "out"},
        {"export", "--rate", "44100", "song.ym", "out.wav"},  // the classic engine needs --format for it
        {"export", "--engine", "hifi", "--waveform", "sinus", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--volume-curve", "linear", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--classic", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--float", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--rate", "22050", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--dc-block", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--format", "opus", "--rate", "44100", "song.ym", "out.opus"},
        {"export", "--engine", "loud", "song.ym", "out.wav"},
        // An encoded export is the hi-fi engine's unless --engine classic.
        {"export", "--format", "flac", "--dc-block", "song.ym", "out.flac"},
        {"export", "--format", "flac", "--waveform", "sinus", "song.ym", "out.flac"},
        {"export", "--format", "flac", "--rate", "22050", "song.ym", "out.flac"},
        // render stays the classic engine's.
        {"render", "--bits", "16", "--machine", "cpc", "--samples", "1", "song.ym", "out"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string line;
        for (const std::string& arg : args) line += arg + " ";
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << line << run.err;
    }
}

}  // namespace
