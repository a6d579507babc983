// Songs, temporary folders and the per-test set-up shared by the shell tests.
#include "tests/app/shell_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "audio/live_settings.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "packer/lha_writer.h"
#include "loader/song_image.h"
#include "audio/wav_export.h"
#include "packer/ym_member.h"
#include "tests/audio/audio_state.h"
#include "emulator/frame_interpreter.h"
#include "platform/wave_out_device.h"

namespace fs = std::filesystem;

// Builds small songs in memory, writes them as archives, and computes the samples an export of
// them should hold. Both writeSong and referenceWav start from songMember with the frame count, so
// the file and the reference describe the same music. ShellTest puts such songs in its temporary
// folder and resets the shared audio state around each test. Each frame is a copy of one register
// set with the low tone bytes of the three voices replaced.
std::vector<uint8_t> songMember(int frames) {
    // Register 7 at 0x38 turns the three tones on and noise off. Volumes 15, 12 and 10 leave the
    // envelope bit clear, and 0xFF in register 13 is the YM format's mark for leaving the envelope
    // shape alone.
    const uint8_t registers[14] = {0, 0, 0, 1, 0, 0, 0, 0x38, 15, 12, 10, 0, 0, 0xFF};
    std::vector<uint8_t> framesBytes;
    for (int frame = 0; frame < frames; ++frame) {
        framesBytes.insert(framesBytes.end(), registers, registers + 14);
        // Taken anew after each insert, which may move the vector's storage.
        uint8_t* r = &framesBytes[framesBytes.size() - 14];
        // The ranges keep each sum within a byte: 0x40 to 0xBF here, 0x80 to 0xE3 and 0x20 to 0x79
        // below.
        r[0] = static_cast<uint8_t>(0x40 + frame % 128);
        r[2] = static_cast<uint8_t>(0x80 + frame * 3 % 100);
        r[4] = static_cast<uint8_t>(0x20 + frame * 5 % 90);
    }
    return ymMemberBytes(SongFormat::Ym3, framesBytes.data(), frames);
}

void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

// A file that cannot be opened gives an empty vector, so callers check the size or content.
std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeSong(const fs::path& file, int frames) {
    std::vector<uint8_t> member = songMember(frames);
    std::vector<uint8_t> archive;
    ASSERT_EQ(buildLhaArchive("song.bin", member.data(), static_cast<uint32_t>(member.size()), archive),
              LhaWriteError::Ok);
    writeFile(file, archive);
}

std::vector<uint8_t> referenceWav(int frames) {
    const uint32_t count = static_cast<uint32_t>(frames) * kSamplesPerFrame;
    // The header's own bytes are checked field by field in the export's tests.
    std::vector<uint8_t> wav(kWavHeaderBytes);
    fillWavHeader(wav.data(), count);

    // The song is loaded first, then the emulator switched to 8 bits.
    auto chip = std::make_unique<ChipEmulator>();
    SongImage song;
    std::vector<uint8_t> member = songMember(frames);
    // The image is built from a separate new[] block, not from the vector's storage. This function
    // does not delete the block itself; releaseSong is its last call on the song.
    uint8_t* copy = new uint8_t[member.size()];
    std::memcpy(copy, member.data(), member.size());
    EXPECT_EQ(buildSongImage(*chip, song, copy, static_cast<int32_t>(member.size())), LoadError::Ok);
    initialise(*chip, 8);
    size_t header = wav.size();
    wav.resize(header + count);
    // Rendered in pieces of kExportChunkSamples, the last one cut to what is left. At 8 bits a
    // sample is one byte, so done serves as both sample count and byte offset.
    for (uint32_t done = 0; done < count; done += kExportChunkSamples) {
        int chunk = static_cast<int>(std::min<uint32_t>(count - done, kExportChunkSamples));
        render(*chip, song, wav.data() + header + done, chunk);
    }
    releaseSong(song);
    return wav;
}

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quibrel-app-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after the
    // call.
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ShellTest::SetUp() {
    resetAudioState();
    selectWaveOutDevice(&device);
}

void ShellTest::TearDown() {
    resetAudioState();
    // The device is a member of the fixture and is destroyed after TearDown, so the global
    // selection must let go of it here.
    selectWaveOutDevice(nullptr);
}

int ShellTest::runProgram() {
    return platform::runWinMain(presenter);
}

std::string ShellTest::song(const std::string& relativePath, int frames) {
    fs::path file = folder.path() / relativePath;
    fs::create_directories(file.parent_path());
    writeSong(file, frames);
    return file.string();
}
