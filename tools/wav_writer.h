// Writes 8-bit mono PCM as a WAV file, for listening to generated sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Returns false if the file could not be written completely.
bool writeWav8(const std::string& path, const std::vector<uint8_t>& samples, int rate);
