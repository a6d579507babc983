// The waveform entries and the output conversion as formulas of their
// index. initialise fills its tables from these; the playback renderer
// computes them directly, which vectorises where a table look-up does not.
#pragma once

#include <cstdint>

// Waveform entries for an 8-bit phase index (0..255). The sine has no such
// formula: its entries come from sin() and stay a table.
inline int32_t squareEntry(uint32_t i) {
    return i < 128 ? 0 : 255;
}
inline int32_t triangularEntry(uint32_t i) {
    return i < 128 ? static_cast<int32_t>(2 * i) : static_cast<int32_t>(511 - 2 * i);
}
inline int32_t scieEntry(uint32_t i) {
    return static_cast<int32_t>(i);
}
inline int32_t inverseScieEntry(uint32_t i) {
    return static_cast<int32_t>(256 - i);
}

// Output samples for a sum of the three voice levels (0..765): the sum over
// three as an unsigned 8-bit sample, or centred and scaled to 16 bits.
inline uint8_t sample8FromSum(int32_t sum) {
    return static_cast<uint8_t>(sum / 3);
}
inline int16_t sample16FromSum(int32_t sum) {
    return static_cast<int16_t>((sum / 3 - 128) * 256);
}
