// Real music rendered as playback renders it (8192-sample calls from the
// song's start, once through the song and into its loop), each call reduced
// to a checksum and compared with the checksums committed in tests/golden/.
// A change in sound, wanted or not, shows here with the first call it
// touches. After an intended change, refresh the files with
//   QUIBREL_UPDATE_GOLDEN=1 build/tests/golden/golden_render_test
// and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/rates.h"
#include "emulator/chip_emulator.h"
#include "emulator/frame_interpreter.h"
#include "loader/load_song.h"
#include "loader/song_image.h"

namespace fs = std::filesystem;

namespace {

// Settings that between them reach every table: both widths, every curve,
// the waveforms with and without a formula, both drum widths, a voice off.
struct Variant {
    const char* name;
    int bits;
    int waveform;
    int volumeCurve;
    int drumWidth;
    int voiceOff;  // -1: all voices on
};
constexpr Variant kVariants[] = {
    {"16-square-logarithm-drum8", 16, Square, Logarithm, 8, -1},
    {"8-sinus-logarithm2-drum4", 8, Sinus, Logarithm2, 4, -1},
    {"16-scie-linear-drum8-voiceB-off", 16, Scie, Linear, 8, 1},
};

struct GoldenSong {
    const char* name;
    fs::path file;
};

std::vector<GoldenSong> goldenSongs() {
    const fs::path shared = fs::path(QUIBREL_SHARED_FIXTURES) / "songs";
    const fs::path demos = fs::path(QUIBREL_SOURCE_DIR) / "songs";
    return {{"PA-PA-PA", shared / "PA-PA-PA.ym"}, {"bbt2", shared / "bbt2.ym"},
            {"uranus", shared / "uranus.ym"},     {"own-ym3", shared / "own-ym3.ym"},
            {"own-ym2", shared / "own-ym2.ym"},   {"demo-ym3", demos / "demo-ym3.ym"},
            {"demo-ym2", demos / "demo-ym2.ym"}};
}

uint32_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint32_t hash = 2166136261u;
    for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
    return hash;
}

// One checksum a render call, from a fresh emulator as a started program has it.
std::vector<uint32_t> renderChecksums(const fs::path& file, const Variant& v) {
    auto chip = std::make_unique<ChipEmulator>();
    SongImage song;
    initialise(*chip, v.bits);
    setWaveform(*chip, v.waveform);
    setVolumeCurve(*chip, v.volumeCurve);
    setDrumWidth(*chip, v.drumWidth);
    EXPECT_EQ(loadSong(*chip, song, file.c_str()), LoadError::Ok) << file;
    if (v.voiceOff >= 0) setVoiceEnabled(*chip, v.voiceOff, 0);
    const int64_t samples = static_cast<int64_t>(frameCount(song)) * kSamplesPerFrame;
    const int64_t calls = (samples + kStreamBufferSamples - 1) / kStreamBufferSamples + 1;
    std::vector<uint8_t> buffer(static_cast<size_t>(kStreamBufferSamples) * v.bits / 8);
    std::vector<uint32_t> sums;
    for (int64_t i = 0; i < calls; ++i) {
        render(*chip, song, buffer.data(), kStreamBufferSamples);
        sums.push_back(fnv1a(buffer));
    }
    releaseSong(song);
    return sums;
}

fs::path goldenFile(const char* song) {
    return fs::path(QUIBREL_SOURCE_DIR) / "tests" / "golden" / (std::string(song) + ".golden");
}

// The file's lines "variant: checksum checksum ...", by variant.
std::map<std::string, std::vector<uint32_t>> readGolden(const fs::path& file) {
    std::map<std::string, std::vector<uint32_t>> golden;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (!name.empty() && name.back() == ':') name.pop_back();
        std::vector<uint32_t>& sums = golden[name];
        for (std::string hex; fields >> hex;)
            sums.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    return golden;
}

void writeGolden(const fs::path& file, const std::map<std::string, std::vector<uint32_t>>& golden) {
    std::ofstream out(file);
    out << "# FNV-1a (32-bit) of each 8192-sample render call; see golden_render_test.cpp.\n";
    for (const auto& [name, sums] : golden) {
        out << name << ':';
        char hex[10];
        for (uint32_t sum : sums) {
            std::snprintf(hex, sizeof hex, " %08x", sum);
            out << hex;
        }
        out << '\n';
    }
    ASSERT_TRUE(out.good()) << file;
}

bool updating() {
    const char* flag = std::getenv("QUIBREL_UPDATE_GOLDEN");
    return flag != nullptr && std::string(flag) == "1";
}

class GoldenRender : public ::testing::TestWithParam<GoldenSong> {};

TEST_P(GoldenRender, EveryCallMatchesItsCommittedChecksum) {
    const GoldenSong& song = GetParam();
    if (!fs::exists(song.file)) GTEST_SKIP() << "no song at " << song.file;
    std::map<std::string, std::vector<uint32_t>> rendered;
    for (const Variant& v : kVariants) rendered[v.name] = renderChecksums(song.file, v);
    if (updating()) {
        writeGolden(goldenFile(song.name), rendered);
        return;
    }
    const auto golden = readGolden(goldenFile(song.name));
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        auto found = golden.find(v.name);
        ASSERT_NE(found, golden.end()) << "no checksums in " << goldenFile(song.name);
        const std::vector<uint32_t>& expected = found->second;
        const std::vector<uint32_t>& actual = rendered[v.name];
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "render call " << i << " (samples from " << i * 8192 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, GoldenRender, ::testing::ValuesIn(goldenSongs()),
                         [](const ::testing::TestParamInfo<GoldenSong>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
