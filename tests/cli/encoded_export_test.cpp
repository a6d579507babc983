// quibrel-cli export beyond the classic WAV, end to end: every format and
// rate decoded by an independent decoder to the expected length, rate and
// channels; the 16-bit export is what playback plays; the 44100 Hz FLAC
// matches the chip's render upsampled by sox; tags read back by exiftool;
// DC removal; batches on several workers with a broken song among them;
// usage errors and outputs that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "encode/encoder.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/decoded_audio.h"
#include "tests/cli/song_members.h"
#include "tools/ym_song_writer.h"

namespace {

namespace fs = std::filesystem;

// Drives the command-line program through runCli and judges it by exit status, by messages on
// standard error and by the files it leaves. The suite packs two small songs once into a scratch
// folder; the tests share them as input and write their outputs beside them under names of their
// own. Outputs are then decoded or read by outside programs and compared with a computed length,
// with the render command's samples, with sox's resampling or with a second export. Where an
// outside program is missing, the format and rate test fails, while other tests that need it are
// skipped.
constexpr int kFrames = 300;  // 6 s songs
// Samples at the chip's 22050 Hz, where a frame at 50 per second takes 22050 / 50 = 441: 300 * 441
// = 132300.
constexpr int64_t kSamples = kFrames * 441;

// The members are static because the songs are made once for the whole suite, before its first
// test, and removed after its last. A test must therefore leave ym2Song and ym3Song as it found
// them.
class EncodedExportTest : public ::testing::Test {
protected:
    static inline fs::path dir;
    static inline fs::path ym2Song, ym3Song;

    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("quibrel-encoded-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The stems matter: the title test expects "drums" as the tag of this song, and the batch
        // test expects drums.ogg and tones.ogg.
        ym2Song = packed(dir / "drums", makeSongMember(SongFormat::Ym2, kFrames, 2));
        ym3Song = packed(dir / "tones", makeSongMember(SongFormat::Ym3, kFrames, 3));
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // Writes the raw member to a temporary .bin, has the program's own pack command make the .ym
    // from it and deletes the .bin, so a folder given to a batch export holds just songs. A failed
    // pack is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    static fs::path packed(const fs::path& stem, const std::vector<uint8_t>& member) {
        fs::path memberPath = stem.string() + ".bin", song = stem.string() + ".ym";
        // The batch test passes stems in folders that do not exist yet.
        fs::create_directories(song.parent_path());
        writeBytes(memberPath, member);
        EXPECT_EQ(runCli({"pack", memberPath, song}).status, 0);
        fs::remove(memberPath);
        return song;
    }

    // Lists files with ".part-" in their names, at any depth, because a batch repeats the input's
    // subfolders in its output. An empty list means that no such partial file stayed behind.
    static std::vector<std::string> leftovers(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename().string().find(".part-") != std::string::npos)
                names.push_back(entry.path().string());
        return names;
    }
};

TEST_F(EncodedExportTest, EveryFormatAndRateDecodesToTheExpectedLengthRateAndChannels) {
    for (const char* format : {"wav16", "flac", "ogg", "opus", "mp3"}) {
        if (decoderFor(format).empty()) {
            // A missing decoder counts as a failure here, not a skip, and the loop goes on so that
            // the remaining formats are still checked.
            ADD_FAILURE() << "no independent decoder for " << format << " (scripts/install-deps test)";
            continue;
        }
        for (int rate : {22050, 44100, 48000}) {
            // Opus is exported at 48000 Hz alone; the usage test below expects 44100 to be refused
            // for it.
            if (std::string(format) == "opus" && rate != 48000) continue;
            SCOPED_TRACE(std::string(format) + " at " + std::to_string(rate) + " by " + decoderFor(format));
            // The name has no rate in it, so the second and third rates also export over an
            // existing file.
            const fs::path out = dir / (std::string("every.") + format);
            CliRun run = runCli({"export", "--engine", "classic", "--format", format, "--rate",
                                 std::to_string(rate), ym3Song, out});
            ASSERT_EQ(run.status, 0) << run.err;
            const Decoded decoded = decodeWith(format, out);
            ASSERT_TRUE(decoded.ok);
            EXPECT_EQ(decoded.rate, rate);
            EXPECT_EQ(decoded.channels, 1);
            // The length must match exactly, so padding that a lossy codec adds at the start or
            // end and that survives decoding would fail here.
            EXPECT_EQ(static_cast<int64_t>(decoded.samples.size()), encodedSampleCount(kSamples, rate));
        }
    }
}

// Through the formats path and, with --classic, through the classic loader.
TEST_F(EncodedExportTest, SixteenBitWavAtTheChipsRateIsWhatPlaybackPlays) {
    if (decoderFor("wav16").empty()) GTEST_SKIP() << "sox not installed";
    const std::pair<fs::path, bool> cases[] = {{ym2Song, false}, {ym3Song, false}, {ym2Song, true}};
    for (const auto& [song, classic] : cases) {
        // The same settings go to export and to render, so one that only one of the two commands
        // obeys shows up as differing samples.
        std::vector<std::string> settings = {"--waveform", "sinus", "--drum-width", "4"};
        if (classic) settings.push_back("--classic");
        std::vector<std::string> exportArgs = {"export", "--engine", "classic", "--format", "wav16"};
        exportArgs.insert(exportArgs.end(), settings.begin(), settings.end());
        exportArgs.insert(exportArgs.end(), {song, dir / "play.wav"});
        ASSERT_EQ(runCli(exportArgs).status, 0);
        // render is told how many samples to write, since the comparison below covers the length
        // as well as the values. It writes them raw to standard output, without a header, which is
        // why samplesOf can read them directly.
        std::vector<std::string> renderArgs = {"render", "--bits", "16", "--samples",
                                               std::to_string(kSamples)};
        renderArgs.insert(renderArgs.end(), settings.begin(), settings.end());
        renderArgs.insert(renderArgs.end(), {song, "-"});
        CliRun render = runCli(renderArgs);
        ASSERT_EQ(render.status, 0);
        EXPECT_EQ(decodeWith("wav16", dir / "play.wav").samples, samplesOf(render.out)) << song << classic;
    }
}

// The 44100 Hz FLAC against the chip's 22050 Hz render upsampled by sox's
// own high-quality rate converter: the difference, against the render's
// sound (its mean, the chip's offset, taken out), in dB.
TEST_F(EncodedExportTest, FlacAt44100MatchesTheRenderUpsampledBySox) {
    if (!haveProgram("sox")) GTEST_SKIP() << "sox not installed";
    const std::string song = std::string(QUIBREL_SOURCE_DIR) + "/songs/demo-ym3.ym";
    ASSERT_EQ(runCli({"export", "--engine", "classic", "--format", "flac", "--rate", "44100", song,
                      dir / "demo.flac"})
                  .status,
              0);
    // 1536 frames of 441 samples make 677376 at 22050 Hz, about 30.7 s; the 44100 Hz export must
    // hold twice that, 1354752.
    const int64_t samples = 1536 * 441;
    ASSERT_EQ(runCli({"render", "--bits", "16", "--samples", std::to_string(samples), song, dir / "demo.raw"})
                  .status,
              0);
    const std::vector<int16_t> ours = decodeWith("flac", dir / "demo.flac").samples;
    const std::vector<int16_t> theirs =
        samplesOf(outputOf("sox -t raw -r 22050 -e signed -b 16 -c 1 '" + (dir / "demo.raw").string() +
                           "' -t raw -e signed -b 16 - rate -h 44100 2>/dev/null"));
    // Both sizes are asserted before the loop below, which indexes the two vectors with one
    // counter.
    ASSERT_EQ(ours.size(), static_cast<size_t>(samples * 2));
    ASSERT_EQ(theirs.size(), ours.size());
    double mean = 0.0;
    for (int16_t x : theirs) mean += x;
    mean /= static_cast<double>(theirs.size());
    double signal = 0.0, difference = 0.0;
    for (size_t i = 0; i < ours.size(); ++i) {
        signal += (theirs[i] - mean) * (theirs[i] - mean);
        // The cast comes before the multiplication because two 16-bit samples can differ by 65535,
        // whose square does not fit in an int.
        difference += static_cast<double>(ours[i] - theirs[i]) * (ours[i] - theirs[i]);
    }
    // A ratio of energies, hence 10 and not 20 times the logarithm: -60 dB means the squared
    // difference is a millionth of the squared sound. Identical samples would give minus infinity,
    // which also passes.
    const double db = 10.0 * std::log10(difference / signal);
    std::printf("44100 Hz FLAC against sox's upsampling: difference %.1f dB below the sound\n", db);
    EXPECT_LT(db, -60.0);
}

// A YM2/YM3 song has no texts: its title tag is its name, and no artist or
// comment is claimed (MP3's ID3 frames may be present but empty).
TEST_F(EncodedExportTest, TheTitleTagIsTheSongsNameForEveryFormat) {
    if (!haveProgram("exiftool")) GTEST_SKIP() << "exiftool not installed";
    for (const char* format : {"wav16", "flac", "ogg", "opus", "mp3"}) {
        const fs::path out = dir / (std::string("tagged.") + format);
        ASSERT_EQ(runCli({"export", "--format", format, ym2Song, out}).status, 0);
        const std::vector<std::string> tags = tagsOf(out);
        ASSERT_EQ(tags.size(), 3u) << format;
        EXPECT_EQ(tags[0], "drums") << format;
        for (size_t i = 1; i < 3; ++i)
            EXPECT_TRUE(tags[i] == "-" || tags[i].empty()) << format << ": " << tags[i];
    }
}

// A YM5 song's own texts (non-ASCII, an escape character, a line break)
// through the formats path into every format's tags.
TEST_F(EncodedExportTest, ASongsOwnTextsBecomeItsTags) {
    if (!haveProgram("exiftool")) GTEST_SKIP() << "exiftool not installed";
    const std::string song = std::string(QUIBREL_TEST_DATA) + "/formats/ym5-timer-drums-60hz.ym";
    for (const char* format : {"wav16", "flac", "ogg", "opus", "mp3"}) {
        const fs::path out = dir / (std::string("texts.") + format);
        ASSERT_EQ(runCli({"export", "--format", format, song, out}).status, 0) << format;
        const std::vector<std::string> tags = tagsOf(out);
        ASSERT_EQ(tags.size(), 3u) << format;
        EXPECT_EQ(tags[0], "Timer voice \xC3\xA0 60 Hz") << format;
        EXPECT_EQ(tags[1], "J\xC3\xB6rg  [31mRed") << format;  // the escape character as a space
        // Compares the 8 characters before the line break, so how a format or exiftool shows the
        // break itself is left open. It must not split the tag, though, or the count of three
        // above would fail.
        EXPECT_EQ(tags[2].substr(0, 8), "line one") << format;
    }
}

// An Opus file with a title or comment over 51,200 bytes used to be
// reported written, and opusdec could not open it; a WAV file lost its
// tags silently. Texts are cut to what each format carries, the cut said.
TEST_F(EncodedExportTest, LongTextsAreCutToWhatTheFormatCarriesAndTheFileOpens) {
    Ym56Song long_;
    // The texts are sized around the limits: 60,000 bytes of title, 20,000 of author and 52,000 of
    // comment. The author is below 51,200 bytes and yet is expected to be cut for Opus, while WAV
    // is expected to cut the comment alone.
    long_.frames.assign(100, Frame16{});
    for (int i = 0; i < 30000; ++i) long_.title += "\xC3\xA9";  // 60,000 bytes of UTF-8
    long_.author = std::string(20000, 'a');
    long_.comment = std::string(52000, 'c');
    const fs::path song = dir / "long.ym";
    writeBytes(song, ym56MemberBytes(long_));
    struct Case {
        const char* format;
        std::vector<const char*> cut;  // the texts said to be cut
    };
    const Case cases[] = {{"opus", {"title", "author", "comment"}},
                          {"wav16", {"comment"}},  // the title is 30,000 bytes in Latin-1
                          {"flac", {}},
                          {"ogg", {}},
                          {"mp3", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        if (decoderFor(c.format).empty()) GTEST_SKIP() << "no decoder for " << c.format;
        const fs::path out = dir / (std::string("long.") + c.format);
        const CliRun run = runCli({"export", "--format", c.format, song, out});
        // Cutting a text is a notice on standard error, not a failure: the status stays 0.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(decodeWith(c.format, out).ok);
        for (const char* text : {"title", "author", "comment"}) {
            const bool said = run.err.find(std::string("the ") + text + " is cut") != std::string::npos;
            // Checked both ways: a text that was cut must be named, and one that was not must not
            // be.
            EXPECT_EQ(said, std::find(c.cut.begin(), c.cut.end(), std::string(text)) != c.cut.end())
                << text << ": " << run.err;
        }
        if (haveProgram("exiftool")) {
            const std::vector<std::string> tags = tagsOf(out);
            ASSERT_EQ(tags.size(), 3u);
            EXPECT_GT(tags[0].size(), 1000u) << "the cut title is kept";
        }
    }
}

TEST_F(EncodedExportTest, DcRemovalCentresTheSongAndStartsAtZero) {
    if (decoderFor("wav16").empty()) GTEST_SKIP() << "sox not installed";
    ASSERT_EQ(
        runCli({"export", "--engine", "classic", "--format", "wav16", ym3Song, dir / "offset.wav"}).status,
        0);
    ASSERT_EQ(runCli({"export", "--engine", "classic", "--format", "wav16", "--dc-block", ym3Song,
                      dir / "centred.wav"})
                  .status,
              0);
    auto meanOf = [](const std::vector<int16_t>& samples) {
        double sum = 0.0;
        for (int16_t x : samples) sum += x;
        return sum / static_cast<double>(samples.size());
    };
    const std::vector<int16_t> offset = decodeWith("wav16", dir / "offset.wav").samples;
    const std::vector<int16_t> centred = decodeWith("wav16", dir / "centred.wav").samples;
    ASSERT_EQ(centred.size(), offset.size());
    // The lowest 16-bit value, so without DC removal the whole song sits far below zero and its
    // mean stays under -10000. With it, the first sample is exactly 0 and the mean lies within
    // 300, about 1% of full scale.
    EXPECT_EQ(offset.front(), -32768);  // the silent chip
    EXPECT_EQ(centred.front(), 0);
    EXPECT_LT(meanOf(offset), -10000.0);
    EXPECT_LT(std::fabs(meanOf(centred)), 300.0);
}

TEST_F(EncodedExportTest, ABatchConvertsEverySongOnSeveralWorkersAndReportsTheBrokenOne) {
    const fs::path input = dir / "collection";
    std::vector<fs::path> songs;
    // Songs 0 to 2 lie in the folder itself and 3 and 4 in "sub"; odd numbers are YM2, and the
    // lengths run from 100 to 260 frames, so the workers get jobs of unequal size.
    for (int i = 0; i < 5; ++i)
        songs.push_back(
            packed(input / (i < 3 ? "" : "sub") / ("song" + std::to_string(i)),
                   makeSongMember(i % 2 ? SongFormat::Ym2 : SongFormat::Ym3, 100 + 40 * i, 10 + i)));
    // Not a song, but its upper-case extension must still be picked up when the folder is
    // searched, which makes it the sixth of "5 of 6".
    writeBytes(input / "sub" / "broken.YM", std::vector<uint8_t>(300, 0x55));
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{}, {"--classic"}, {"--format", "flac"}}) {
        // No option and "--classic" alone both give .wav; the pair "--format", "flac" gives .flac.
        const std::string extension = format.size() < 2 ? ".wav" : ".flac";
        SCOPED_TRACE(extension);
        std::vector<std::string> args = {"export", "--jobs", "2", "--output-dir", dir / "converted"};
        args.insert(args.end(), format.begin(), format.end());
        args.push_back(input);
        CliRun run = runCli(args);
        EXPECT_EQ(run.status, 5);
        EXPECT_NE(run.err.find("broken.YM"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("5 of 6 songs written; 1 failed"), std::string::npos) << run.err;
        for (const fs::path& song : songs) {
            // The batch keeps the input's layout: collection/sub/song3.ym becomes
            // converted/sub/song3.wav.
            const fs::path relative = fs::relative(song, input);
            const fs::path batchOutput =
                dir / "converted" / relative.parent_path() / (song.stem().string() + extension);
            std::vector<std::string> single = {"export"};
            single.insert(single.end(), format.begin(), format.end());
            single.insert(single.end(), {song, dir / ("single" + extension)});
            ASSERT_EQ(runCli(single).status, 0);
            // Byte for byte the same as exporting the song alone, so neither the workers nor their
            // order may influence a file, and the encoders must give the same bytes on each run.
            EXPECT_EQ(readBytes(batchOutput), readBytes(dir / ("single" + extension))) << batchOutput;
        }
        EXPECT_FALSE(fs::exists(dir / "converted" / "sub" / ("broken" + extension)));
        EXPECT_TRUE(leftovers(dir / "converted").empty());
        // The first two rounds both write .wav files, so outputs left from one could hide songs
        // the next failed to write.
        fs::remove_all(dir / "converted");
    }
}

TEST_F(EncodedExportTest, ABatchOfGoodSongsSucceedsAndRefusesOutputsTakenTwice) {
    CliRun run = runCli({"export", "--format", "ogg", "--output-dir", dir / "pair", ym2Song, ym3Song});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "pair" / "drums.ogg"));
    EXPECT_TRUE(fs::exists(dir / "pair" / "tones.ogg"));
    // One song given twice would be written twice to pair/drums.wav. The status is 5, as for a
    // batch with a broken song.
    run = runCli({"export", "--output-dir", dir / "pair", ym2Song, ym2Song});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("has the same output as"), std::string::npos) << run.err;
    fs::remove_all(dir / "pair");
}

TEST_F(EncodedExportTest, WrongUsageOfTheNewOptionsPrintsTheUsage) {
    // Options that clash or lack a partner: --rate and --dc-block without --format, --jobs without
    // --output-dir or with 0, several songs without --output-dir, and --output-dir without a song.
    // The named songs do not exist, so status 2 also shows that the arguments are checked before a
    // song is opened.
    const std::vector<std::string> cases[] = {
        {"export", "--format", "opus", "--rate", "44100", "song.ym", "out.opus"},
        {"export", "--format", "aac", "song.ym", "out"},
        {"export", "--format", "flac", "--rate", "32000", "song.ym", "out.flac"},
        {"export", "--rate", "44100", "song.ym", "out.wav"},
        {"export", "--dc-block", "song.ym", "out.wav"},
        {"export", "--jobs", "2", "song.ym", "out.wav"},
        {"export", "--output-dir", "out", "--jobs", "0", "song.ym"},
        {"export", "--format", "flac", "a.ym", "b.ym", "c.flac"},
        {"export", "--output-dir", "out"},
    };
    for (const std::vector<std::string>& args : cases) {
        CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << args[1] << " " << args[2];
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
    }
}

TEST_F(EncodedExportTest, OutputsThatCannotBeWrittenFailAndLeaveNothing) {
    // /dev/full can be opened, but each write to it fails for lack of space, so this reaches the
    // error path after opening.
    CliRun run = runCli({"export", "--format", "flac", ym3Song, "/dev/full"});
    EXPECT_EQ(run.status, 3) << run.err;
    // The missing parent folder makes the export fail; it must not be created along the way.
    run = runCli({"export", "--format", "mp3", ym3Song, dir / "missing" / "song.mp3"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // The output is the input itself: the export has to refuse before it writes, or the song would
    // be lost.
    run = runCli({"export", "--format", "flac", ym3Song, ym3Song});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(runCli({"info", ym3Song}).status, 0);  // the song is untouched
    run = runCli({"export", "--format", "flac", dir / "nowhere.ym", dir / "nowhere.flac"});
    EXPECT_EQ(run.status, 21) << run.err;  // the formats path: cannot be opened
    // --engine classic does not choose the loader, --classic does; the same missing song therefore
    // ends with a different status from the run above.
    run = runCli({"export", "--engine", "classic", "--classic", "--format", "flac", dir / "nowhere.ym",
                  dir / "nowhere.flac"});
    EXPECT_EQ(run.status, 14) << run.err;  // the classic loader: not found
    EXPECT_FALSE(fs::exists(dir / "nowhere.flac"));
}

}  // namespace
