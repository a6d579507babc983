// quibrel-cli end to end: the built program run on the shared fixture songs
// (when present) and on songs it packed itself, compared with the same steps
// run in-process; exit statuses per load result, usage errors, and outputs
// that cannot be written in full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/wav_export.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "emulator/frame_interpreter.h"
#include "formats/read_song.h"
#include "packer/lha_writer.h"
#include "playback/song_player.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/song_members.h"

namespace {

namespace fs = std::filesystem;

// One choice of settings in two forms: the words given to the program, and the values given to the
// in-process emulator. The two must agree, since the outputs are compared byte for byte. An option
// left out of the words stands for the program's default, so its value here must be that default.
struct Settings {
    std::vector<std::string> options;
    int waveform;
    int volumeCurve;
    int drumWidth;
};

// With no options at all, a comparison using this entry also checks the program's own defaults:
// Square, Logarithm and drum width 8.
const Settings kDefaults{{}, Square, Logarithm, 8};
// The render test picks entries 1 and 2 by index, so a change of order here changes what that test
// covers.
const Settings kSettings[] = {
    kDefaults,
    {{"--waveform", "sinus", "--volume-curve", "linear", "--drum-width", "4"}, Sinus, Linear, 4},
    {{"--waveform", "inverse-scie", "--volume-curve", "logarithm2"}, InverseScie, Logarithm2, 8},
    {{"--waveform", "triangular"}, Triangular, Logarithm, 8},
    {{"--waveform", "scie", "--drum-width", "8"}, Scie, Logarithm, 8},
};

// head is taken by value, so the caller's list stays as it was and one command can be extended
// again in a loop.
std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A fresh emulator as at program start, with the settings chosen.
std::unique_ptr<ChipEmulator> startedChip(int width, const Settings& settings) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, width);
    setWaveform(*chip, settings.waveform);
    setVolumeCurve(*chip, settings.volumeCurve);
    setDrumWidth(*chip, settings.drumWidth);
    return chip;
}

// What the desktop program's Wave Sample command writes.
std::vector<uint8_t> referenceExport(const fs::path& song, const Settings& settings, const fs::path& out) {
    auto chip = startedChip(16, settings);
    SongImage image;
    int outputBits = 16;
    EXPECT_EQ(loadSong(*chip, image, song.c_str()), LoadError::Ok);
    // The same count goes into the header and into the rendering, so the length the header
    // declares matches the samples that follow.
    int64_t count = wavSampleCount(image);
    WavStream stream;
    EXPECT_EQ(writeWavHeader(out.c_str(), count, stream), WavError::Ok);
    std::vector<uint8_t> buffer(kExportChunkSamples * 2);
    EXPECT_EQ(renderSongToWav(stream, count, buffer.data(), *chip, image, outputBits), WavError::Ok);
    releaseSong(image);
    return readBytes(out);
}

// What playback hands the device: refills of 8192 samples (callSize) from
// the song's start.
std::vector<uint8_t> referenceRender(const fs::path& song, const Settings& settings, int bits, size_t samples,
                                     int callSize = kStreamBufferSamples) {
    auto chip = startedChip(bits, settings);
    SongImage image;
    EXPECT_EQ(loadSong(*chip, image, song.c_str()), LoadError::Ok);
    // Length in bytes: 20000 samples of 16 bits make 40000. Zero samples make 0, so the loop below
    // does not run and the result is empty.
    size_t bytes = samples * bits / 8;
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(static_cast<size_t>(callSize) * bits / 8);
    while (out.size() < bytes) {
        // The emulator is asked for a full refill even when fewer samples are still needed,
        // because the size of the calls can change the output. Only the needed part is kept: for
        // 40000 bytes in refills of 16384, the third call contributes 7232.
        render(*chip, image, buffer.data(), callSize);
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::min(buffer.size(), bytes - out.size()));
    }
    releaseSong(image);
    return out;
}

// A YM2 song whose frame 17 starts a 4-sample DigiDrum on voice C (sample
// 21, timer count 1) in the frame period that the first 8192-sample refill
// ends in, with the envelope held at 255 (period 0) and voice C following
// it. The rest of the chunk in which the drum ends is 0; the next chunk gives
// the envelope level. A refill boundary inside that frame period starts a
// chunk, so the size of the render calls shows in the output.
std::vector<uint8_t> drumAtRefillBoundary() {
    const int frames = 40;
    std::vector<uint8_t> bytes(frames * kFrameSize, 0);
    for (int f = 0; f < frames; ++f) {
        // Register 7 at 0x3F turns off tone and noise on the three voices, which leaves levels
        // alone to shape the output. Register 13 at 0xFF means that the frame does not write the
        // envelope shape.
        bytes[f * kFrameSize + 7] = 0x3F;
        bytes[f * kFrameSize + 13] = 0xFF;
    }
    uint8_t* drumFrame = &bytes[17 * kFrameSize];
    // 0x80 | 21 is 0x95. Bit 7 marks the drum and the low bits choose sample 21; bit 4, which is
    // set within 21, also makes voice C follow the envelope.
    drumFrame[10] = 0x80 | 21;
    drumFrame[12] = 1;
    // Replaces the 0xFF set above, so this is the one frame that writes an envelope shape.
    drumFrame[13] = 0;
    return ymMemberBytes(SongFormat::Ym2, bytes.data(), frames);
}

// The folder and the three songs are made once and shared by the tests of the suite. A test that
// needs a broken song therefore changes a copy of the bytes and writes it under another name.
class CliTest : public ::testing::Test {
protected:
    static inline fs::path dir;
    static inline fs::path ym2Song, ym3Song, boundarySong;

    // Two small songs that the program packs itself.
    static void SetUpTestSuite() {
        // The process id keeps two runs at the same time out of each other's folder. The folder
        // has to exist before packed writes the first member into it.
        dir = fs::temp_directory_path() / ("quibrel-cli-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        ym2Song = packed("drums.bin", makeSongMember(SongFormat::Ym2, 300, 2));
        ym3Song = packed("tones.bin", makeSongMember(SongFormat::Ym3, 310, 3));
        boundarySong = packed("boundary.bin", drumAtRefillBoundary());
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // Writes the member, then has the program pack it, so "drums.bin" becomes "drums.bin.ym". A
    // failed pack is reported but the path is returned all the same, and the tests that use the
    // song then fail too.
    static fs::path packed(const std::string& name, const std::vector<uint8_t>& member) {
        fs::path memberPath = dir / name;
        fs::path song = dir / (name + ".ym");
        writeBytes(memberPath, member);
        CliRun run = runCli({"pack", memberPath, song});
        EXPECT_EQ(run.status, 0) << run.err;
        return song;
    }

    // An archive made in-process, for members that pack refuses (an empty one).
    static fs::path archived(const std::string& name, const std::vector<uint8_t>& member) {
        std::vector<uint8_t> archive;
        EXPECT_EQ(buildLhaArchive(name.c_str(), member.data(), static_cast<uint32_t>(member.size()), archive),
                  LhaWriteError::Ok);
        fs::path song = dir / (name + ".ym");
        writeBytes(song, archive);
        return song;
    }

    // Gives an empty list when the folder is not there, which the caller turns into a skipped test
    // instead of a failure.
    static std::vector<fs::path> fixtureSongs() {
        std::vector<fs::path> songs;
        fs::path folder = fs::path(QUIBREL_SHARED_FIXTURES) / "songs";
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == ".ym") songs.push_back(entry.path());
        return songs;
    }
};

TEST_F(CliTest, ExportWritesWhatTheWaveSampleCommandWrites) {
    // Five settings, two songs and two paths through the program make 20 comparisons. The
    // reference is rendered anew for each, from a fresh emulator, so no state carries over from
    // one to the next.
    for (const Settings& settings : kSettings) {
        for (const fs::path& song : {ym2Song, ym3Song}) {
            // The formats path (the default) and the classic one write the same bytes.
            for (const std::vector<std::string>& command :
                 {std::vector<std::string>{"export"}, std::vector<std::string>{"export", "--classic"}}) {
                SCOPED_TRACE(song.filename().string() + " " + std::to_string(settings.waveform) + " " +
                             command.back());
                CliRun run = runCli(joined(command, joined(settings.options, {song, dir / "cli.wav"})));
                // ASSERT rather than EXPECT: cli.wav has the same name in each round, so after a
                // failed run the comparison could read the file of the round before.
                ASSERT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(readBytes(dir / "cli.wav"), referenceExport(song, settings, dir / "reference.wav"));
            }
        }
    }
}

TEST_F(CliTest, ExportMatchesOnTheSharedFixtureSongs) {
    std::vector<fs::path> songs = fixtureSongs();
    // Without this check the loop would run zero times and the test would pass having compared
    // nothing.
    if (songs.empty()) GTEST_SKIP() << "shared fixtures not present";
    for (const fs::path& song : songs) {
        SCOPED_TRACE(song.filename().string());
        CliRun run = runCli({"export", song, dir / "cli.wav"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(dir / "cli.wav"), referenceExport(song, kDefaults, dir / "reference.wav"));
    }
}

TEST_F(CliTest, RenderWritesWhatPlaybackPlaysFromTheStart) {
    // length is what the program is told and samples is the same length worked out by hand, so the
    // conversion from seconds is tested as well: 1.5 s at 22050 Hz is 33075 samples.
    struct Case {
        fs::path song;
        const Settings* settings;
        int bits;
        std::vector<std::string> length;
        size_t samples;
        bool toStdout;
    };
    // The YM3 song has 310 frames at 50 Hz, which is 6.2 s or 136710 samples, so 150000 samples
    // run past its end. The case of 0 samples expects success with empty output.
    const Case cases[] = {
        {ym2Song, &kDefaults, 16, {"--samples", "20000"}, 20000, true},
        {ym2Song, &kSettings[1], 8, {"--seconds", "1.5"}, 33075, false},
        {ym3Song, &kSettings[2], 16, {"--samples", "150000"}, 150000, false},  // through the song's end
        {ym3Song, &kDefaults, 8, {"--samples", "0"}, 0, true},
        {boundarySong, &kDefaults, 16, {"--samples", "9000"}, 9000, true},
    };
    // The boundary song renders differently in one call: it tells the call
    // sizes apart.
    ASSERT_NE(referenceRender(boundarySong, kDefaults, 16, 9000),
              referenceRender(boundarySong, kDefaults, 16, 9000, 9000));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.samples) + " samples");
        // "-" as the output name sends the samples to standard output, where runCli collects them;
        // otherwise they are read back from the file.
        std::string out = c.toStdout ? "-" : (dir / "render.raw").string();
        std::vector<uint8_t> expected = referenceRender(c.song, *c.settings, c.bits, c.samples);
        // "--bits" merely stands for the default path here: it is in the command already and
        // nothing is added for it. Only "--classic" is appended. Both paths must give the same
        // bytes.
        for (const char* path : {"--bits", "--classic"}) {
            std::vector<std::string> head = {"render", "--bits", std::to_string(c.bits)};
            if (std::string(path) == "--classic") head.push_back(path);
            CliRun run = runCli(joined(head, joined(c.settings->options, joined(c.length, {c.song, out}))));
            ASSERT_EQ(run.status, 0) << run.err;
            std::string written = c.toStdout ? run.out : readText(out);
            EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected) << path;
        }
    }
}

TEST_F(CliTest, ClassicInfoShowsFormatFramesDurationAndLoadResult) {
    CliRun run = runCli({"info", "--classic", ym2Song});
    ASSERT_EQ(run.status, 0) << run.err;
    // 300 frames at 50 frames a second last 6 seconds, hence 0:06.00; the 310 frames of the YM3
    // song below give 0:06.20.
    for (const char* expected : {"YM2", "300", "0:06.00", loadErrorText(LoadError::Ok)})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
    run = runCli({"info", "--classic", ym3Song});
    EXPECT_NE(run.out.find("YM3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0:06.20"), std::string::npos) << run.out;
}

TEST_F(CliTest, ASongThatFailsToLoadClassicallyExitsWithItsOwnStatus) {
    std::vector<uint8_t> song = readBytes(ym3Song);
    std::vector<uint8_t> zeroHeader = song;
    // The first byte of an LHA archive is its header size, so 0 leaves no header to read.
    zeroHeader[0] = 0;
    std::vector<uint8_t> damaged = song;
    // Flips the bits of bytes 40, 90, 140 and so on. The first 40 bytes stay intact, so the load
    // gets as far as unpacking and fails there, not at the header.
    for (size_t i = 40; i < damaged.size(); i += 50) damaged[i] ^= 0xFF;
    writeBytes(dir / "corrupted.ym", zeroHeader);
    writeBytes(dir / "damaged.ym", damaged);
    const std::pair<fs::path, LoadError> cases[] = {
        {dir / "missing.ym", LoadError::NotFound},
        {dir / "corrupted.ym", LoadError::Corrupted},
        {dir / "damaged.ym", LoadError::DepackingError},
        {packed("text.txt", std::vector<uint8_t>(500, 'x')), LoadError::BadFormat},
        {archived("empty.bin", {}), LoadError::OutOfMemory},
    };
    // Export, render and info must agree on the status and the text for each of the five results,
    // so a command that handled load errors in its own way would show up here.
    for (const auto& [song, result] : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"export", "--classic", song, dir / "failed.wav"},
              std::vector<std::string>{"render", "--classic", "--bits", "16", "--samples", "100", song,
                                       dir / "failed.raw"},
              std::vector<std::string>{"info", "--classic", song}}) {
            SCOPED_TRACE(command[0] + " " + song.filename().string());
            CliRun run = runCli(command);
            // The classic path adds the number of the load result to 10: a song that is not found,
            // result 4, exits with 14.
            EXPECT_EQ(run.status, 10 + static_cast<int>(result));
            EXPECT_NE(run.err.find(loadErrorText(result)), std::string::npos) << run.err;
            // The output names are shared by the rounds and nothing removes them in between, so a
            // file left behind by one command also fails the rounds after it.
            EXPECT_FALSE(fs::exists(dir / "failed.wav"));
            EXPECT_FALSE(fs::exists(dir / "failed.raw"));
        }
    }
}

// The formats path names what is wrong, with the file, and exits with a
// status of its own for each kind of failure.
TEST_F(CliTest, ASongThatCannotBeReadExitsWithItsOwnStatus) {
    std::vector<uint8_t> song = readBytes(ym3Song);
    std::vector<uint8_t> zeroHeader = song;
    zeroHeader[0] = 0;
    std::vector<uint8_t> damaged = song;
    for (size_t i = 40; i < damaged.size(); i += 50) damaged[i] ^= 0xFF;
    writeBytes(dir / "corrupted.ym", zeroHeader);
    writeBytes(dir / "damaged.ym", damaged);
    std::vector<uint8_t> ym4 = makeSongMember(SongFormat::Ym3, 10, 1);
    // Only the digit of the "YM3" magic changes. The archive around it is sound, so the refusal
    // has to come from reading the member.
    ym4[2] = '4';
    std::vector<uint8_t> level3 = song;
    // Byte 20 of an LHA header holds the header level.
    level3[20] = 3;
    writeBytes(dir / "level3.ym", level3);
    std::vector<uint8_t> huge = song;
    // Bytes 11 to 14 hold the unpacked size, lowest byte first, so 0x20 in the last one declares
    // at least 512 MiB. The file itself stays small, and the refusal rests on the declared size.
    huge[14] = 0x20;  // unpacked size above 256 MiB
    writeBytes(dir / "huge.ym", huge);
    // Song, exit status and a piece of the message. Status 24 appears twice, for a YM version and
    // for an archive level that are not supported; the message tells the two apart.
    const std::tuple<fs::path, int, const char*> cases[] = {
        {dir / "missing.ym", 21, "cannot be opened"},
        {dir / "huge.ym", 22, "above the limit"},
        {packed("text.txt", std::vector<uint8_t>(500, 'x')), 23, "unknown magic"},
        {packed("ym4.bin", ym4), 24, "YM4 is not supported"},
        {dir / "level3.ym", 24, "level 3"},
        {dir / "corrupted.ym", 25, "header size 0"},
        {dir / "damaged.ym", 26, "damaged"},
        {archived("empty.bin", {}), 27, "empty"},
    };
    for (const auto& [song, status, detail] : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"export", song, dir / "failed.wav"},
              std::vector<std::string>{"render", "--bits", "16", "--samples", "100", song,
                                       dir / "failed.raw"},
              std::vector<std::string>{"info", song}, std::vector<std::string>{"info", "--json", song}}) {
            SCOPED_TRACE(command[0] + " " + song.filename().string());
            CliRun run = runCli(command);
            EXPECT_EQ(run.status, status);
            // Besides the reason, the message has to name the song, so that a failure can be
            // matched to its file.
            EXPECT_NE(run.err.find(song.filename().string()), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(detail), std::string::npos) << run.err;
            // This holds for --json too: a failed info writes no partial record to standard
            // output, and a program reading it gets nothing instead of broken JSON.
            EXPECT_TRUE(run.out.empty());
            EXPECT_FALSE(fs::exists(dir / "failed.wav"));
            EXPECT_FALSE(fs::exists(dir / "failed.raw"));
        }
    }
}

TEST_F(CliTest, InfoShowsTheSongRecord) {
    // The author of this song holds an escape character and its comment a newline, so the one
    // fixture tests the escaping as well as the fields. Its 180 frames at 60 Hz last 3.00 s.
    const std::string fixture = QUIBREL_TEST_DATA "/formats/ym5-timer-drums-60hz-level2.lzh";
    CliRun run = runCli({"info", fixture});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("format:    YM5 (LHA level 2, -lh5-)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("title:     Timer voice \xC3\xA0 60 Hz"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("author:    J\xC3\xB6rg \\x1B[31mRed\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("comment:   line one\\nline two\n"), std::string::npos) << run.out;
    for (const char* expected :
         {"clock:     1000000 Hz", "machine:   Amstrad CPC (cpc), abc", "rate:      60 Hz", "frames:    180",
          "loop:      frame 0", "drums:     3 of the song's own", "duration:  0:03.00 (3.00 s)"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
    // The escape character may appear in its written form \x1B but not as the raw byte, which a
    // terminal would act on.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);

    run = runCli({"info", "--json", fixture});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"file\": \"" + fixture +
                  "\", \"format\": \"YM5\", \"container\": \"lha\", \"lhaLevel\": 2, \"method\": \"-lh5-\", "
                  "\"title\": \"Timer voice \xC3\xA0 60 Hz\", \"author\": \"J\xC3\xB6rg \\u001B[31mRed\", "
                  "\"comment\": \"line one\\u000Aline two\", \"clockHz\": 1000000, \"machine\": \"cpc\", "
                  "\"stereo\": \"abc\", \"frameRate\": 60, \"frames\": 180, "
                  "\"loopFrame\": 0, \"drums\": 3, \"builtInDrums\": false, \"durationSeconds\": 3.00, "
                  "\"endMarkerMissing\": false}\n");
}

#ifdef QUIBREL_SNDH
// An SNDH song's tags and subtunes; an encoded export plays it (the hi-fi
// engine by default), the classic engine says it does not play one, with
// the status of a kind not supported.
TEST_F(CliTest, InfoShowsAnSndhSongAndOnlyTheClassicEngineRefusesIt) {
    const std::string song = QUIBREL_TEST_DATA "/sndh/three-subtunes.sndh";
    CliRun run = runCli({"info", song});
    ASSERT_EQ(run.status, 0) << run.err;
    // The tick rate ties these lines to the JSON below: 1:35 is 95 seconds, and at 200 ticks a
    // second that is 19000 ticks.
    for (const char* expected :
         {"format:    SNDH (unpacked)\n", "title:     Gloria\n", "composer:  A. Composer\n",
          "year:      1991\n", "tick:      Timer C, 200 Hz\n", "subtunes:  3 (the first played: 2)\n",
          "   1:      Intro, 1:35\n", "   2:      Main, length not given\n", "   3:      End, 0:30\n"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
    run = runCli({"info", "--json", song});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"tick\": {\"timer\": \"Timer C\", \"hz\": 200}, \"defaultSubtune\": 2, "
                           "\"subtunes\": [{\"name\": \"Intro\", \"seconds\": 95, \"ticks\": 19000}, "),
              std::string::npos)
        << run.out;
    const fs::path wav = fs::path(::testing::TempDir()) / "sndh.wav";
    // A file left by an earlier run would make the check that the refused export wrote nothing
    // fail for the wrong reason.
    fs::remove(wav);
    run = runCli({"export", "--engine", "classic", "--format", "wav16", song, wav.string()});
    EXPECT_EQ(run.status, 24) << run.err;
    EXPECT_NE(run.err.find("an SNDH song"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(wav));
    // "#3" after the file name chooses the subtune. Without it the default, subtune 2, would be
    // the one played, and its length is not given.
    run = runCli({"export", "--format", "wav16", song + "#3", wav.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // 30 s at 44100 samples of two bytes is 2646000 bytes. The comparison is strict because the
    // WAV header comes on top of the samples.
    EXPECT_GT(fs::file_size(wav), 30u * 44100 * 2);  // subtune 3 lasts 30 s
    fs::remove(wav);
}
#endif

// What drums a song plays: a YM2 song the chip's built-in bank (its record
// carries none), a YM3 song none.
TEST_F(CliTest, InfoSaysWhatDrumsASongPlays) {
    // Both songs report 0 drums of their own in JSON, so builtInDrums is what tells them apart.
    // The text lines include their newline, so nothing may follow the words.
    const struct {
        std::string song;
        const char* text;
        const char* json;
    } cases[] = {
        {ym2Song, "drums:     the 40 built-in DigiDrums\n", "\"drums\": 0, \"builtInDrums\": true"},
        {ym3Song, "drums:     none\n", "\"drums\": 0, \"builtInDrums\": false"},
    };
    for (const auto& [song, text, json] : cases) {
        SCOPED_TRACE(song);
        CliRun run = runCli({"info", song});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
        run = runCli({"info", "--json", song});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(json), std::string::npos) << run.out;
    }
}

// The newer formats render through the command line as the player renders
// them in-process: the same bytes from every container of one song.
TEST_F(CliTest, RenderAndExportTheNewerFormats) {
    const std::string data = QUIBREL_TEST_DATA "/formats/";
    std::vector<uint8_t> first;
    for (const char* file :
         {"ym6-effects-unpacked.ym", "ym6-effects.ym", "ym6-effects-level1.lzh", "ym6-effects-level2.lzh"}) {
        CliRun run = runCli({"render", "--bits", "16", "--samples", "120000", data + file, "-"});
        ASSERT_EQ(run.status, 0) << run.err;
        // 120000 samples of two bytes each. The size is checked first, so output that is cut short
        // fails here with a plain number and not in the long comparison.
        ASSERT_EQ(run.out.size(), 240000u);
        std::vector<uint8_t> bytes(run.out.begin(), run.out.end());
        // The unpacked file comes first and becomes the reference for the three archives, and
        // later for the in-process player.
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first) << file;
    }
    SongRecord record;
    ASSERT_EQ(readSongFile((data + "ym6-effects.ym").c_str(), record).error, SongReadError::Ok);
    SongPlayer player;
    startSong(player, record, PlayerSettings{}, 16);
    std::vector<uint8_t> inProcess(240000);
    // Renders in steps of the stream buffer, as playback does: with 8192 samples a step, 14 full
    // calls and a last one of 5312. The offset is 2 * done because done counts samples and the
    // buffer counts bytes.
    for (int done = 0; done < 120000; done += kStreamBufferSamples)
        renderSamples(player, inProcess.data() + 2 * done, std::min(kStreamBufferSamples, 120000 - done));
    EXPECT_EQ(first, inProcess);

    CliRun run = runCli({"export", data + "ym5-timer-drums-60hz.ym", dir / "new.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 180 frames at 60 Hz are 3 s, and 66150 bytes are 22050 for each second; 44 is the size of
    // the WAV header.
    EXPECT_EQ(readBytes(dir / "new.wav").size(), 44u + 66150u);  // 180 frames at 60 Hz
    run = runCli({"export", "--classic", data + "ym5-timer-drums-60hz.ym", dir / "classic.wav"});
    // The classic path takes the same YM5 song as a load failure, 10 plus the result's number, and
    // must not leave an output file.
    EXPECT_EQ(run.status, 13);
    EXPECT_FALSE(fs::exists(dir / "classic.wav"));
}

// The words a newcomer meets first: the version, an unknown command named
// back with the commands there are, a help that names every command and
// shows each option's value as a word, not the parser's notation.
TEST_F(CliTest, CommandLineSpeaksPlainly) {
    CliRun run = runCli({"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "quibrel-cli " QUIBREL_VERSION "\n");

    run = runCli({"batch", "song.ym"});
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with these words.
    EXPECT_EQ(run.err.rfind("quibrel-cli: unknown command \"batch\" (the commands are ", 0), 0u) << run.err;
    // Only the first line is searched. Text printed after it could also contain the command names
    // and would let a message without them pass.
    for (const char* command : {"play", "export", "render", "info", "pack"})
        EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(command), std::string::npos) << command;

    run = runCli({"--help"});
    EXPECT_EQ(run.out.rfind("Play, export, render, inspect and pack YM chip-music songs.\n", 0), 0u)
        << run.out;
    // The empty string stands for the program's own --help, without a command.
    for (const char* command : {"", "export", "render", "info", "play", "pack"}) {
        SCOPED_TRACE(command);
        run = runCli(*command != '\0' ? std::vector<std::string>{command, "--help"}
                                      : std::vector<std::string>{"--help"});
        ASSERT_EQ(run.status, 0);
        // These are the marks a command-line parser puts into generated help. The leading space
        // limits a match such as " INT" to the start of a word.
        for (const char* notation : {" INT", " FLOAT", " TEXT", "REQUIRED", "Excludes:", "Needs:", ":{",
                                     " in [", "of the following options"})
            EXPECT_EQ(run.out.find(notation), std::string::npos) << notation << " in\n" << run.out;
    }
}

TEST_F(CliTest, WrongUsagePrintsTheUsage) {
    // The cases cover no command, an unknown one, too few or too many files, options that exclude
    // each other, and values outside what is allowed. The files named need not exist: status 2
    // instead of a load status such as 21 shows that the arguments are refused before a song is
    // opened.
    const std::vector<std::string> cases[] = {
        {},
        {"dance", "song.ym"},
        {"play"},
        {"play", "--once", "--loop", "song.ym"},
        {"export", "song.ym"},
        {"export", "--waveform", "sawtooth", "song.ym", "out.wav"},
        {"export", "--drum-width", "6", "song.ym", "out.wav"},
        {"render", "--bits", "12", "--samples", "1", "song.ym", "out"},
        {"render", "--bits", "8", "song.ym", "out"},
        {"render", "--bits", "8", "--samples", "1", "--seconds", "1", "song.ym", "out"},
        {"render", "--bits", "8", "--samples", "-5", "song.ym", "out"},
        {"info"},
        {"info", "one.ym", "two.ym"},
        {"info", "--classic", "--json", "one.ym"},
        {"pack", "member.bin"},
    };
    for (const std::vector<std::string>& args : cases) {
        // args[0] and args.back() need at least one word, so the empty command line gets a label
        // of its own.
        SCOPED_TRACE(args.empty() ? "(nothing)" : args[0] + " ... " + args.back());
        CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"export", "--help"},
                                                 {"render", "--help"},
                                                 {"info", "--help"},
                                                 {"play", "--help"},
                                                 {"pack", "--help"}}) {
        CliRun run = runCli(args);
        // Help that was asked for is a success and goes to standard output; after a mistake the
        // usage goes to standard error with status 2.
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
    }
}

TEST_F(CliTest, OutputsThatCannotBeWrittenInFullFailAndLeaveNothing) {
    // The fixed seed gives the same noise in each run. Noise hardly compresses, so the packed
    // archive stays far above the 20000-byte limit used below.
    std::mt19937 random(5);
    std::vector<uint8_t> noise(100000);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    writeBytes(dir / "big.bin", noise);  // packs to about as many bytes
    // The output name is left off on purpose: the loop below adds /dev/full first and then a
    // normal file.
    const std::vector<std::string> commands[] = {
        {"export", ym3Song},
        {"render", "--bits", "16", "--samples", "50000", ym3Song},
        {"pack", dir / "big.bin"},
    };
    // Standard output on a full device.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"info", ym3Song},
          {"render", "--bits", "8", "--samples", "50000", ym3Song, "-"}}) {
        // /dev/full accepts an open but fails each write as if the disk were full, so the program
        // has to notice the error while writing or flushing. The 0 sets no size limit.
        CliRun run = runCli(command, 0, "/dev/full");
        EXPECT_EQ(run.status, 3) << command[0] << ": " << run.err;
    }
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        CliRun full = runCli(joined(command, {"/dev/full"}));
        EXPECT_EQ(full.status, 3) << full.err;
        // The device must still be there as a device: a program that replaced its output by
        // renaming, or deleted it after the failure, would have changed that.
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
        // A file size limit cuts the output short half-way.
        fs::path target = dir / "limited.out";
        // The render alone would need 100000 bytes, so the limit stops it part of the way. Status
        // 3 also shows that the program reported the error itself; if SIGXFSZ had killed it, the
        // status would be 128 plus the signal's number.
        CliRun limited = runCli(joined(command, {target}), 20000);
        EXPECT_EQ(limited.status, 3) << limited.err;
        EXPECT_FALSE(fs::exists(target));
    }
}

}  // namespace
