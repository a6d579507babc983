// Test-only writer of lh5 bit streams and level-0 LHA archives: hand-built
// blocks with chosen code lengths for the decoder's edge cases, and a small
// greedy packer for round trips and fixtures. It stands apart from the
// product's packer on purpose: the decoder is checked against an encoder
// written independently, and against streams and headers (chosen lengths,
// raw codes, block sizes, damaged fields) that the packer never makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bits most significant first, padded with zero bits to a whole byte.
class BitWriter {
public:
    void put(uint32_t value, int bits);
    std::vector<uint8_t> bytes() const;
    size_t bitCount() const { return bitCount_; }

private:
    std::vector<uint8_t> bytes_;
    size_t bitCount_ = 0;
};

// One code of a block: a literal/length symbol and, for a match, its position
// symbol and extra bits. rawBits replaces the whole code when rawCount > 0.
struct Lh5Token {
    uint16_t symbol = 0;
    uint8_t position = 0;
    uint16_t extra = 0;
    uint32_t rawBits = 0;
    int rawCount = 0;
};
Lh5Token literalToken(uint8_t byte);
Lh5Token matchToken(int length, int distance);
Lh5Token rawToken(uint32_t bits, int count);

struct Lh5Block {
    std::vector<uint8_t> charLengths;  // 510 lengths, unless charSingle >= 0
    int charSingle = -1;
    std::vector<uint8_t> positionLengths;  // 14 lengths, unless positionSingle >= 0
    int positionSingle = -1;
    std::vector<uint8_t> lengthCode;  // 19 lengths of the code-length code
    int lengthCodeCount = -1;         // count field; -1: up to the last nonzero
    int zeroRunAfterThird = -1;       // -1: the zeros that follow
    std::vector<Lh5Token> tokens;
    int count = -1;  // block count field; -1: tokens.size()
};

// Writes the block header and its codes.
void writeBlock(BitWriter& out, const Lh5Block& block);
// Code lengths (at most 16) for the given symbol frequencies.
std::vector<uint8_t> huffmanLengths(const std::vector<uint32_t>& frequencies);
// A block whose codes fit the given tokens.
Lh5Block huffmanBlock(const std::vector<Lh5Token>& tokens);
// Greedy LZ77 packing into blocks of at most blockTokens codes.
std::vector<uint8_t> lh5Pack(const std::vector<uint8_t>& data, size_t blockTokens = 20000);

// A level-0 header and its packed bytes. Fields left at -1 are derived.
struct LhaArchive {
    std::vector<uint8_t> packed;
    std::vector<uint8_t> member;  // for the unpacked size and the CRC
    std::string method = "-lh5-";
    std::string name = "song.bin";
    int headerSize = -1;
    int checksum = -1;
    int level = 0;
    int64_t packedSize = -1;
    int64_t unpackedSize = -1;
    int crc = -1;
};
std::vector<uint8_t> lhaBytes(const LhaArchive& archive);
// A whole valid archive for a member.
std::vector<uint8_t> lhaFor(const std::vector<uint8_t>& member, const std::string& name = "song.bin");

// A YM member: magic and register-major dump.
std::vector<uint8_t> ymMember(const char* magic, const std::vector<uint8_t>& dump);
