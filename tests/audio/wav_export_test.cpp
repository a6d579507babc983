// WAV export: file layout and chunking, the emulator's width switched and
// restored, failed writes (device full, file size limit) leaving no file,
// and the refusal of songs too long for a WAV header.
#include "audio/wav_export.h"
#include "emulator/frame_interpreter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A song of tones on all three voices: switching any voice off changes it.
struct ToneSong {
    std::vector<uint8_t> bytes;
    SongImage image;

    explicit ToneSong(int frames) {
        for (int f = 0; f < frames; ++f) {
            uint8_t r[kFrameSize] = {
                static_cast<uint8_t>(100 + f), 1, 150, 0, 60, 2, 5, 0x38, 15, 12, 10, 0, 0, 0xFF};
            bytes.insert(bytes.end(), r, r + kFrameSize);
        }
        image.frames = bytes.empty() ? nullptr : bytes.data();
        image.byteSize = static_cast<int32_t>(bytes.size());
    }
};

std::unique_ptr<ChipEmulator> chipAtWidth(int width) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, width);
    return chip;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t readLittleEndian(const std::vector<uint8_t>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

class WavExportTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("quibrel-wav-" + std::to_string(getpid()));
    fs::path target = dir / "out.wav";
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kExportChunkSamples * 2);

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The whole export as the Wave Sample command runs it.
    WavError exportSong(ChipEmulator& chip, const SongImage& song, int outputBits, const fs::path& path) {
        int64_t count = wavSampleCount(song);
        WavStream stream;
        WavError error = writeWavHeader(path.c_str(), count, stream);
        if (error != WavError::Ok) return error;
        return renderSongToWav(stream, count, buffer.data(), chip, song, outputBits);
    }
};

TEST_F(WavExportTest, HundredFramesMakeAHeaderAndTwoChunksOfEightBitSamples) {
    ToneSong song(100);
    auto chip = chipAtWidth(8);
    int outputBits = 8;
    WavStream stream;
    ASSERT_EQ(writeWavHeader(target.c_str(), wavSampleCount(song.image), stream), WavError::Ok);
    std::FILE* file = stream.file;

    // Step by step, to see each chunk land in the file.
    WavRender job;
    beginWavRender(job, stream, 44100, *chip, outputBits);
    std::vector<long> ends;
    while (renderWavChunk(job, buffer.data(), *chip, song.image)) ends.push_back(std::ftell(file));
    ends.push_back(std::ftell(file));
    ASSERT_EQ(finishWavRender(job, *chip), WavError::Ok);
    EXPECT_EQ(ends, (std::vector<long>{44 + 32768, 44 + 44100}));

    std::vector<uint8_t> wav = readFile(target);
    ASSERT_EQ(wav.size(), 44u + 44100u);
    const uint8_t header[44] = {'R', 'I', 'F',  'F',  0x68, 0xAC, 0,    0,    'W',  'A', 'V',
                                'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                1,   0,   0x22, 0x56, 0,    0,    0x22, 0x56, 0,    0,   1,
                                0,   8,   0,    'd',  'a',  't',  'a',  0x44, 0xAC, 0,   0};
    EXPECT_EQ(std::vector<uint8_t>(wav.begin(), wav.begin() + 44), std::vector<uint8_t>(header, header + 44));
    EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.begin() + 44 + 441), std::vector<uint8_t>(441, 0));

    // The data are the song rendered once through at 8 bits after one more
    // initialise, which is what the export does before its first chunk.
    auto reference = chipAtWidth(8);
    initialise(*reference, 8);
    std::vector<uint8_t> expected(44100);
    render(*reference, song.image, expected.data(), 44100);
    EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()), expected);
    EXPECT_EQ(chip->songPosition, song.image.byteSize);
}

TEST_F(WavExportTest, ZeroFramesGiveTheHeaderAloneAndStillSwitchTheWidth) {
    SongImage empty;
    auto chip = chipAtWidth(16);
    int outputBits = 16;
    ASSERT_EQ(exportSong(*chip, empty, outputBits, target), WavError::Ok);

    std::vector<uint8_t> wav = readFile(target);
    ASSERT_EQ(wav.size(), 44u);
    EXPECT_EQ(readLittleEndian(wav, 4, 4), 36u);
    EXPECT_EQ(readLittleEndian(wav, 40, 4), 0u);
    // initialise ran twice more (8, then 16): the noise table is the third
    // one of the random sequence, and the width is 16 again.
    auto reference = chipAtWidth(16);
    initialise(*reference, 8);
    initialise(*reference, 16);
    EXPECT_EQ(0, std::memcmp(chip->noiseTable, reference->noiseTable, sizeof chip->noiseTable));
    EXPECT_EQ(chip->outputWidth, 16);
}

TEST_F(WavExportTest, TheFileIsEightBitWhateverTheWidthAndTheWidthComesBack) {
    ToneSong song(100);
    std::vector<uint8_t> files[2];
    for (int width : {8, 16}) {
        SCOPED_TRACE(width);
        auto chip = chipAtWidth(width);
        int outputBits = width;
        ASSERT_EQ(exportSong(*chip, song.image, outputBits, target), WavError::Ok);
        files[width / 16] = readFile(target);
        EXPECT_EQ(chip->outputWidth, width);
        // Registers were cleared: the first frame period is silence, which
        // is the lowest sample value of the restored width.
        std::vector<uint8_t> after(441 * 2);
        render(*chip, song.image, after.data(), 441);
        if (width == 16) {
            for (size_t i = 0; i < after.size(); i += 2)
                ASSERT_EQ(readLittleEndian(after, i, 2), 0x8000u) << i;
        } else {
            EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 441), std::vector<uint8_t>(441, 0));
        }
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(readLittleEndian(files[1], 34, 2), 8u);
}

TEST_F(WavExportTest, AVoiceSwitchedOffIsExportedAndOnAfterwards) {
    ToneSong song(60);
    auto allOn = chipAtWidth(16);
    int outputBits = 16;
    ASSERT_EQ(exportSong(*allOn, song.image, outputBits, target), WavError::Ok);
    std::vector<uint8_t> expected = readFile(target);

    auto chip = chipAtWidth(16);
    setVoiceEnabled(*chip, 1, 0);
    ASSERT_EQ(exportSong(*chip, song.image, outputBits, target), WavError::Ok);
    EXPECT_EQ(readFile(target), expected);
    for (const VoiceState& voice : chip->registers.voices) EXPECT_NE(voice.enabled, 0);
}

TEST_F(WavExportTest, AnExistingFileIsOverwritten) {
    std::ofstream(target, std::ios::binary) << std::string(100000, 'x');
    ToneSong song(10);
    auto chip = chipAtWidth(8);
    int outputBits = 8;
    ASSERT_EQ(exportSong(*chip, song.image, outputBits, target), WavError::Ok);
    std::vector<uint8_t> wav = readFile(target);
    ASSERT_EQ(wav.size(), 44u + 4410u);
    EXPECT_EQ(readLittleEndian(wav, 0, 4), 0x46464952u);  // "RIFF"
}

TEST_F(WavExportTest, AFullDeviceFailsCleanlyAndIsLeftInPlace) {
    ToneSong song(100);
    SongImage empty;
    for (const SongImage* image : {&song.image, &empty}) {
        SCOPED_TRACE(image->byteSize);
        auto chip = chipAtWidth(16);
        int outputBits = 16;
        EXPECT_EQ(exportSong(*chip, *image, outputBits, "/dev/full"), WavError::WriteFailed);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
        EXPECT_EQ(chip->outputWidth, 16);
        for (const VoiceState& voice : chip->registers.voices) EXPECT_NE(voice.enabled, 0);
    }
}

TEST_F(WavExportTest, AWriteFailingPartWayLeavesNoFile) {
    // In a child with a 20000-byte file size limit, the first 32768-byte
    // chunk is cut short; the child reports what it saw in its exit status.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        ToneSong song(100);
        auto chip = chipAtWidth(16);
        int outputBits = 16;
        bool failed = exportSong(*chip, song.image, outputBits, target) == WavError::WriteFailed;
        bool restored = chip->outputWidth == 16;
        _exit(failed && restored ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WavExportTest, SampleCountsNeverOverflowAndTooLongSongsAreRefused) {
    // Only byteSize matters here: nothing is rendered.
    struct Case {
        int32_t frames;
        int64_t samples;
        bool fits;
    };
    const Case cases[] = {
        {100, 44100, true},
        {97392, 42949872, true},      // 32-bit arithmetic on frames x 22050 overflows from here
        {9739154, 4294966914, true},  // the longest song a WAV header can describe
        {9739155, 4294967355, false},
        {INT32_MAX / 14, 67645734849, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        SongImage song;
        song.byteSize = c.frames * 14;
        EXPECT_EQ(wavSampleCount(song), c.samples);
        WavStream stream;
        WavError error = writeWavHeader(target.c_str(), c.samples, stream);
        if (!c.fits) {
            EXPECT_EQ(error, WavError::TooLong);
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        ASSERT_EQ(error, WavError::Ok);
        ASSERT_TRUE(closeOutput(stream));
        std::vector<uint8_t> header = readFile(target);
        EXPECT_EQ(readLittleEndian(header, 40, 4), c.samples);
        EXPECT_EQ(readLittleEndian(header, 4, 4), c.samples + 36);
        fs::remove(target);
    }
}

}  // namespace
