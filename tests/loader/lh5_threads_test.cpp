// The lh5 decoder on several threads at once, as the batch export runs it:
// each thread's decodes come out whole and CRC-clean (its block tables are
// its own), where a shared set of tables gave depacking errors.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "loader/crc16.h"
#include "loader/lh5_decoder.h"
#include "packer/lh5_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Text-like bytes with repeats, so that the stream has many blocks and matches.
Bytes sampleBytes(uint32_t seed, size_t size) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] =
            i > 64 && random() % 3 == 0 ? bytes[i - 1 - random() % 64] : static_cast<uint8_t>(random() % 40);
    return bytes;
}

TEST(Lh5Threads, ConcurrentDecodesEachComeOutWhole) {
    std::vector<Bytes> inputs, packed(4);
    for (uint32_t t = 0; t < 4; ++t) {
        inputs.push_back(sampleBytes(t + 1, 200000 + 13 * t));
        ASSERT_EQ(lh5Encode(inputs[t].data(), static_cast<uint32_t>(inputs[t].size()), packed[t]), 0);
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const Bytes& input = inputs[t];
            Bytes out(input.size());
            PackedMember member{static_cast<uint32_t>(input.size()),
                                crc16(input.data(), static_cast<uint32_t>(input.size())), packed[t].data()};
            for (int round = 0; round < 25; ++round)
                if (lh5Decode(member, static_cast<uint32_t>(packed[t].size()), out.data()) != 0 ||
                    out != input)
                    ++failures;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
