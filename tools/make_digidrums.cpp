// Generates the DigiDrum bank file (emulator/digidrums.bin) and, on request,
// a WAV of all 40 sounds played at their own rates, for listening.
//   make-digidrums OUT.bin [--wav LISTEN.wav]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/bank_builder.h"
#include "io/output_file.h"
#include "tools/wav_writer.h"

namespace {

constexpr int kListenRate = 22050;

// Plays one sound the way the emulator does: each output sample holds the
// byte under the 16.16 read position, which advances by the sound's rate.
void appendAtRate(std::vector<uint8_t>& out, const uint8_t* bytes, int length, int timerCount) {
    const uint64_t step = (614400ull << 16) / (static_cast<uint64_t>(kListenRate) * timerCount);
    for (uint64_t pos = 0; (pos >> 16) < static_cast<uint64_t>(length); pos += step)
        out.push_back(bytes[pos >> 16]);
    out.insert(out.end(), kListenRate / 4, 128);
}

// One line per sound: where it lies, its rate, and how much of the range it uses.
void printTable(const std::vector<uint8_t>& bank) {
    int offset = 0;
    for (int n = 0; n < kDrumKitSize; ++n) {
        const DrumRecipe& r = drumRecipe(n);
        const auto first = bank.begin() + offset;
        const auto [lo, hi] = std::minmax_element(first, first + r.length);
        std::printf("%2d %-24s offset %5d length %4d t %3d (%5.0f Hz, %3.0f ms) range %3d..%3d\n", n, r.name,
                    offset, r.length, r.timerCount, drumRate(r.timerCount),
                    1000.0f * r.length / drumRate(r.timerCount), *lo, *hi);
        offset += r.length;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--wav")) {
        std::fprintf(stderr, "usage: make-digidrums OUT.bin [--wav LISTEN.wav]\n");
        return 2;
    }
    const std::vector<uint8_t> bank = buildDigiDrumBank();
    if (bank.size() != kBankBytes) {
        std::fprintf(stderr, "bank is %zu bytes, expected %d\n", bank.size(), kBankBytes);
        return 1;
    }
    if (!writeWholeFile(argv[1], bank)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    printTable(bank);
    if (argc == 4) {
        std::vector<uint8_t> listen;
        int offset = 0;
        for (int n = 0; n < kDrumKitSize; ++n) {
            appendAtRate(listen, bank.data() + offset, drumRecipe(n).length, drumRecipe(n).timerCount);
            offset += drumRecipe(n).length;
        }
        if (!writeWav8(argv[3], listen, kListenRate)) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
