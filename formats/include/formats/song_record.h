// The one song record every format is read into: the song's texts, chip
// clock, frame rate, loop frame, frames of 16 registers, its own drum
// samples, and how the file stored it. Plain data; the player reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sndh: an Atari ST replay program, played on the emulated machine rather
// than from frames (the record then holds the song and its subtune).
enum class SongFileFormat : int { Ym2 = 2, Ym3 = 3, Ym3b = 30, Ym5 = 5, Ym6 = 6, Sndh = 100 };

struct SndhSong;

inline constexpr int kRecordFrameSize = 16;  // R0 to R15; R14 and R15 are 0 in YM2/YM3 songs

// Song attributes of YM5/YM6 headers.
inline constexpr uint32_t kAttributeInterleaved = 1u << 0;
inline constexpr uint32_t kAttributeSignedDrums = 1u << 1;
inline constexpr uint32_t kAttributeFourBitDrums = 1u << 2;
inline constexpr uint32_t kKnownAttributes = 7;

enum class SongContainer : int { Unpacked = 0, Lha = 1 };

struct SongStorage {
    SongContainer container = SongContainer::Unpacked;
    int lhaLevel = 0;    // 0, 1 or 2 for an LHA archive
    std::string method;  // "-lh5-" or "-lh0-" for an LHA archive
    uint64_t memberBytes = 0;
};

struct SongRecord {
    SongFileFormat format = SongFileFormat::Ym3;
    std::string title;   // raw bytes as in the file; songTextUtf8 and
    std::string author;  // printableSongText make them safe to show
    std::string comment;
    uint32_t clockHz = 2000000;
    uint32_t frameRate = 50;
    uint32_t loopFrame = 0;
    uint32_t frameCount = 0;
    std::vector<uint8_t> frames;              // frame-major, kRecordFrameSize bytes a frame
    std::vector<std::vector<uint8_t>> drums;  // unsigned 8-bit, zero line 128
    uint32_t attributes = 0;
    bool endMarkerMissing = false;  // YM5/YM6 without "End!" after whole frames
    SongStorage storage;
    // An SNDH song: the song read from its file (shared by its subtunes'
    // records) and the subtune played, 1-based. No frames: frameCount is
    // the subtune's length in frame periods of frameRate, for seeking.
    std::shared_ptr<const SndhSong> sndh;
    int subtune = 0;
};

// The short name of a format: "YM2", "YM3", "YM3b", "YM5", "YM6", "SNDH".
const char* songFormatName(SongFileFormat format);
