// Builds a level-0 LHA archive of one "-lh5-" member in memory: the layout
// that readLhaArchive reads back and that other LHA tools accept.
#pragma once

#include <cstdint>
#include <vector>

enum class LhaWriteError : int {
    Ok = 0,
    NameTooLong = 1,  // the header size byte cannot cover the name
    TooLarge = 2,     // the packed data would not fit the 32-bit size field
    OutOfMemory = 3,
};

// A level-0 header holds 22 bytes besides the name in its one-byte size.
inline constexpr int kLhaMaxNameLength = 255 - 22;

// Header fields that do not depend on the member.
inline constexpr uint32_t kLhaTimeStamp = 0x28210000;  // MS-DOS 2000-01-01 00:00:00
inline constexpr uint8_t kLhaAttribute = 0x20;         // "archive"

// Replaces archive with the header and packed data of data[0..size) stored
// under memberName.
LhaWriteError buildLhaArchive(const char* memberName, const uint8_t* data, uint32_t size,
                              std::vector<uint8_t>& archive);

// The user-facing text of a result.
const char* lhaWriteErrorText(LhaWriteError error);
