// The GStreamer plugin from the build tree (GST_PLUGIN_PATH), as GStreamer's
// own tools and an application see it: gst-inspect-1.0, gst-typefind-1.0
// for every format and container, gst-launch-1.0 decoding to the samples of
// quibrel-cli's 16-bit WAV export, gst-discoverer-1.0's duration and tags, a
// seek landing on the frame at its time, and a damaged song as an error on
// the bus. Every tool runs under timeout, so a hang fails instead of staying.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "packer/ym_member.h"
#include "quibrel/quibrel.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/song_members.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = QUIBREL_TEST_DATA;
const std::string kSongs = std::string(QUIBREL_SOURCE_DIR) + "/songs";
const fs::path kDir = fs::temp_directory_path() / ("quibrel-gst-test-" + std::to_string(getpid()));

struct Shell {
    int status = -1;
    std::string out;  // standard output and error
};

Shell shell(const std::string& command) {
    Shell run;
    FILE* pipe = popen(("timeout -k 5 60 " + command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

// The plugin of the build tree alone stands for quibrel in a registry of
// this run's own.
class GstEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        fs::create_directories(kDir);
        setenv("GST_PLUGIN_PATH", QUIBREL_GST_PLUGIN_DIR, 1);
        setenv("GST_REGISTRY", (kDir / "registry.bin").c_str(), 1);
        gst_init(nullptr, nullptr);
    }
    void TearDown() override { fs::remove_all(kDir); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GstEnvironment);

std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = kDir / name;
    writeBytes(path, bytes);
    return path;
}

struct Wav {
    int format = 0;  // 1 PCM, 3 float
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<uint8_t> data;
};

Wav readWav(const std::string& path) {
    Wav wav;
    const std::vector<uint8_t> bytes = readBytes(path);
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        const size_t body = std::min<size_t>(size, bytes.size() - at - 8);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && body >= 16) {
            wav.format = bytes[at + 8] | bytes[at + 9] << 8;
            wav.channels = bytes[at + 10] | bytes[at + 11] << 8;
            std::memcpy(&wav.rate, &bytes[at + 12], 4);
            wav.bits = bytes[at + 22] | bytes[at + 23] << 8;
            if (wav.format == 0xFFFE && body >= 26) wav.format = bytes[at + 32] | bytes[at + 33] << 8;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            wav.data.assign(bytes.begin() + static_cast<long>(at + 8),
                            bytes.begin() + static_cast<long>(at + 8 + body));
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// The first channel as 16-bit samples (floats as the exports round them).
std::vector<int16_t> firstChannel(const Wav& wav, bool& channelsAlike) {
    std::vector<int16_t> out;
    channelsAlike = true;
    const size_t width = static_cast<size_t>(wav.bits / 8) * wav.channels;
    for (size_t at = 0; width > 0 && at + width <= wav.data.size(); at += width) {
        int16_t first = 0;
        if (wav.format == 3) {
            float value;
            std::memcpy(&value, &wav.data[at], 4);
            first = static_cast<int16_t>(std::clamp(std::nearbyint(value * 32768.0f), -32768.0f, 32767.0f));
        } else {
            std::memcpy(&first, &wav.data[at], 2);
        }
        out.push_back(first);
        for (int c = 1; c < wav.channels; ++c)
            if (std::memcmp(&wav.data[at], &wav.data[at + c * wav.bits / 8], wav.bits / 8) != 0)
                channelsAlike = false;
    }
    return out;
}

TEST(GstPlugin, InspectShowsTheDecoderItsFormatsAndSettings) {
    const Shell run = shell("gst-inspect-1.0 quibreldec");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* words :
         {"audio/x-ym", "audio/x-sndh", "S16LE", "F32LE", "44100", "48000", "engine", "hifi", "loop",
          "machine", "atari-ste", "stereo", "acb", "separation", "loops", "fade", "subtune"})
        EXPECT_NE(run.out.find(words), std::string::npos) << words << "\n" << run.out;
}

struct TypefindCase {
    const char* name;
    std::string file;
    std::string type;  // the type named, or "" for none of ours
};

void PrintTo(const TypefindCase& c, std::ostream* out) {
    *out << c.name;
}

class Typefind : public ::testing::TestWithParam<TypefindCase> {};

const std::string kYm = "audio/x-ym";
const std::string kSndh = "audio/x-sndh";

// A song packed with Pack-Ice without the second half of its data.
std::vector<uint8_t> cutPackedSong() {
    std::vector<uint8_t> bytes = readBytes(kData + "/sndh/two-tunes-ice.sndh");
    bytes.resize(bytes.size() / 2);
    return bytes;
}

TEST_P(Typefind, NamesSongsAndNothingElse) {
    const TypefindCase& c = GetParam();
    std::string path = c.file;
    if (path == "ym2-unpacked" || path == "ym3-unpacked")
        path = writeFile(path + ".ym",
                         makeSongMember(path == "ym2-unpacked" ? SongFormat::Ym2 : SongFormat::Ym3, 100, 7));
    if (path == "text") {
        path = kDir / "notes.ym";
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("These are not the songs you are looking for.\n", file);
        std::fclose(file);
    }
    if (path == "ice-cut") path = writeFile("cut.sndh", cutPackedSong());
    const Shell run = shell("gst-typefind-1.0 " + shellQuoted(path));
    for (const std::string type : {"audio/x-ym", "audio/x-sndh"})
        EXPECT_EQ(run.out.find(type) != std::string::npos, type == c.type) << type << "\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Typefind,
    ::testing::Values(TypefindCase{"ym2_lha_level0", kSongs + "/demo-ym2.ym", kYm},
                      TypefindCase{"ym3_lha_level0", kSongs + "/demo-ym3.ym", kYm},
                      TypefindCase{"ym2_unpacked", "ym2-unpacked", kYm},
                      TypefindCase{"ym3_unpacked", "ym3-unpacked", kYm},
                      TypefindCase{"ym3b_unpacked", kData + "/formats/ym3b-loop-unpacked.ym", kYm},
                      TypefindCase{"ym3b_lha_level1", kData + "/formats/ym3b-loop-level1.lzh", kYm},
                      TypefindCase{"ym5_unpacked", kData + "/formats/ym5-plain-unpacked.ym", kYm},
                      TypefindCase{"ym5_lha_level2_stored", kData + "/formats/ym5-plain-level2-lh0.lzh", kYm},
                      TypefindCase{"ym6_unpacked", kData + "/formats/ym6-effects-unpacked.ym", kYm},
                      TypefindCase{"ym6_lha_level2", kData + "/formats/ym6-effects-level2.lzh", kYm},
                      TypefindCase{"sndh", kData + "/sndh/two-tunes.sndh", kSndh},
                      TypefindCase{"sndh_pack_ice", kData + "/sndh/two-tunes-ice.sndh", kSndh},
                      TypefindCase{"pack_ice_cut_short", "ice-cut", ""}, TypefindCase{"text", "text", ""},
                      TypefindCase{"lha_of_no_song", kData + "/archives/bad-magic.lzh", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
    const char* name;
    std::string song;
    std::string decoder;  // "decodebin" or the element with its settings
    std::string caps;     // what downstream asks for, or "" to let it choose
    std::vector<std::string> exportOptions;
    bool stereo = false;  // the voices placed apart: both channels compared as they are
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheSamplesOfTheWav16Export) {
    const DecodeCase& c = GetParam();
    const std::string decoded = kDir / (std::string(c.name) + "-gst.wav");
    const std::string exported = kDir / (std::string(c.name) + "-cli.wav");
    const std::string caps = c.caps.empty() ? "" : " ! " + c.caps;
    const Shell run =
        shell("gst-launch-1.0 -q filesrc location=" + shellQuoted(c.song) + " ! " + c.decoder +
              " ! audioconvert" + caps + " ! wavenc ! filesink location=" + shellQuoted(decoded));
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> args = {"export", "--format", "wav16"};
    // The plugin's default engine is the classic one; the export's (with --format) is not.
    if (std::find(c.exportOptions.begin(), c.exportOptions.end(), "--engine") == c.exportOptions.end())
        args.insert(args.end(), {"--engine", "classic"});
    // An SNDH subtune is named after the song's path, as the command line takes it.
    std::vector<std::string> options = c.exportOptions;
    std::string song = c.song;
    const auto subtune = std::find(options.begin(), options.end(), "--subtune");
    if (subtune != options.end()) {
        song += "#" + *(subtune + 1);
        options.erase(subtune, subtune + 2);
    }
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {song, exported});
    const CliRun cli = runCli(args);
    ASSERT_EQ(cli.status, 0) << cli.err;

    const Wav gst = readWav(decoded);
    const Wav cliWav = readWav(exported);
    EXPECT_EQ(gst.rate, cliWav.rate);
    if (c.stereo) {
        ASSERT_EQ(cliWav.channels, 2);
        ASSERT_EQ(gst.channels, 2);
        ASSERT_GT(cliWav.data.size(), 40000u);
        EXPECT_TRUE(gst.data == cliWav.data);
        return;
    }
    bool alike = true;
    bool cliAlike = true;
    const std::vector<int16_t> got = firstChannel(gst, alike);
    const std::vector<int16_t> expected = firstChannel(cliWav, cliAlike);
    EXPECT_TRUE(alike) << "the channels differ";
    ASSERT_GT(expected.size(), 10000u);
    ASSERT_EQ(got.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, Decode,
    ::testing::Values(
        // decodebin's own choice: 16-bit stereo at 44100 Hz.
        DecodeCase{"ym2_decodebin", kSongs + "/demo-ym2.ym", "decodebin", "", {"--rate", "44100"}},
        DecodeCase{
            "ym6_decodebin", kData + "/formats/ym6-effects-level2.lzh", "decodebin", "", {"--rate", "44100"}},
        DecodeCase{"ym5_mono_48000_float",
                   kData + "/formats/ym5-timer-drums-60hz.ym",
                   "decodebin",
                   "audio/x-raw,format=F32LE,rate=48000,channels=1",
                   {"--rate", "48000"}},
        DecodeCase{"ym3_hifi",
                   kSongs + "/demo-ym3.ym",
                   "quibreldec engine=hifi",
                   "audio/x-raw,rate=48000",
                   {"--engine", "hifi", "--rate", "48000"}},
        // The export's sound options as the element's properties.
        DecodeCase{"ym3b_hifi_cpc_acb_loops_fade",
                   kData + "/formats/ym3b-loop.ym",
                   "quibreldec engine=hifi machine=cpc stereo=acb separation=60 loops=1 fade=1.5",
                   "audio/x-raw,rate=44100,channels=2,format=S16LE",
                   {"--engine", "hifi", "--rate", "44100", "--machine", "cpc", "--stereo", "acb",
                    "--separation", "60", "--loops", "1", "--fade", "1.5"},
                   true},
        // SNDH songs on the emulated Atari ST: the song's default subtune
        // through decodebin, and a subtune chosen, packed with Pack-Ice.
        DecodeCase{"sndh_decodebin",
                   kData + "/sndh/two-tunes.sndh",
                   "decodebin",
                   "",
                   {"--engine", "hifi", "--rate", "44100"}},
        DecodeCase{"sndh_ice_subtune_2",
                   kData + "/sndh/two-tunes-ice.sndh",
                   "quibreldec subtune=2",
                   "audio/x-raw,rate=48000",
                   {"--engine", "hifi", "--rate", "48000", "--subtune", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An SNDH subtune's texts, its number among the song's and its length.
TEST(GstPlugin, DiscovererShowsAnSndhSubtune) {
    const Shell run = shell("gst-discoverer-1.0 -v " + shellQuoted(kData + "/sndh/two-tunes-ice.sndh"));
    ASSERT_EQ(run.status, 0) << run.out;
    for (const std::string words :
         {"Duration: 0:00:02.000000000", "title: Low", "comment: Two tunes", "track number: 1",
          "track count: 2", "container format: Pack-Ice", "audio codec: SNDH"})
        EXPECT_NE(run.out.find(words), std::string::npos) << words << "\n" << run.out;
}

TEST(GstPlugin, DiscovererShowsDurationAndTags) {
    const std::string song = kData + "/formats/ym6-effects-level2.lzh";
    quibrel_song* facts = nullptr;
    ASSERT_EQ(quibrel_open_file(song.c_str(), nullptr, &facts), QUIBREL_OK);
    const std::string title = quibrel_song_title(facts);
    const std::string author = quibrel_song_author(facts);
    quibrel_close(facts);
    ASSERT_FALSE(title.empty());

    const Shell run = shell("gst-discoverer-1.0 -v " + shellQuoted(song));
    ASSERT_EQ(run.status, 0) << run.out;
    for (const std::string& words : {std::string("Duration: 0:00:04.000000000"), "title: " + title,
                                     "artist: " + author, std::string("container format: LHA archive"),
                                     std::string("audio codec: YM6"), std::string("comment: ")})
        EXPECT_NE(run.out.find(words), std::string::npos) << words << "\n" << run.out;
}

// A YM3 song whose frames say which they are: voice A a 1 kHz tone at
// volume 8 + frame % 8, so the tone's loudness names the frame.
std::string frameLevelSong() {
    const int frames = 30 * 50;
    std::vector<uint8_t> registers(static_cast<size_t>(frames) * 14);
    for (int f = 0; f < frames; ++f) {
        uint8_t* r = &registers[static_cast<size_t>(f) * 14];
        r[0] = 125;  // 2 MHz / 16 / 125 = 1000 Hz
        r[7] = 0x3E;
        r[8] = static_cast<uint8_t>(8 + f % 8);
        r[13] = 0xFF;
    }
    return writeFile("frame-levels.ym", ymMemberBytes(SongFormat::Ym3, registers.data(), frames));
}

// The mean distance from the mean of 441 samples (10 ms at 44100 Hz).
double loudness(const int16_t* samples) {
    double mean = 0;
    for (int i = 0; i < 441; ++i) mean += samples[i];
    mean /= 441;
    double distance = 0;
    for (int i = 0; i < 441; ++i) distance += std::abs(samples[i] - mean);
    return distance / 441;
}

struct Pulled {
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    std::vector<int16_t> samples;
};

// Plays the song to an app sink as 16-bit mono at 44100 Hz, seeks to
// seconds (if not negative) and takes the first buffer after it.
Pulled firstBufferAfterSeek(const std::string& song, double seconds) {
    Pulled pulled;
    GError* error = nullptr;
    GstElement* pipeline =
        gst_parse_launch(("filesrc location=\"" + song + "\"" +
                          " ! decodebin ! audioconvert ! audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
                          "appsink name=sink sync=false")
                             .c_str(),
                         &error);
    if (pipeline == nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return pulled;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND) == GST_STATE_CHANGE_SUCCESS) {
        if (seconds >= 0) {
            EXPECT_TRUE(gst_element_seek_simple(
                pipeline, GST_FORMAT_TIME,
                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                static_cast<gint64>(seconds * GST_SECOND)));
        }
        gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND);
        GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), 30 * GST_SECOND);
        if (sample != nullptr) {
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            pulled.pts = GST_BUFFER_PTS(buffer);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_READ);
            pulled.samples.resize(map.size / 2);
            std::memcpy(pulled.samples.data(), map.data, pulled.samples.size() * 2);
            gst_buffer_unmap(buffer, &map);
            gst_sample_unref(sample);
        }
    } else {
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        GError* failure = nullptr;
        if (message != nullptr) gst_message_parse_error(message, &failure, nullptr);
        ADD_FAILURE() << "the pipeline did not preroll: " << (failure != nullptr ? failure->message : "");
        if (failure != nullptr) g_error_free(failure);
        if (message != nullptr) gst_message_unref(message);
        gst_object_unref(bus);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return pulled;
}

TEST(GstPlugin, ASeekTo10SecondsLandsOnTheFrameAt10Seconds) {
    const std::string song = frameLevelSong();
    // The loudness of frames 499, 500 and 501 (volumes 11, 12, 13) as the
    // export plays them, inside each frame's period (882 samples; the
    // classic engine sounds frame f from the start of period f + 1).
    const std::string exported = kDir / "frame-levels.wav";
    ASSERT_EQ(
        runCli({"export", "--engine", "classic", "--format", "wav16", "--rate", "44100", song, exported})
            .status,
        0);
    bool alike = true;
    const std::vector<int16_t> whole = firstChannel(readWav(exported), alike);
    ASSERT_GT(whole.size(), 503u * 882);
    auto loudnessOf = [&](int frame) { return loudness(&whole[static_cast<size_t>(frame + 1) * 882 + 200]); };

    const Pulled pulled = firstBufferAfterSeek(song, 10.0);
    EXPECT_EQ(pulled.pts, 10 * GST_SECOND);
    ASSERT_GT(pulled.samples.size(), 641u);
    const double heard = loudness(&pulled.samples[200]);
    // Nearer frame 500's loudness than its neighbours' (the steps are 1.5 dB).
    EXPECT_LT(std::abs(heard - loudnessOf(500)), std::abs(heard - loudnessOf(499)) / 4)
        << heard << " " << loudnessOf(499) << " " << loudnessOf(500) << " " << loudnessOf(501);
    EXPECT_LT(std::abs(heard - loudnessOf(500)), std::abs(heard - loudnessOf(501)) / 4)
        << heard << " " << loudnessOf(499) << " " << loudnessOf(500) << " " << loudnessOf(501);
}

// With loop set the song plays on through its end: what comes out past one
// pass is the export's loop part (the hi-fi engine loops as the export's
// --loops plays on).
TEST(GstPlugin, LoopPlaysOnThroughTheSongsEnd) {
    const std::string song = kData + "/formats/ym3b-loop.ym";
    const std::string decoded = kDir / "looping-gst.wav";
    const std::string exported = kDir / "looping-cli.wav";
    // 24 buffers of 8192 samples: 4.5 s of a 3 s song.
    const Shell run =
        shell("gst-launch-1.0 -q filesrc location=" + shellQuoted(song) +
              " ! quibreldec engine=hifi loop=true ! audio/x-raw,rate=44100,channels=1,format=S16LE"
              " ! identity eos-after=25 ! wavenc ! filesink location=" +
              shellQuoted(decoded));
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(runCli({"export", "--format", "wav16", "--engine", "hifi", "--stereo", "mono", "--rate",
                      "44100", "--loops", "2", song, exported})
                  .status,
              0);
    bool alike = true;
    const std::vector<int16_t> got = firstChannel(readWav(decoded), alike);
    const std::vector<int16_t> expected = firstChannel(readWav(exported), alike);
    ASSERT_GT(got.size(), 150u * 882);  // past one pass of 150 frames
    ASSERT_GT(expected.size(), got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> lyingYm5() {
    std::vector<uint8_t> bytes = readBytes(kData + "/formats/ym5-plain-unpacked.ym");
    bytes[12] = 0x7F;  // a frame count far beyond the file
    return bytes;
}

std::vector<uint8_t> cutYm6() {
    std::vector<uint8_t> bytes = readBytes(kData + "/formats/ym6-effects-unpacked.ym");
    bytes.resize(bytes.size() / 2);
    return bytes;
}

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class Damaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(Damaged, IsAnErrorOnTheBusNotACrashOrAHang) {
    const std::string path = writeFile(std::string(GetParam().name) + ".ym", GetParam().bytes);
    const Shell run =
        shell("gst-launch-1.0 filesrc location=" + shellQuoted(path) + " ! decodebin ! fakesink");
    EXPECT_EQ(run.status, 1) << run.out;  // gst-launch's error status: not a signal, not timeout's 124
    EXPECT_NE(run.out.find("This song cannot be played"), std::string::npos) << run.out;
}

// Its first subtune's init loops for ever: the machine gives up within its budget.
std::vector<uint8_t> endlessInit() {
    return readBytes(kData + "/sndh/hostile.sndh");
}

INSTANTIATE_TEST_SUITE_P(Songs, Damaged,
                         ::testing::Values(DamagedCase{"lying_frame_count", lyingYm5()},
                                           DamagedCase{"cut_in_half", cutYm6()},
                                           DamagedCase{"sndh_endless_init", endlessInit()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
