// Packs one file with our Pack-Ice 2.4 packer, for the SNDH fixtures
// (tests/data/sndh/make-sndh-fixtures.sh). Usage: ice-pack INPUT OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "packer/ice_packer.h"

// Loads the whole input into memory, packs it in one call and writes the result. The status is 2
// for a wrong argument count and 1 for an input that does not open, does not pack or cannot be
// written out. The output is opened after packing, so an earlier failure leaves an existing file
// there untouched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ice-pack INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "ice-pack: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(input)),
                                    std::istreambuf_iterator<char>());
    std::vector<uint8_t> packed;
    if (icePack(data.data(), data.size(), packed) != IcePackError::Ok) {
        std::fprintf(stderr, "ice-pack: %s does not pack\n", argv[1]);
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    // Closing flushes the buffer, so the test below also sees a late write error.
    output.close();
    if (!output) {
        std::fprintf(stderr, "ice-pack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
