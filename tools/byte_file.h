// Writes a generator's output file whole, or leaves none behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool writeByteFile(const std::string& path, const std::vector<uint8_t>& bytes);
