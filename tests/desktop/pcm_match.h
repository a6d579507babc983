// Finding the PCM a song should produce inside what the sound device captured:
// 16-bit mono samples from SDL's disk driver, quibrel-cli's render output, and
// a replay of a live setting change through the emulator's own calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Pcm = std::vector<int16_t>;

// A raw little-endian 16-bit file; empty if it cannot be read.
Pcm readPcm16(const std::string& path);

// Runs `quibrel-cli render --bits 16 --samples count [--waveform w] song out`
// and reads what it wrote; nullopt if the command fails.
std::optional<Pcm> renderWithCli(const std::string& cli, const std::string& song, int64_t count,
                                 const std::string& waveform, const std::string& scratch);

// The stream of a song played from its start with default settings whose
// waveform changes after `before` samples were rendered (a multiple of the
// buffer size): the restart moves the song back by the queued duration and
// `after` samples follow with the new waveform. Empty if the song does not load.
Pcm renderRestarted(const std::string& song, int64_t before, int waveform, int64_t after);

// Where `expected` begins inside `captured`, searched from `from` on: the first
// place where the first stretch of expected that is not one repeated value
// (with everything before it) matches.
std::optional<size_t> findStream(const Pcm& captured, const Pcm& expected, size_t from);

// How many samples from captured[at] on equal expected from its start.
size_t matchingLength(const Pcm& captured, size_t at, const Pcm& expected);
