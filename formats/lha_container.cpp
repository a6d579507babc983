// Reads the first member of an LHA archive: the header at its level (0, 1
// or 2, each with its own layout and extended headers), then the member's
// data, unpacked by the loader's lh5 decoder or stored as they are, and
// checked against the CRC-16 the header gives.
#include "lha_container.h"

#include <cstring>
#include <string>

#include "byte_reader.h"
#include "loader/crc16.h"
#include "loader/lh5_decoder.h"

namespace {

// The fields every level gives, and where the member's data begin.
struct MemberHeader {
    int level = 0;
    std::string method;
    uint32_t packedSize = 0;
    uint32_t unpackedSize = 0;
    uint16_t crc = 0;
    size_t dataOffset = 0;
};

SongReadResult damaged(std::string detail) {
    return {SongReadError::DamagedArchive, std::move(detail)};
}

// The fields at offsets 2 to 20, common to the three levels.
void readCommonFields(ByteReader& r, MemberHeader& h) {
    const uint8_t* method = takeBytes(r, 5);
    if (method != nullptr) h.method.assign(reinterpret_cast<const char*>(method), 5);
    h.packedSize = readLittleEndian(r, 4);
    h.unpackedSize = readLittleEndian(r, 4);
    skipBytes(r, 5);  // time stamp, attribute (or reserved byte)
    h.level = static_cast<int>(readLittleEndian(r, 1));
}

// Extended headers (levels 1 and 2): each is its type, its data and the size
// of the next, starting from the size given by the base header; size 0 ends
// them. Returns their total size, or fails the reader.
uint64_t skipExtendedHeaders(ByteReader& r, uint32_t firstSize) {
    uint64_t total = 0;
    for (uint32_t next = firstSize; next != 0 && !r.failed;) {
        if (next < 3) {
            r.failed = true;
            break;
        }
        skipBytes(r, next - 2);  // type and data
        total += next;
        next = readLittleEndian(r, 2);
    }
    return total;
}

// Level 0: the size byte counts the header from offset 2; bytes after the
// CRC field (other systems' extensions) are skipped by it. A size byte too
// small for the name and CRC is stale (fixture name-255): the data then
// follow the CRC field, as the classic reader takes them.
SongReadResult readLevel0(ByteReader& r, MemberHeader& h, uint8_t headerSize) {
    const size_t nameLength = readLittleEndian(r, 1);
    skipBytes(r, nameLength);
    h.crc = static_cast<uint16_t>(readLittleEndian(r, 2));
    if (r.failed) return damaged("the level-0 header is cut short");
    const size_t declaredEnd = static_cast<size_t>(headerSize) + 2;
    h.dataOffset = declaredEnd > r.position ? declaredEnd : r.position;
    return {};
}

// Level 1: name and CRC as level 0, then the system id and the size of the
// first extended header; the size field at offset 7 covers the extended
// headers and the packed data together.
SongReadResult readLevel1(ByteReader& r, MemberHeader& h, uint8_t headerSize) {
    const size_t nameLength = readLittleEndian(r, 1);
    skipBytes(r, nameLength);
    h.crc = static_cast<uint16_t>(readLittleEndian(r, 2));
    const size_t baseEnd = static_cast<size_t>(headerSize) + 2;
    if (r.failed || baseEnd < r.position + 3) return damaged("the level-1 header is cut short");
    r.position = baseEnd - 2;
    const uint64_t extended = skipExtendedHeaders(r, readLittleEndian(r, 2));
    if (r.failed) return damaged("the level-1 extended headers are cut short or malformed");
    if (extended > h.packedSize) return damaged("the level-1 extended headers are larger than the member");
    h.packedSize -= static_cast<uint32_t>(extended);
    h.dataOffset = r.position;
    return {};
}

// Level 2: a 16-bit size of the whole header (extended headers included) at
// offset 0, the CRC at offset 21, the system id, then the extended headers.
// The OS-9/68k archiver (system id 'K') writes a size two bytes short of
// its headers; the headers themselves say where they end, and the data
// follow them, as lhasa takes them.
SongReadResult readLevel2(ByteReader& r, MemberHeader& h, uint32_t totalSize) {
    h.crc = static_cast<uint16_t>(readLittleEndian(r, 2));
    const uint32_t system = readLittleEndian(r, 1);
    skipExtendedHeaders(r, readLittleEndian(r, 2));
    if (r.failed) return damaged("the level-2 header is cut short or malformed");
    if (system == 'K' && totalSize + 2 == r.position) totalSize = static_cast<uint32_t>(r.position);
    if (totalSize < r.position) return damaged("the level-2 header size is smaller than its headers");
    h.dataOffset = totalSize;
    return {};
}

SongReadResult readMemberHeader(const uint8_t* bytes, size_t size, MemberHeader& h) {
    ByteReader r = byteReader(bytes, size);
    const uint32_t sizeField = readLittleEndian(r, 2);  // level 2: 16 bits; levels 0/1: size, checksum
    readCommonFields(r, h);
    if (r.failed) return damaged("the header is cut short");
    const uint8_t headerSize = static_cast<uint8_t>(sizeField & 0xFF);
    // A size byte of 0 marks the end of an archive: there is no member.
    if (h.level < 2 && headerSize == 0) return damaged("the archive holds no member (header size 0)");
    if (h.level == 0) return readLevel0(r, h, headerSize);
    if (h.level == 1) return readLevel1(r, h, headerSize);
    if (h.level == 2) return readLevel2(r, h, sizeField);
    return {SongReadError::UnsupportedFormat,
            "LHA header level " + std::to_string(h.level) + " is not supported"};
}

uint8_t* growMember(void* context, size_t bytes) {
    auto& member = *static_cast<GrowingBytes*>(context);
    return member.resize(bytes) ? member.data() : nullptr;
}

// The member grows as its data unpack: a header that declares more than the
// data give costs no more than they give.
SongReadResult unpackData(const MemberHeader& h, const uint8_t* packed, GrowingBytes& member) {
    if (h.method == "-lh0-") {
        if (h.packedSize != h.unpackedSize) return damaged("a stored member's sizes differ");
        if (!member.resize(h.unpackedSize)) return {SongReadError::OutOfMemory, "no memory for the member"};
        std::memcpy(member.data(), packed, h.unpackedSize);
        if (crc16(member.data(), h.unpackedSize) != h.crc)
            return {SongReadError::DepackingError, "the stored member's CRC-16 does not match"};
        return {};
    }
    const PackedMember packedMember{h.unpackedSize, h.crc, packed};
    const int result = lh5DecodeGrowing(packedMember, h.packedSize, Lh5GrowingOutput{&member, growMember});
    if (result == -3) return {SongReadError::OutOfMemory, "no memory for the unpacked member"};
    if (result == -1) return {SongReadError::DepackingError, "the unpacked member's CRC-16 does not match"};
    if (result != 0) return {SongReadError::DepackingError, "the -lh5- data are damaged"};
    return {};
}

}  // namespace

bool looksLikeLhaArchive(const uint8_t* bytes, size_t size) {
    return size >= 7 && bytes[2] == '-' && bytes[3] == 'l' && bytes[6] == '-';
}

SongReadResult unpackLhaMember(const uint8_t* bytes, size_t size, uint64_t memberLimit, GrowingBytes& member,
                               SongStorage& storage) {
    MemberHeader h;
    SongReadResult result = readMemberHeader(bytes, size, h);
    if (result.error != SongReadError::Ok) return result;
    if (h.method != "-lh5-" && h.method != "-lh0-")
        return {SongReadError::UnsupportedFormat,
                "LHA method " + h.method + " is not supported (only -lh5- and -lh0-)"};
    // The cap comes before any allocation: the declared size alone decides.
    if (h.unpackedSize > memberLimit)
        return {SongReadError::TooLarge, "the member declares " + std::to_string(h.unpackedSize) +
                                             " bytes, above the limit of " + std::to_string(memberLimit)};
    if (h.unpackedSize == 0) return {SongReadError::DamagedSong, "the member is empty"};
    if (h.dataOffset > size || size - h.dataOffset < h.packedSize)
        return damaged("the archive ends inside the member's packed data");
    storage = SongStorage{SongContainer::Lha, h.level, h.method, h.unpackedSize};
    return unpackData(h, bytes + h.dataOffset, member);
}
