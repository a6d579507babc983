// The programmer-visible state of an MC68000, with its two-word prefetch queue,
// as a plain record a caller can read, save and set.
#pragma once

#include <array>
#include <cstdint>

namespace m68k {

struct CpuState {
    std::array<std::uint32_t, 8> d{};
    std::array<std::uint32_t, 7> a{};  // A0-A6; A7 is usp or ssp by the S bit
    std::uint32_t usp = 0;
    std::uint32_t ssp = 0;
    std::uint16_t sr = 0x2700;
    // The address of the next prefetch: two words past the instruction in ir.
    std::uint32_t pc = 0;
    std::array<std::uint16_t, 2> prefetch{};  // ir (the instruction to run) and irc
};

// Status register bits.
inline constexpr std::uint16_t kFlagC = 0x0001;
inline constexpr std::uint16_t kFlagV = 0x0002;
inline constexpr std::uint16_t kFlagZ = 0x0004;
inline constexpr std::uint16_t kFlagN = 0x0008;
inline constexpr std::uint16_t kFlagX = 0x0010;
inline constexpr std::uint16_t kFlagS = 0x2000;
inline constexpr std::uint16_t kFlagT = 0x8000;
inline constexpr std::uint16_t kSrMask = 0xA71F;

}  // namespace m68k
