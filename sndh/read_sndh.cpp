// An SNDH file from its bytes: Pack-Ice unpacked first, then the header.
#include "sndh/read_sndh.h"

#include <cstring>
#include <new>

#include "sndh/ice_unpack.h"
#include "sndh_tags.h"

namespace {

bool hasSndhMark(const uint8_t* bytes, size_t size) {
    return size >= 16 && std::memcmp(bytes + 12, "SNDH", 4) == 0;
}

}  // namespace

bool looksLikeSndh(const uint8_t* bytes, size_t size) {
    return isIcePacked(bytes, size) || hasSndhMark(bytes, size);
}

SndhReadResult readSndh(const uint8_t* bytes, size_t size, SndhSong& song) {
    song = SndhSong{};
    if (!looksLikeSndh(bytes, size))
        return {SndhError::NotSndh, "neither Pack-Ice data nor SNDH at offset 12"};
    try {
        if (isIcePacked(bytes, size)) {
            std::string failure;
            if (!iceUnpack(bytes, size, kSndhLargestProgram, song.program, failure))
                return {SndhError::DamagedPacking, failure};
            song.icePacked = true;
        } else {
            if (size > kSndhLargestProgram)
                return {SndhError::TooLarge, std::to_string(size) + " bytes, more than an Atari ST holds"};
            song.program.assign(bytes, bytes + size);
        }
    } catch (const std::bad_alloc&) {
        return {SndhError::TooLarge, "out of memory"};
    }
    if (!hasSndhMark(song.program.data(), song.program.size()))
        return {SndhError::NotSndh, "the unpacked data have no SNDH at offset 12"};
    return readSndhTags(song);
}

const char* sndhErrorText(SndhError error) {
    switch (error) {
        case SndhError::Ok:
            return "ok";
        case SndhError::NotSndh:
            return "not an SNDH song";
        case SndhError::DamagedPacking:
            return "Pack-Ice data damaged";
        case SndhError::TooLarge:
            return "SNDH song too large";
        case SndhError::DamagedHeader:
            return "SNDH header damaged";
    }
    return "?";
}

const char* sndhTimerName(SndhTimer timer) {
    switch (timer) {
        case SndhTimer::VerticalBlank:
            return "VBL";
        case SndhTimer::TimerA:
            return "Timer A";
        case SndhTimer::TimerB:
            return "Timer B";
        case SndhTimer::TimerC:
            return "Timer C";
        case SndhTimer::TimerD:
            return "Timer D";
    }
    return "?";
}
