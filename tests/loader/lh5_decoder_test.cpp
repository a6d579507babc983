// lh5 decoder: hand-built bit streams for each rule of the format and each way
// a damaged stream must end, plus round trips through the test packer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "loader/lh5_decoder.h"
#include "loader/crc16.h"
#include "tests/loader/lh5_stream_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    int result;
    Bytes output;
};

// Decodes from exact-size heap copies, so a read or write outside the packed
// data or the output is a sanitizer report.
Decoded decode(const Bytes& packed, uint32_t unpackedSize, uint16_t crc) {
    std::unique_ptr<uint8_t[]> in(new uint8_t[packed.size() + 1]);
    if (!packed.empty()) std::memcpy(in.get(), packed.data(), packed.size());
    std::unique_ptr<uint8_t[]> out(new uint8_t[unpackedSize]);
    PackedMember member{unpackedSize, crc, packed.empty() ? nullptr : in.get()};
    int result = lh5Decode(member, static_cast<uint32_t>(packed.size()), out.get());
    return {result, Bytes(out.get(), out.get() + unpackedSize)};
}

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

uint16_t crcOf(const Bytes& b) {
    return crc16(b.data(), static_cast<uint32_t>(b.size()));
}

// Decodes packed into expected's size and checks the bytes and a clean result.
void expectDecodes(const Bytes& packed, const Bytes& expected) {
    Decoded d = decode(packed, static_cast<uint32_t>(expected.size()), crcOf(expected));
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.output, expected);
}

Bytes streamOf(const std::vector<Lh5Block>& blocks) {
    BitWriter out;
    for (const Lh5Block& b : blocks) writeBlock(out, b);
    return out.bytes();
}

std::vector<Lh5Token> literals(const Bytes& bytes) {
    std::vector<Lh5Token> tokens;
    for (uint8_t b : bytes) tokens.push_back(literalToken(b));
    return tokens;
}

// What a token list unpacks to, by the byte-by-byte rule.
Bytes unpackTokens(const std::vector<Lh5Token>& tokens) {
    Bytes out;
    for (const Lh5Token& t : tokens) {
        if (t.symbol < 256) {
            out.push_back(static_cast<uint8_t>(t.symbol));
            continue;
        }
        size_t distance = t.position < 2 ? t.position + 1u : (1u << (t.position - 1)) + t.extra + 1u;
        for (int i = 0; i < t.symbol - 253; ++i) out.push_back(out[out.size() - distance]);
    }
    return out;
}

Bytes randomBytes(size_t n, uint32_t seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng() % alphabet);
    return b;
}

}  // namespace

TEST(Crc16, MatchesTheArcCheckValueAndABitwiseReference) {
    Bytes check = bytesOf("123456789");
    EXPECT_EQ(crcOf(check), 0xBB3D);
    EXPECT_EQ(crc16(nullptr, 0), 0);
    for (size_t n = 1; n < 40; ++n) {
        Bytes data = randomBytes(n, static_cast<uint32_t>(n));
        uint16_t reference = 0;
        for (uint8_t byte : data) {
            reference ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                reference = (reference & 1) ? (reference >> 1) ^ 0xA001 : reference >> 1;
        }
        EXPECT_EQ(crcOf(data), reference) << n;
        // Continued from any split, as a growing decode checks its pieces.
        for (size_t k = 0; k <= n; ++k)
            EXPECT_EQ(crc16Continue(crc16(data.data(), static_cast<uint32_t>(k)), data.data() + k,
                                    static_cast<uint32_t>(n - k)),
                      reference)
                << n << " split at " << k;
    }
}

TEST(Lh5Decode, SingleSymbolCodesConsumeNoBits) {
    // 64 codes of a single-symbol literal code: any bit per code would run past the data.
    Lh5Block onlyX;
    onlyX.charSingle = 'x';
    onlyX.tokens.assign(64, literalToken('x'));
    expectDecodes(streamOf({onlyX}), Bytes(64, 'x'));

    // A single-symbol position code gives every match distance 2.
    Lh5Block b;
    b.charLengths.assign(510, 0);
    b.charLengths['a'] = 2, b.charLengths['b'] = 2, b.charLengths[256] = 1;
    b.positionSingle = 1;
    b.tokens = {literalToken('a'), literalToken('b'), Lh5Token{256, 1}, Lh5Token{256, 1}};
    expectDecodes(streamOf({b}), bytesOf("abababab"));
}

TEST(Lh5Decode, MatchesCopyForwardIncludingOverlap) {
    struct Case {
        std::string prefix;
        int length;
        int distance;
    };
    for (const Case& c : {Case{"ab", 5, 2}, Case{"z", 256, 1}, Case{"abc", 10, 3}, Case{"abcdefghi", 20, 9},
                          Case{"abcdefghijklmnop", 16, 16}}) {
        std::vector<Lh5Token> tokens = literals(bytesOf(c.prefix));
        tokens.push_back(matchToken(c.length, c.distance));
        Bytes expected = unpackTokens(tokens);
        expectDecodes(streamOf({huffmanBlock(tokens)}), expected);
    }
    // The two named in the format's description, written out.
    std::vector<Lh5Token> ab = {literalToken('a'), literalToken('b'), matchToken(5, 2)};
    EXPECT_EQ(unpackTokens(ab), bytesOf("abababa"));
}

// With output still to come after a match, the decoder copies in 8-byte
// steps; when the distance is shorter than the match, each step must read
// only bytes that earlier steps have written.
TEST(Lh5Decode, OverlappingCopiesInsideTheOutputRepeatTheirSource) {
    struct Case {
        std::string prefix;
        int length;
        int distance;
    };
    for (const Case& c : {Case{"abcdefgh", 40, 8}, Case{"abcdefghi", 41, 9}, Case{"0123456789abcde", 200, 15},
                          Case{"0123456789abcdef", 256, 16}, Case{"abcdefghijklmnopq", 18, 17}}) {
        SCOPED_TRACE(c.distance);
        std::vector<Lh5Token> tokens = literals(bytesOf(c.prefix));
        tokens.push_back(matchToken(c.length, c.distance));
        for (uint8_t tail : bytesOf("after the match")) tokens.push_back(literalToken(tail));
        Bytes expected = bytesOf(c.prefix);
        for (int i = 0; i < c.length; ++i) expected.push_back(expected[expected.size() - c.distance]);
        Bytes after = bytesOf("after the match");
        expected.insert(expected.end(), after.begin(), after.end());
        expectDecodes(streamOf({huffmanBlock(tokens)}), expected);
    }
}

TEST(Lh5Decode, PositionSymbolsGiveTheirDistanceRanges) {
    struct Case {
        int distance;
        int position;
    };
    Bytes prefix = randomBytes(8200, 7);
    for (const Case& c :
         {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{4097, 13}, Case{8192, 13}}) {
        Lh5Token match = matchToken(7, c.distance);
        ASSERT_EQ(match.position, c.position) << c.distance;
        std::vector<Lh5Token> tokens = literals(prefix);
        tokens.push_back(match);
        expectDecodes(streamOf({huffmanBlock(tokens)}), unpackTokens(tokens));
    }
}

TEST(Lh5Decode, ZeroRunAfterTheThirdLengthIsReadEvenWhenTheCountIsThree) {
    for (int zeros : {0, 3}) {
        Lh5Block first;
        first.lengthCode = {1, 2, 2};
        first.lengthCodeCount = 3;
        first.zeroRunAfterThird = zeros;
        first.charSingle = 'q';
        first.tokens.assign(3, literalToken('q'));
        Lh5Block second = huffmanBlock(literals(bytesOf("abc")));
        expectDecodes(streamOf({first, second}), bytesOf("qqqabc"));
    }
}

TEST(Lh5Decode, LengthSevenIsExtendedByOneBits) {
    // Position lengths 1..9 and 9 again: 7 is sent as 7,0 and 8, 9 as 7,1,0 and 7,1,1,0.
    Lh5Block b;
    b.positionLengths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 0, 0, 0, 0};
    std::vector<Lh5Token> tokens = literals(randomBytes(600, 3));
    for (int distance : {40, 100, 200, 300, 2}) tokens.push_back(matchToken(4, distance));
    Lh5Block coded = huffmanBlock(tokens);
    coded.positionLengths = b.positionLengths;
    expectDecodes(streamOf({coded}), unpackTokens(tokens));
}

TEST(Lh5Decode, CodesLongerThanTheTableIndexWalkTheTree) {
    // Literal lengths 1..16 and one more 16, position lengths 1..13 and 13 again.
    Lh5Block b;
    b.charLengths.assign(510, 0);
    for (int k = 0; k < 16; ++k) b.charLengths['a' + k] = static_cast<uint8_t>(k + 1);
    b.charLengths[258] = 16;  // matches of 5
    b.positionLengths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13};
    Bytes prefix = randomBytes(8200, 11, 16);
    for (uint8_t& x : prefix) x = static_cast<uint8_t>(x + 'a');
    b.tokens = literals(prefix);
    for (int distance : {3000, 5000, 8192, 1, 100}) b.tokens.push_back(matchToken(5, distance));
    expectDecodes(streamOf({b}), unpackTokens(b.tokens));
}

TEST(Lh5Decode, EmptyBlockLeadsStraightToTheNextHeader) {
    Lh5Block empty = huffmanBlock(literals(bytesOf("zzz")));
    empty.count = 0;
    empty.tokens.clear();
    Lh5Block real = huffmanBlock(literals(bytesOf("hello")));
    expectDecodes(streamOf({empty, empty, real}), bytesOf("hello"));
}

TEST(Lh5Decode, EndsWhenTheOutputIsFullInTheMiddleOfABlock) {
    Lh5Block b = huffmanBlock(literals(bytesOf("abcdefgh")));
    // Drop the bytes behind the fourth code: the codes left are never read.
    BitWriter out;
    Lh5Block head = b;
    head.tokens.resize(4);
    writeBlock(out, head);
    Bytes full = streamOf({b});
    Bytes cut(full.begin(), full.begin() + out.bytes().size());
    expectDecodes(cut, bytesOf("abcd"));
}

TEST(Lh5Decode, UnassignedCodesDecodeAsSymbolZero) {
    // 'a' = 0, symbol 0 = 10, and 11 is left unassigned.
    Lh5Block b;
    b.charLengths.assign(510, 0);
    b.charLengths[0] = 2;
    b.charLengths['a'] = 1;
    b.tokens = {literalToken('a'), rawToken(0b11, 2), literalToken('a'), rawToken(0b10, 2)};
    expectDecodes(streamOf({b}), Bytes{'a', 0, 'a', 0});
}

namespace {

// A block header's opening: count 100 and a code-length code of 19 five-bit codes.
void putHeaderOpening(BitWriter& out) {
    out.put(100, 16);
    out.put(19, 5);
    for (int i = 0; i < 19; ++i) {
        out.put(5, 3);
        if (i == 2) out.put(0, 2);
    }
}

Bytes badStream(int which) {
    BitWriter out;
    switch (which) {
        case 0:
            out.put(1, 16), out.put(20, 5);
            break;  // code-length count 20
        case 1:
            out.put(1, 16), out.put(0, 5), out.put(19, 5);
            break;  // single code-length 19
        case 2:
            putHeaderOpening(out), out.put(511, 9);
            break;  // literal count 511
        case 3:
            putHeaderOpening(out), out.put(0, 9), out.put(510, 9);
            break;  // single literal 510
        case 4:
            putHeaderOpening(out), out.put(0, 9), out.put('a', 9), out.put(15, 4);
            break;
        case 5:
            putHeaderOpening(out), out.put(0, 9), out.put('a', 9), out.put(0, 4), out.put(14, 4);
            break;
        case 6:  // five lengths, a zero run of 510 (code-length symbol 2 is 00010), position code
            putHeaderOpening(out), out.put(510, 9);
            for (int i = 0; i < 5; ++i) out.put(3, 5);
            out.put(2, 5), out.put(490, 9);
            out.put(0, 4), out.put(0, 4);
            break;
    }
    // Zero bits behind the fault: a decoder that clamped the run would read
    // 100 codes of symbol 0 from them and match the CRC.
    Bytes b = out.bytes();
    b.resize(b.size() + 64, 0);
    return b;
}

}  // namespace

TEST(Lh5Decode, UnusableHeadersEndWithMinusTwo) {
    Bytes zeros(100, 0);
    for (int which = 0; which <= 6; ++which)
        EXPECT_EQ(decode(badStream(which), 100, crcOf(zeros)).result, -2) << which;
}

TEST(Lh5Decode, DamagedStreamsEndWithMinusTwo) {
    // A match reaching before the start of the output.
    EXPECT_EQ(decode(streamOf({huffmanBlock({matchToken(3, 1)})}), 3, 0).result, -2);
    // A match running past the end of the output.
    std::vector<Lh5Token> overlong = {literalToken('a'), literalToken('b'), matchToken(5, 2)};
    EXPECT_EQ(decode(streamOf({huffmanBlock(overlong)}), 4, 0).result, -2);
    // Codes read from beyond the packed data.
    Bytes text = bytesOf("the packed data end before the codes that fill the output do");
    Bytes packed = lh5Pack(text);
    packed.resize(packed.size() / 2);
    EXPECT_EQ(decode(packed, static_cast<uint32_t>(text.size()), crcOf(text)).result, -2);
    EXPECT_EQ(decode({}, 10, 0).result, -2);
    // Zero bits read as an endless run of empty blocks.
    EXPECT_EQ(decode(Bytes(3, 0), 10, 0).result, -2);
}

TEST(Lh5Decode, CrcMismatchGivesMinusOne) {
    Bytes text = bytesOf("a well-formed stream with the wrong check value");
    Decoded d = decode(lh5Pack(text), static_cast<uint32_t>(text.size()), crcOf(text) ^ 1);
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(d.output, text);
}

TEST(Lh5Decode, RoundTripsThroughManyBlocks) {
    Bytes mixed = randomBytes(6000, 5, 4);
    Bytes runs(20000, 'r');
    Bytes noise = randomBytes(6000, 9);
    for (const Bytes& data : {mixed, runs, noise}) {
        for (size_t blockTokens : {size_t{17}, size_t{20000}})
            expectDecodes(lh5Pack(data, blockTokens), data);
    }
}

namespace {

// The growing decoder's output: its result, bytes and the largest block it asked for.
struct Grown {
    int result = 0;
    Bytes output;
    size_t largest = 0;
};

Grown decodeGrowing(const Bytes& packed, uint32_t unpackedSize, uint16_t crc) {
    Grown grown;
    PackedMember member{unpackedSize, crc, packed.data()};
    auto grow = [](void* context, size_t bytes) -> uint8_t* {
        auto& g = *static_cast<Grown*>(context);
        EXPECT_GE(bytes, g.output.size()) << "it only grows";
        g.output.resize(bytes);
        g.largest = std::max(g.largest, bytes);
        return g.output.data();
    };
    grown.result =
        lh5DecodeGrowing(member, static_cast<uint32_t>(packed.size()), Lh5GrowingOutput{&grown, grow});
    return grown;
}

}  // namespace

// The formats path's decoder grows its output as the data unpack: it gives
// what the classic decoder gives, byte for byte and result for result, and
// data that declare far more than they hold cost no more than they give.
TEST(Lh5DecodeGrowing, GivesWhatTheWholeOutputDecoderGives) {
    Bytes long_ = randomBytes(300000, 5, 4);  // several growth steps, matches across them
    Bytes runs(200000, 'r');
    Bytes text = bytesOf("a well-formed stream with the wrong check value");
    Bytes cut = lh5Pack(long_);
    cut.resize(cut.size() / 2);
    struct Case {
        Bytes packed;
        uint32_t size;
        uint16_t crc;
    };
    const Case cases[] = {
        {lh5Pack(long_, 17), static_cast<uint32_t>(long_.size()), crcOf(long_)},
        {lh5Pack(runs), static_cast<uint32_t>(runs.size()), crcOf(runs)},
        {lh5Pack(text), static_cast<uint32_t>(text.size()), static_cast<uint16_t>(crcOf(text) ^ 1)},
        {cut, static_cast<uint32_t>(long_.size()), crcOf(long_)},
        {streamOf({huffmanBlock({matchToken(3, 1)})}), 3, 0},
    };
    for (const Case& c : cases) {
        const Decoded whole = decode(c.packed, c.size, c.crc);
        const Grown grown = decodeGrowing(c.packed, c.size, c.crc);
        EXPECT_EQ(grown.result, whole.result);
        if (whole.result != -2) {
            EXPECT_EQ(grown.output, whole.output);
        }
    }
}

TEST(Lh5DecodeGrowing, AStreamThatDeclaresMoreThanItHoldsCostsWhatItGives) {
    Bytes text = bytesOf("a few bytes of song that claim to unpack to a quarter of a gigabyte");
    const Grown grown = decodeGrowing(lh5Pack(text), 256u << 20, 0);
    EXPECT_EQ(grown.result, -2);
    EXPECT_LE(grown.largest, 65536u);
}
