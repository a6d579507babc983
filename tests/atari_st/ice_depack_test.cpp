// Our Pack-Ice packer and unpacker against Pack-Ice 2.4's own unpack routine
// run on the emulated 68000 (ice-depack.bin, from src-bin/ice-depack.s):
// what our packer makes, the routine unpacks to the input, as our C++
// unpacker does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "atari_st/st_machine.h"
#include "packer/ice_packer.h"
#include "sndh/ice_unpack.h"

namespace {

// Packs several inputs and unpacks each result twice, once with the C++ unpacker and once with the
// 68000 routine on an emulated machine; both must give back the input. The inputs run from a
// single byte to a real song, with generated data to mix literals and repeats. For the emulated
// pass the routine and the packed data are loaded at fixed addresses, the routine is called, and
// the output is read back from memory.
constexpr uint32_t kRoutine = 0x10000;
// The call below passes neither buffer address. The blocks lie 0x10000 and 0x20000 bytes apart, so
// the 60000-byte input has room.
constexpr uint32_t kPacked = 0x20000;
constexpr uint32_t kUnpacked = 0x40000;

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Random bytes with repeats of every length and distance the format says.
std::vector<uint8_t> mixedBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        if (bytes.size() > 8 && random() % 3 == 0) {
            const size_t distance = 1 + random() % std::min<size_t>(bytes.size(), 6000);
            // One repeat in four may be long, 2 to 1101 bytes; the others have 2 to 13.
            const size_t length = 2 + random() % (random() % 4 == 0 ? 1100 : 12);
            // Copying byte by byte lets a repeat overlap itself: distance 1 and length 5 writes
            // the last byte five more times.
            for (size_t i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - distance]);
        } else {
            const size_t literals = 1 + random() % (random() % 8 == 0 ? 400 : 6);
            for (size_t i = 0; i < literals; ++i) bytes.push_back(static_cast<uint8_t>(random()));
        }
    }
    // The last run may overshoot, so the surplus is cut off.
    bytes.resize(size);
    return bytes;
}

}  // namespace

TEST(IceDepack, TheOriginalRoutineUnpacksWhatOurPackerMakes) {
    const std::string data = QUIBREL_TEST_DATA;
    const std::vector<uint8_t> routine = fileBytes(data + "/sndh/ice-depack.bin");
    ASSERT_FALSE(routine.empty());
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one byte", {0x42}},
        {"a run", std::vector<uint8_t>(5000, 0x11)},
        {"mixed", mixedBytes(60000, 5)},
        {"an SNDH song", fileBytes(data + "/sndh/busy-replay.sndh")},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> packed;
        ASSERT_EQ(icePack(c.bytes.data(), c.bytes.size(), packed), IcePackError::Ok) << c.name;
        std::vector<uint8_t> ours;
        std::string failure;
        ASSERT_TRUE(iceUnpack(packed.data(), packed.size(), c.bytes.size(), ours, failure)) << c.name;
        EXPECT_EQ(ours, c.bytes) << c.name;

        // A new machine for each case keeps the output of one from passing as that of the next.
        atari_st::Machine machine;
        ASSERT_TRUE(machine.load(kRoutine, routine.data(), routine.size()));
        ASSERT_TRUE(machine.load(kPacked, packed.data(), packed.size()));
        // The limit is 60 emulated seconds of CPU cycles, so a routine that never returns fails
        // the test instead of hanging it.
        ASSERT_EQ(machine.call(kRoutine, 0, 60ull * atari_st::kCpuHz), atari_st::CallResult::Returned)
            << c.name;
        std::vector<uint8_t> theirs(c.bytes.size());
        for (size_t i = 0; i < theirs.size(); ++i)
            theirs[i] = machine.peek(kUnpacked + static_cast<uint32_t>(i));
        EXPECT_EQ(theirs, c.bytes) << c.name;
        // Pack-Ice writes its output from the end towards the start, so a copy running too far
        // would land just below the buffer.
        EXPECT_EQ(machine.peek(kUnpacked - 1), 0) << c.name << ": written before the output";
    }
}
