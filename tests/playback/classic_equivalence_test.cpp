// A YM2 or YM3 song through the new path renders byte for byte what the
// classic path renders: playback's refills of 8192 samples (looping past
// the end) at both widths and every setting, and the export's 32768-sample
// chunks after the program's start at 16 bits, on every song fixture: the
// shared songs, the demo songs and a drum that ends at a refill boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulator/frame_interpreter.h"
#include "formats/read_song.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "playback/song_player.h"

namespace {

namespace fs = std::filesystem;

struct Setting {
    const char* name;
    PlayerSettings settings;
};

PlayerSettings makeSettings(int waveform, int curve, int drumWidth) {
    PlayerSettings s;
    s.waveform = waveform;
    s.volumeCurve = curve;
    s.drumWidth = drumWidth;
    return s;
}

const Setting kSettings[] = {
    {"square-log-8", makeSettings(Square, Logarithm, 8)},
    {"sinus-linear-4", makeSettings(Sinus, Linear, 4)},
    {"inverse-scie-log2-8", makeSettings(InverseScie, Logarithm2, 8)},
    {"triangular-log-4", makeSettings(Triangular, Logarithm, 4)},
    {"scie-log2-8", makeSettings(Scie, Logarithm2, 8)},
};

std::vector<fs::path> songFixtures() {
    std::vector<fs::path> songs;
    for (const char* dir : {QUIBREL_SHARED_FIXTURES "/songs", QUIBREL_SOURCE_DIR "/songs"}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
            if (entry.path().extension() == ".ym") songs.push_back(entry.path());
    }
    std::sort(songs.begin(), songs.end());
    return songs;
}

void startClassic(ChipEmulator& chip, const PlayerSettings& s, int width) {
    initialise(chip, width);
    setWaveform(chip, s.waveform);
    setVolumeCurve(chip, s.volumeCurve);
    setDrumWidth(chip, s.drumWidth);
}

// Playback as the classic program does it: refills of callSize samples.
std::vector<uint8_t> classicRender(const fs::path& song, const PlayerSettings& s, int width, size_t samples,
                                   int callSize) {
    auto chip = std::make_unique<ChipEmulator>();
    startClassic(*chip, s, width);
    SongImage image;
    EXPECT_EQ(loadSong(*chip, image, song.c_str()), LoadError::Ok);
    std::vector<uint8_t> out(samples * width / 8);
    for (size_t done = 0; done < samples; done += callSize) {
        const int n = static_cast<int>(std::min<size_t>(callSize, samples - done));
        render(*chip, image, out.data() + done * width / 8, n);
    }
    releaseSong(image);
    return out;
}

std::vector<uint8_t> playerRender(const SongRecord& record, const PlayerSettings& s, int width,
                                  size_t samples, int callSize) {
    SongPlayer player;
    startSong(player, record, s, width);
    std::vector<uint8_t> out(samples * width / 8);
    for (size_t done = 0; done < samples; done += callSize) {
        const int n = static_cast<int>(std::min<size_t>(callSize, samples - done));
        renderSamples(player, out.data() + done * width / 8, n);
    }
    return out;
}

// The export's samples: started at 16 bits, then initialised again at 8.
std::vector<uint8_t> classicExport(const fs::path& song, const PlayerSettings& s) {
    auto chip = std::make_unique<ChipEmulator>();
    startClassic(*chip, s, 16);
    SongImage image;
    EXPECT_EQ(loadSong(*chip, image, song.c_str()), LoadError::Ok);
    initialise(*chip, 8);
    const size_t samples = static_cast<size_t>(frameCount(image)) * kSamplesPerFrame;
    std::vector<uint8_t> out(samples);
    for (size_t done = 0; done < samples; done += kExportChunkSamples)
        render(*chip, image, out.data() + done,
               static_cast<int>(std::min<size_t>(kExportChunkSamples, samples - done)));
    releaseSong(image);
    return out;
}

std::vector<uint8_t> playerExport(const SongRecord& record, const PlayerSettings& s) {
    SongPlayer player;
    startSong(player, record, s, 16);
    startSong(player, record, s, 8);
    const size_t samples = static_cast<size_t>(songSampleCount(record));
    std::vector<uint8_t> out(samples);
    for (size_t done = 0; done < samples; done += kExportChunkSamples)
        renderSamples(player, out.data() + done,
                      static_cast<int>(std::min<size_t>(kExportChunkSamples, samples - done)));
    return out;
}

// One test a song fixture, so that they run side by side.
class ClassicEquivalence : public ::testing::TestWithParam<fs::path> {};

TEST_P(ClassicEquivalence, SongRendersAsTheClassicPath) {
    const fs::path& song = GetParam();
    SongRecord record;
    ASSERT_EQ(readSongFile(song.c_str(), record).error, SongReadError::Ok) << song;
    // Past the end, so that the loop to frame 0 is rendered too.
    const size_t samples = (static_cast<size_t>(record.frameCount) + 300) * kSamplesPerFrame;
    for (const Setting& setting : kSettings) {
        for (int width : {8, 16}) {
            SCOPED_TRACE(std::string(setting.name) + " " + std::to_string(width));
            EXPECT_TRUE(classicRender(song, setting.settings, width, samples, kStreamBufferSamples) ==
                        playerRender(record, setting.settings, width, samples, kStreamBufferSamples));
        }
        SCOPED_TRACE(std::string("export ") + setting.name);
        EXPECT_TRUE(classicExport(song, setting.settings) == playerExport(record, setting.settings));
    }
}

std::string songName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const bool shared = info.param.parent_path() == fs::path(QUIBREL_SHARED_FIXTURES "/songs");
    return name + (shared ? "_shared" : "");
}

// The demo songs always; the shared songs when they sit beside the checkout.
INSTANTIATE_TEST_SUITE_P(SongFixtures, ClassicEquivalence, ::testing::ValuesIn(songFixtures()), songName);

// Frame 17 of a YM2 song starts a 4-sample drum in the frame period that the
// first 8192-sample refill ends in: the rest of the chunk in which the drum
// ends is 0, so the size of the render calls shows in the output, and the
// new path must cut its chunks where the classic one does.
TEST(ClassicEquivalenceDrum, DrumEndingAtARefillBoundaryAndOddCallSizes) {
    const int frames = 40;
    std::vector<uint8_t> member = {'Y', 'M', '2', '!'};
    for (int reg = 0; reg < kFrameSize; ++reg)
        for (int f = 0; f < frames; ++f) {
            uint8_t value = reg == 7 ? 0x3F : reg == 13 ? 0xFF : 0;
            if (f == 17 && reg == 10) value = 0x80 | 21;
            if (f == 17 && reg == 12) value = 1;
            if (f == 17 && reg == 13) value = 0;
            member.push_back(value);
        }
    const fs::path path = fs::temp_directory_path() / "quibrel-playback-drum-member.ym";
    {
        // Unpacked: the new path reads the member straight from the file.
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(member.data(), 1, member.size(), file);
        std::fclose(file);
    }
    SongRecord record;
    ASSERT_EQ(readSongFile(path.c_str(), record).error, SongReadError::Ok);
    std::remove(path.c_str());
    // The classic side from the member directly.
    for (int callSize : {kStreamBufferSamples, 1000, 441, 7}) {
        auto chip = std::make_unique<ChipEmulator>();
        initialise(*chip, 16);
        SongImage image;
        uint8_t* copy = new uint8_t[member.size()];
        std::copy(member.begin(), member.end(), copy);
        ASSERT_EQ(buildSongImage(*chip, image, copy, static_cast<int32_t>(member.size())), LoadError::Ok);
        const size_t samples = 30000;
        std::vector<uint8_t> classic(samples * 2);
        for (size_t done = 0; done < samples; done += callSize)
            render(*chip, image, classic.data() + done * 2,
                   static_cast<int>(std::min<size_t>(callSize, samples - done)));
        releaseSong(image);
        EXPECT_TRUE(classic == playerRender(record, PlayerSettings{}, 16, samples, callSize)) << callSize;
    }
}

}  // namespace
