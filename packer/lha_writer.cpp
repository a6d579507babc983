// Builds a level-0 LHA archive of one "-lh5-" member: header, CRC-16 of the
// member, then the lh5 stream from the packer.
#include "packer/lha_writer.h"

#include <cstring>
#include <new>

#include "loader/crc16.h"
#include "packer/lh5_encoder.h"

namespace {

// The archive is put together in memory, and the order of the append calls is the byte order of
// the header. The member is packed before the header is written, because the header carries the
// packed size ahead of the stream. The size byte and checksum are filled in last, over the
// finished header. Each error return leaves the archive empty.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Header size byte: the header length less its first two bytes. Checksum: the
// sum of those remaining header bytes, modulo 256.
void sealHeader(std::vector<uint8_t>& header) {
    // The fixed fields take 24 bytes, so a name of 8 characters gives a header of 32 and a size
    // byte of 30. One byte counts to 255, which leaves room for at most 233 name characters.
    header[0] = static_cast<uint8_t>(header.size() - 2);
    uint8_t sum = 0;
    for (size_t i = 2; i < header.size(); ++i) sum = static_cast<uint8_t>(sum + header[i]);
    header[1] = sum;
}

void appendHeader(std::vector<uint8_t>& out, const char* name, uint32_t packedSize, uint32_t size,
                  uint16_t crc) {
    size_t nameLength = std::strlen(name);
    // Replaces any old content and holds two places for the size byte and checksum, which
    // sealHeader can only fill once the name and CRC are in.
    out.assign(2, 0);
    out.insert(out.end(), {'-', 'l', 'h', '5', '-'});
    putLittleEndian(out, packedSize, 4);
    putLittleEndian(out, size, 4);
    putLittleEndian(out, kLhaTimeStamp, 4);
    out.push_back(kLhaAttribute);
    out.push_back(0);  // header level
    out.push_back(static_cast<uint8_t>(nameLength));
    out.insert(out.end(), name, name + nameLength);
    putLittleEndian(out, crc, 2);
    sealHeader(out);
}

}  // namespace

LhaWriteError buildLhaArchive(const char* memberName, const uint8_t* data, uint32_t size,
                              std::vector<uint8_t>& archive) {
    archive.clear();
    // Must come before appendHeader, which narrows the length to one byte.
    if (std::strlen(memberName) > static_cast<size_t>(kLhaMaxNameLength)) return LhaWriteError::NameTooLong;
    std::vector<uint8_t> packed;
    if (lh5Encode(data, size, packed) != 0) return LhaWriteError::OutOfMemory;
    if (packed.size() > UINT32_MAX) return LhaWriteError::TooLarge;
    try {
        // The CRC covers the unpacked data, not the lh5 stream.
        appendHeader(archive, memberName, static_cast<uint32_t>(packed.size()), size, crc16(data, size));
        archive.insert(archive.end(), packed.begin(), packed.end());
    } catch (const std::bad_alloc&) {
        // The header may already be in place when the insert fails, so the partial archive is
        // dropped.
        archive.clear();
        return LhaWriteError::OutOfMemory;
    }
    return LhaWriteError::Ok;
}

const char* lhaWriteErrorText(LhaWriteError error) {
    switch (error) {
        case LhaWriteError::Ok:
            return "No error.";
        case LhaWriteError::NameTooLong:
            return "The member name is too long for an LHA header.";
        case LhaWriteError::TooLarge:
            return "The member is too large for an LHA archive.";
        case LhaWriteError::OutOfMemory:
            return "Out of memory while packing.";
    }
    return "Unknown error.";
}
