// The shell's vocabulary: the main window's titles and the captions of its
// message boxes, written once for every command and notice that shows them.
#pragma once

inline constexpr const char* kTitleAtStart = "ATARI Quibrel";
inline constexpr const char* kTitleIdle = "ATARI-Quibrel";
inline constexpr const char* kTitlePlayingFormat = "Playing:%s";
inline constexpr const char* kTitleExporting = "Generate WAVE file...";

// A failure during the run (a song, a WAVE file, the device at opening).
inline constexpr const char* kErrorCaption = "QUIBREL-Error";
// A start-up failure that ends the program.
inline constexpr const char* kStartupErrorCaption = "QUIBREL ERROR.";
