// Song loading: a YM file on disk becomes the song image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "emulator/chip_emulator.h"
#include "loader/song_types.h"

// The program's one song, in static storage.
SongImage& theSong();

// Song image.
void releaseSong(SongImage& song);
// Takes ownership of member (allocated with new[]) in every case.
LoadError buildSongImage(ChipEmulator& chip, SongImage& song, uint8_t* member, int32_t size);

// lh5 decoder.
struct PackedMember {
    uint32_t unpackedSize;
    uint16_t crc;
    const uint8_t* packedData;
};
// 0: decoded and CRC matches; -1: CRC differs; -2: unusable stream.
int lh5Decode(const PackedMember& member, uint32_t packedSize, uint8_t* output);
uint16_t crc16(const uint8_t* data, uint32_t length);

// LHA archive reader. On Ok, *buffer (new[]) belongs to the caller.
LoadError readLhaArchive(const char* path, int32_t* size, uint8_t** buffer);
LoadError loadSong(ChipEmulator& chip, SongImage& song, const char* path);
// The same two reads from an archive already in memory (tests, fuzzing, tools).
LoadError readLhaArchiveFromMemory(const uint8_t* bytes, size_t length, int32_t* size, uint8_t** buffer);
LoadError loadSongFromMemory(ChipEmulator& chip, SongImage& song, const uint8_t* bytes, size_t length);
