// The Pack-Ice 2.4 packer: turns bytes into an "ICE!" file that Pack-Ice's
// unpack routine (and sndh/'s iceUnpack) reads back. Plain greedy matching:
// the ratio is modest, the output always unpacks to the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class IcePackError : uint8_t {
    Ok,
    Empty,           // nothing to pack: Pack-Ice has no empty file
    TooLarge,        // above the 32-bit lengths of the header
    Incompressible,  // more than 33036 bytes in a row without a 2-byte repeat near them
};

// Replaces packed with data[0..size) packed as Pack-Ice 2.4: "ICE!", the
// packed length (header included) and the unpacked length, both big-endian,
// then the stream. packed is empty on a failure.
IcePackError icePack(const uint8_t* data, size_t size, std::vector<uint8_t>& packed);
