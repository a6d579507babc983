// "YM5!" and "YM6!": a big-endian header (frame count, attributes, drum
// count, chip clock, frame rate, loop frame, extra data), the song's drum
// samples, three zero-terminated texts, 16 registers a frame (interleaved
// or frame by frame) and "End!". Every field is checked against the bytes
// that are really there before anything is taken for it.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "byte_reader.h"
#include "format_table.h"
#include "frame_layout.h"

namespace {

// Clocks from 1 Hz to 5 MHz keep the envelope's step below one of its
// phases a sample, which the renderer relies on; real chips run at 1 to 4 MHz.
constexpr uint32_t kMaxClockHz = 5000000;
// At most one frame a sample: faster frames could not be heard.
constexpr uint32_t kMaxFrameRate = 22050;

struct Ym56Header {
    uint32_t frameCount = 0;
    uint32_t attributes = 0;
    uint32_t drumCount = 0;
    uint32_t clockHz = 0;
    uint32_t frameRate = 0;
    uint32_t loopFrame = 0;
    uint32_t extraSize = 0;
};

SongReadResult lie(std::string detail) {
    return {SongReadError::DamagedSong, std::move(detail)};
}

std::string number(uint64_t value) {
    return std::to_string(value);
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

void readHeader(ByteReader& r, Ym56Header& h) {
    skipBytes(r, 4 + 8);  // magic, signature string (not checked)
    h.frameCount = readBigEndian(r, 4);
    h.attributes = readBigEndian(r, 4);
    h.drumCount = readBigEndian(r, 2);
    h.clockHz = readBigEndian(r, 4);
    h.frameRate = readBigEndian(r, 2);
    h.loopFrame = readBigEndian(r, 4);
    h.extraSize = readBigEndian(r, 2);
}

SongReadResult checkHeader(const Ym56Header& h) {
    if (h.frameCount == 0) return lie("the song has no frames (frame count 0)");
    if (h.attributes & ~kKnownAttributes)
        return lie("attribute bits " + hex(h.attributes & ~kKnownAttributes) + " mean nothing");
    if (h.clockHz == 0) return lie("the chip clock is 0 Hz");
    if (h.clockHz > kMaxClockHz) return lie("the chip clock of " + number(h.clockHz) + " Hz is above 5 MHz");
    if (h.frameRate == 0) return lie("the frame rate is 0 Hz");
    if (h.frameRate > kMaxFrameRate)
        return lie("the frame rate of " + number(h.frameRate) + " Hz is above 22050 Hz");
    if (h.loopFrame >= h.frameCount)
        return lie("the loop frame " + number(h.loopFrame) + " lies past the song's " + number(h.frameCount) +
                   " frames");
    return {};
}

// A drum byte as the chip plays it: unsigned 8-bit with 128 as the zero line.
// Signed samples move their zero line; 4-bit levels (low nibble) go through
// the chip's own volume curve to 8 bits.
uint8_t unsignedDrumByte(uint8_t byte, uint32_t attributes) {
    static constexpr uint8_t kLevels[16] = {0, 0, 2, 2, 4, 6, 8, 11, 17, 23, 34, 47, 70, 101, 161, 255};
    if (attributes & kAttributeFourBitDrums) return kLevels[byte & 15];
    if (attributes & kAttributeSignedDrums) return static_cast<uint8_t>(byte ^ 0x80);
    return byte;
}

SongReadResult readDrums(ByteReader& r, const Ym56Header& h, SongRecord& song) {
    // Each drum needs at least its 4-byte size: a count the file cannot hold
    // is refused before anything is allocated for it.
    if (static_cast<uint64_t>(h.drumCount) * 4 > bytesLeft(r))
        return lie("the drum count " + number(h.drumCount) + " cannot fit in the file");
    song.drums.resize(h.drumCount);
    for (uint32_t d = 0; d < h.drumCount; ++d) {
        const uint32_t size = readBigEndian(r, 4);
        const uint8_t* bytes = takeBytes(r, size);
        if (r.failed)
            return lie("drum " + number(d) + " declares " + number(size) +
                       " bytes, beyond the end of the file");
        // A block at a time, the member's pages handed back behind it: a
        // large drum is not held twice.
        std::vector<uint8_t>& drum = song.drums[d];
        drum.reserve(size);
        constexpr uint32_t kBlock = 1u << 20;
        for (uint32_t at = 0; at < size; at += std::min(kBlock, size - at)) {
            const uint32_t count = std::min(kBlock, size - at);
            drum.resize(at + count);
            for (uint32_t i = at; i < at + count; ++i) drum[i] = unsignedDrumByte(bytes[i], h.attributes);
            releaseMemberBytes(bytes + at - std::min<uint32_t>(at, 4096), bytes + at + count);
        }
    }
    return {};
}

SongReadResult readTexts(ByteReader& r, SongRecord& song) {
    if (!readTerminatedString(r, song.title)) return lie("the song name has no terminating zero");
    if (!readTerminatedString(r, song.author)) return lie("the author's name has no terminating zero");
    if (!readTerminatedString(r, song.comment)) return lie("the comment has no terminating zero");
    return {};
}

SongReadResult readFrames(ByteReader& r, const Ym56Header& h, SongRecord& song) {
    const uint64_t dumpSize = static_cast<uint64_t>(h.frameCount) * kRecordFrameSize;
    if (dumpSize > bytesLeft(r))
        return lie("the frame count " + number(h.frameCount) + " needs " + number(dumpSize) +
                   " bytes of registers, the file holds " + number(bytesLeft(r)));
    const uint8_t* dump = takeBytes(r, static_cast<size_t>(dumpSize));
    const bool ok = (h.attributes & kAttributeInterleaved)
                        ? framesFromStreams(dump, h.frameCount, kRecordFrameSize, song)
                        : framesFromFrames(dump, h.frameCount, song);
    if (!ok) return {SongReadError::OutOfMemory, "no memory for the frames"};
    // A missing end marker alone does not stop a song that is otherwise whole.
    const uint8_t* end = takeBytes(r, 4);
    song.endMarkerMissing = end == nullptr || !hasMagic(end, 4, "End!");
    return {};
}

SongReadResult readBody(ByteReader& r, const Ym56Header& h, SongRecord& song) {
    if (!skipBytes(r, h.extraSize))
        return lie("the extra data (" + number(h.extraSize) + " bytes) run past the end of the file");
    SongReadResult result = readDrums(r, h, song);
    if (result.error == SongReadError::Ok) result = readTexts(r, song);
    if (result.error == SongReadError::Ok) result = readFrames(r, h, song);
    return result;
}

}  // namespace

bool looksLikeYm5(const uint8_t* bytes, size_t size) {
    return hasMagic(bytes, size, "YM5!");
}

bool looksLikeYm6(const uint8_t* bytes, size_t size) {
    return hasMagic(bytes, size, "YM6!");
}

SongReadResult readYm56Song(const uint8_t* bytes, size_t size, SongRecord& song) {
    song.format = looksLikeYm5(bytes, size) ? SongFileFormat::Ym5 : SongFileFormat::Ym6;
    ByteReader r = byteReader(bytes, size);
    Ym56Header h;
    readHeader(r, h);
    if (r.failed) return lie("the header is cut short (" + number(size) + " bytes, 34 needed)");
    SongReadResult result = checkHeader(h);
    if (result.error != SongReadError::Ok) return result;
    song.attributes = h.attributes;
    song.clockHz = h.clockHz;
    song.frameRate = h.frameRate;
    song.loopFrame = h.loopFrame;
    try {
        return readBody(r, h, song);
    } catch (const std::bad_alloc&) {
        return {SongReadError::OutOfMemory, "no memory for the song's drums or texts"};
    }
}
