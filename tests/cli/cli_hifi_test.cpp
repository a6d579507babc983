// quibrel-cli with --engine hifi: render and export write what the hi-fi
// song player renders in-process (16-bit or float, little-endian, at 44.1
// or 48 kHz; a 16-bit WAV file of one pass), songs the engine cannot play
// fail with their own status and leave no file, and the usage rules keep
// the two engines' options apart. The classic engine stays the default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/read_song.h"
#include "hifi_playback/hifi_song_player.h"
#include "tests/cli/cli_runner.h"
#include "tools/ym_song_writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kYm3Demo = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const std::string kYm2Demo = QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym";
const std::string kYm6Effects = QUIBREL_TEST_DATA "/formats/ym6-effects.ym";

uint32_t littleEndian(const std::vector<uint8_t>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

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
        std::vector<std::string> args = {"render", "--engine", "hifi"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {c.song, dir / "out.raw"});
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(readBytes(dir / "out.raw") == expectedBytes(c.song, c.rate, c.samples, c.asFloat));
    }
}

// A 16-bit mono PCM WAV file of one pass: 30.72 s of the YM3 demo, 200
// frames of the YM6 fixture (4 s).
TEST_F(CliHifiTest, ExportWritesOnePassAsASixteenBitWavFile) {
    struct Case {
        std::string song;
        std::vector<std::string> options;
        uint32_t rate;
        uint32_t samples;
    };
    const Case cases[] = {
        {kYm3Demo, {}, 44100, 1354752},
        {kYm3Demo, {"--rate", "48000"}, 48000, 1474560},
        {kYm6Effects, {"--rate", "44100"}, 44100, 176400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song + " " + std::to_string(c.rate));
        std::vector<std::string> args = {"export", "--engine", "hifi"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {c.song, dir / "out.wav"});
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<uint8_t> wav = readBytes(dir / "out.wav");
        ASSERT_EQ(wav.size(), 44u + 2u * c.samples);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(littleEndian(wav, 4, 4), 36 + 2 * c.samples);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(littleEndian(wav, 20, 2), 1u);  // PCM
        EXPECT_EQ(littleEndian(wav, 22, 2), 1u);  // mono
        EXPECT_EQ(littleEndian(wav, 24, 4), c.rate);
        EXPECT_EQ(littleEndian(wav, 28, 4), 2 * c.rate);
        EXPECT_EQ(littleEndian(wav, 32, 2), 2u);
        EXPECT_EQ(littleEndian(wav, 34, 2), 16u);
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        EXPECT_EQ(littleEndian(wav, 40, 4), 2 * c.samples);
        const std::vector<uint8_t> data(wav.begin() + 44, wav.end());
        EXPECT_TRUE(data == expectedBytes(c.song, c.rate, c.samples, false));
    }
}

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
    // The classic engine plays it (at its own clock-scaled steps).
    EXPECT_EQ(runCli({"export", song, dir / "slow.wav"}).status, 0);
}

// --engine classic is the default: the same bytes with or without it.
TEST_F(CliHifiTest, ClassicEngineIsTheDefault) {
    for (const std::string command : {"render", "export"}) {
        std::vector<std::string> head = {command};
        if (command == "render") head.insert(head.end(), {"--bits", "8", "--samples", "70000"});
        std::vector<std::string> plain = head, chosen = head;
        chosen.insert(chosen.end(), {"--engine", "classic"});
        plain.insert(plain.end(), {kYm2Demo, dir / "plain.out"});
        chosen.insert(chosen.end(), {kYm2Demo, dir / "chosen.out"});
        ASSERT_EQ(runCli(plain).status, 0) << command;
        ASSERT_EQ(runCli(chosen).status, 0) << command;
        EXPECT_TRUE(readBytes(dir / "plain.out") == readBytes(dir / "chosen.out")) << command;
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
        {"export", "--rate", "44100", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--waveform", "sinus", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--volume-curve", "linear", "song.ym", "out.wav"},
        {"export", "--engine", "hifi", "--float", "song.ym", "out.wav"},
        {"export", "--engine", "loud", "song.ym", "out.wav"},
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
