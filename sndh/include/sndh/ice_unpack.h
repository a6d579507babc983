// Pack-Ice, the packer most SNDH files come in: version 2.4 ("ICE!"),
// unpacked by our own bounded decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "ICE!" or "Ice!" at the start.
bool isIcePacked(const uint8_t* bytes, size_t size);
// Unpacks into out; false with the reason in words when the data do not
// unpack, would unpack to more than `largest` bytes, come from an older
// Pack-Ice ("Ice!") or use its picture mode.
bool iceUnpack(const uint8_t* bytes, size_t size, size_t largest, std::vector<uint8_t>& out,
               std::string& failure);
