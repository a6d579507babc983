// The parameters of the "-lh5-" format, shared by the decoder and the packer.
#pragma once

inline constexpr int kLh5WindowSize = 8192;  // the longest match distance
inline constexpr int kLh5MinMatch = 3;
inline constexpr int kLh5MaxMatch = 256;
inline constexpr int kCharSymbols = 510;  // 256 literals, then lengths 3..256
inline constexpr int kLengthSymbols = 19;
inline constexpr int kPositionSymbols = 14;
inline constexpr int kMaxCodeLength = 16;
