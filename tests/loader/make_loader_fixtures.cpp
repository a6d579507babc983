// Writes the loader's own small fixtures (tests/data/archives): valid archives
// and damaged ones, made with the test-side stream writer. Run by hand:
//   make_loader_fixtures <folder>
// then review the change; MANIFEST.tsv in that folder lists what each gives.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/loader/lh5_stream_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Lh5Token> literals(const char* text) {
    std::vector<Lh5Token> tokens;
    for (const char* c = text; *c != 0; ++c) tokens.push_back(literalToken(static_cast<uint8_t>(*c)));
    return tokens;
}

// CRC-16/ARC continued from crc over size bytes, bit by bit (run once, by hand).
uint16_t crcOf(const uint8_t* data, size_t size, uint16_t crc) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

Bytes dumpOf(size_t n, unsigned seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * seed) >> 3 ^ (i % 14));
    return b;
}

LhaArchive archiveOf(const Bytes& member, size_t blockTokens = 20000) {
    LhaArchive a;
    a.member = member;
    a.packed = lh5Pack(member, blockTokens);
    return a;
}

// A stream whose literal lengths end in a zero run past the 510th length.
Bytes zeroRunPastEnd() {
    BitWriter out;
    out.put(100, 16);
    out.put(19, 5);
    for (int i = 0; i < 19; ++i) {
        out.put(5, 3);
        if (i == 2) out.put(0, 2);
    }
    out.put(510, 9);
    for (int i = 0; i < 5; ++i) out.put(3, 5);
    out.put(2, 5), out.put(490, 9);
    out.put(0, 4), out.put(0, 4);
    Bytes b = out.bytes();
    b.resize(b.size() + 16, 0);
    return b;
}

// "YM3!" and then about 2 GB of '!': blocks of 65535 matches of 256 bytes at
// distance 1, each sent with single-symbol codes, so a block costs a few
// bytes. The archive is valid (lhasa unpacks it), and tiny.
LhaArchive declaresTwoGigabytes() {
    constexpr int kBlocks = 128;
    constexpr uint32_t kBlockBytes = 65535u * 256u;
    BitWriter out;
    writeBlock(out, huffmanBlock(literals("YM3!")));
    Lh5Block repeat;
    repeat.charSingle = 509;    // a match of 256
    repeat.positionSingle = 0;  // at distance 1
    repeat.tokens.assign(65535, Lh5Token{509, 0});
    for (int i = 0; i < kBlocks; ++i) writeBlock(out, repeat);
    LhaArchive a;
    a.packed = out.bytes();
    a.unpackedSize = 4 + int64_t{kBlocks} * kBlockBytes;
    uint16_t crc = crcOf(reinterpret_cast<const uint8_t*>("YM3!"), 4, 0);
    const uint8_t bang = '!';
    for (int64_t i = 4; i < a.unpackedSize; ++i) crc = crcOf(&bang, 1, crc);
    a.crc = crc;
    return a;
}

void write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_loader_fixtures <folder>\n");
        return 2;
    }
    std::string f = argv[1];
    Bytes ym3 = ymMember("YM3!", dumpOf(3 * 14, 5));
    write(f, "tiny-ym3.lzh", lhaBytes(archiveOf(ym3)));
    write(f, "ym2-trailing.lzh", lhaBytes(archiveOf(ymMember("YM2!", dumpOf(4 * 14 + 5, 3)))));
    write(f, "many-blocks.lzh", lhaBytes(archiveOf(ymMember("YM3!", dumpOf(300 * 14, 11)), 64)));
    write(f, "bad-magic.lzh", lhaBytes(archiveOf(ymMember("YM5!", dumpOf(3 * 14, 5)))));
    write(f, "no-frames.lzh", lhaBytes(archiveOf(ymMember("YM3!", dumpOf(13, 5)))));

    LhaArchive a = archiveOf(ym3);
    a.crc = 0xBEEF;
    write(f, "crc-mismatch.lzh", lhaBytes(a));
    a = archiveOf(ym3), a.level = 1;
    write(f, "level-1.lzh", lhaBytes(a));
    a = archiveOf(ym3), a.method = "-lh6-";
    write(f, "method-lh6.lzh", lhaBytes(a));
    a = archiveOf(ym3), a.headerSize = 0;
    write(f, "header-size-0.lzh", lhaBytes(a));
    a = archiveOf(ym3);
    Bytes cut = lhaBytes(a);
    cut.resize(cut.size() - a.packed.size() / 2);
    write(f, "cut-packed.lzh", cut);
    a = archiveOf(ym3), a.unpackedSize = 0;
    write(f, "unpacked-zero.lzh", lhaBytes(a));
    a = archiveOf(Bytes(100, 0)), a.packed = zeroRunPastEnd();
    write(f, "zero-run-past-end.lzh", lhaBytes(a));
    a = archiveOf(ym3), a.packed = lh5Pack(Bytes(3, 0));
    a.packed = {};
    {
        BitWriter out;
        writeBlock(out, huffmanBlock({matchToken(4, 2), literalToken('Y')}));
        a.packed = out.bytes();
    }
    write(f, "match-before-start.lzh", lhaBytes(a));
    write(f, "empty.lzh", {});
    write(f, "declares-2gb.lzh", lhaBytes(declaresTwoGigabytes()));
    return 0;
}
