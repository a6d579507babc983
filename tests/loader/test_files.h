// Test helpers for files: reading a whole file and writing bytes to a
// temporary one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);
// Writes bytes to a fresh file in the test's temporary folder; returns its path.
std::string writeTempFile(const std::vector<uint8_t>& bytes, const std::string& name);
bool fileExists(const std::string& path);
