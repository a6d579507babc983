// Pack-Ice, the packer most SNDH files come in, unpacked by libancient.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "ICE!" or "Ice!" at the start.
bool isIcePacked(const uint8_t* bytes, size_t size);
// Unpacks into out; false with the reason in words when the data do not
// unpack, fail their check, or would unpack to more than `largest` bytes.
bool iceUnpack(const uint8_t* bytes, size_t size, size_t largest, std::vector<uint8_t>& out,
               std::string& failure);
