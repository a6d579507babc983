// Test-only lh5 stream and LHA archive writer (see the header).
#include "tests/loader/lh5_stream_writer.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "loader/crc16.h"

// Turns tokens into lh5 blocks and wraps the packed bytes in a level-0 LHA header. Data goes from
// bytes to literal and match tokens, then to code lengths fitted to them, then to canonical codes
// written bit by bit, and lastly into an archive. Hand-built blocks enter halfway, at writeBlock,
// which derives only what the block leaves open. A block's header has to precede its tokens, since
// the tokens are written with the codes which that header describes. All the block writers append
// to one BitWriter, so blocks follow each other without byte alignment.
void BitWriter::put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        // A fresh zero byte is added before its first bit is set, so back() exists and unused low
        // bits stay zero. put(5, 3) on an empty writer leaves 0xA0.
        if (bitCount_ % 8 == 0) bytes_.push_back(0);
        if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bitCount_ % 8));
        ++bitCount_;
    }
}

std::vector<uint8_t> BitWriter::bytes() const {
    return bytes_;
}

Lh5Token literalToken(uint8_t byte) {
    return Lh5Token{byte};
}

Lh5Token matchToken(int length, int distance) {
    // Symbols from 256 up are matches: length 3 gives 256 and length 256 gives 509, the last of
    // the 510 symbols.
    Lh5Token t{static_cast<uint16_t>(length + 253)};
    int d = distance - 1;
    int p = 0;
    while ((1 << p) <= d) ++p;  // bit width of distance - 1
    t.position = static_cast<uint8_t>(p);
    // The top bit of d is implied by p, so only the p - 1 bits below it are kept. Distance 6 gives
    // d = 5, p = 3 and extra = 1; distances 1 and 2 are told apart by p alone.
    t.extra = p >= 2 ? static_cast<uint16_t>(d - (1 << (p - 1))) : 0;
    return t;
}

// count must be above 0 for the raw bits to count; otherwise putToken treats the token as symbol
// 0.
Lh5Token rawToken(uint32_t bits, int count) {
    Lh5Token t;
    t.rawBits = bits;
    t.rawCount = count;
    return t;
}

namespace {

// Canonical codes in the decoder's order: by length, then by symbol.
std::vector<uint32_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> codes(lengths.size(), 0);
    uint32_t code = 0;
    for (int len = 1; len <= 16; ++len)
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == len) {
                // code is kept left-aligned in 16 bits, so moving to a longer length needs no
                // shift. Lengths {1, 2, 2} start at 0, 0x8000 and 0xC000 and give the codes 0, 10
                // and 11. Symbols of length 0 keep code 0 and take no code space.
                codes[s] = code >> (16 - len);
                code += 1u << (16 - len);
            }
    return codes;
}

// Lengths below 7 take three bits. From 7 on, three ones are followed by a one for each step above
// 7 and a closing zero: 7 is 1110 and 9 is 111110.
void putLength(BitWriter& out, int length) {
    if (length < 7) return out.put(length, 3);
    out.put(7, 3);
    for (int i = 7; i < length; ++i) out.put(1, 1);
    out.put(0, 1);
}

int countUpToLastNonzero(const std::vector<uint8_t>& lengths) {
    int n = static_cast<int>(lengths.size());
    while (n > 0 && lengths[n - 1] == 0) --n;
    return n;
}

// The code-length code (with its zero run after the third length) or the
// position code (without one).
void putAuxLengths(BitWriter& out, const std::vector<uint8_t>& lengths, int countBits, int count,
                   bool hasZeroRun, int zeroRun) {
    // A count given by the caller is used as it is and must not exceed lengths.size(), because the
    // loop indexes by it.
    int n = count >= 0 ? count : countUpToLastNonzero(lengths);
    out.put(n, countBits);
    for (int i = 0; i < n;) {
        putLength(out, lengths[i++]);
        // The run field comes right after the third length, even when that is the last one sent.
        if (!hasZeroRun || i != 3) continue;
        int z = 0;
        while (z < 3 && i + z < static_cast<int>(lengths.size()) && lengths[i + z] == 0) ++z;
        // A forced run moves i as well, so the lengths it covers are left out of the stream even
        // if they are not zero.
        if (zeroRun >= 0) z = zeroRun;
        out.put(z, 2);
        i += z;
    }
}

// One code-length symbol: 3+ for a length, 0 for one zero, 1 for 3 to 18
// zeros, 2 for 20 to 531 zeros, with its extra field.
struct LengthSymbol {
    int t;
    uint32_t extra;
    int extraBits;
};

std::vector<LengthSymbol> lengthSymbols(const std::vector<uint8_t>& lengths) {
    std::vector<LengthSymbol> out;
    // Trailing zeros produce no symbols; the count field written by putCharLengths tells where the
    // lengths end.
    int n = countUpToLastNonzero(lengths);
    for (int i = 0; i < n;) {
        int run = 0;
        while (i + run < n && lengths[i + run] == 0) ++run;
        if (run == 0) {
            // Lengths 1 to 16 become symbols 3 to 18, as 0 to 2 are taken by the zero runs.
            out.push_back({lengths[i] + 2, 0, 0});
            ++i;
        } else if (run >= 20) {
            // Nine extra bits reach 511 + 20 = 531. A run of 600 is sent as 531 and then 69, with
            // extra fields 511 and 49.
            int k = std::min(run, 531);
            out.push_back({2, static_cast<uint32_t>(k - 20), 9});
            i += k;
        } else if (run >= 3) {
            // A run of 19 fits neither long form, so it goes out as 18 zeros here and one single
            // zero on the next pass.
            int k = std::min(run, 18);
            out.push_back({1, static_cast<uint32_t>(k - 3), 4});
            i += k;
        } else {
            out.push_back({0, 0, 0});
            ++i;
        }
    }
    return out;
}

// The literal/length lengths sent through the code-length code; a code-length
// code without lengths is the single symbol of the first code sent.
void putCharLengths(BitWriter& out, const std::vector<uint8_t>& lengths,
                    const std::vector<uint8_t>& lengthCode) {
    std::vector<uint32_t> codes = canonicalCodes(lengthCode);
    bool single = countUpToLastNonzero(lengthCode) == 0;
    out.put(countUpToLastNonzero(lengths), 9);
    for (const LengthSymbol& l : lengthSymbols(lengths)) {
        // With a single symbol the code itself costs no bits, but its extra field is still written
        // below. Otherwise each symbol that occurs needs a nonzero length in lengthCode, since put
        // with 0 bits writes nothing.
        if (!single) out.put(codes[l.t], lengthCode[l.t]);
        out.put(l.extra, l.extraBits);
    }
}

// A complete code-length code for the lengths, or none (all zero) when they
// need only one code-length symbol.
std::vector<uint8_t> lengthCodeFor(const std::vector<uint8_t>& lengths, int* single) {
    std::vector<uint32_t> frequencies(19, 0);
    std::vector<LengthSymbol> symbols = lengthSymbols(lengths);
    for (const LengthSymbol& l : symbols) ++frequencies[l.t];
    int used = 0;
    for (uint32_t f : frequencies) used += f > 0;
    *single = used == 1 ? symbols[0].t : -1;
    // huffmanLengths would give a lone symbol length 1; all zeros make writeBlock choose the
    // single-symbol form instead. Without any lengths *single is -1.
    if (used <= 1) return std::vector<uint8_t>(19, 0);
    return huffmanLengths(frequencies);
}

void putToken(BitWriter& out, const Lh5Block& b, const std::vector<uint32_t>& charCodes,
              const std::vector<uint32_t>& positionCodes, const Lh5Token& t) {
    if (t.rawCount > 0) return out.put(t.rawBits, t.rawCount);
    // A single-symbol code takes no bits per token, and its code table is empty, so it must not be
    // indexed.
    if (b.charSingle < 0) out.put(charCodes[t.symbol], b.charLengths[t.symbol]);
    if (t.symbol < 256) return;
    if (b.positionSingle < 0) out.put(positionCodes[t.position], b.positionLengths[t.position]);
    if (t.position >= 2) out.put(t.extra, t.position - 1);
}

}  // namespace

void writeBlock(BitWriter& out, const Lh5Block& block) {
    // A code with no lengths at all is sent as the single symbol 0.
    Lh5Block b = block;
    // b is a copy, so filling in the defaults leaves the caller's block as it was.
    if (b.charSingle < 0 && countUpToLastNonzero(b.charLengths) == 0) b.charSingle = 0;
    if (b.positionSingle < 0 && countUpToLastNonzero(b.positionLengths) == 0) b.positionSingle = 0;
    out.put(b.count >= 0 ? b.count : static_cast<uint32_t>(b.tokens.size()), 16);
    int lengthSingle = -1;
    std::vector<uint8_t> lengthCode = b.lengthCode;
    if (lengthCode.empty())
        lengthCode = lengthCodeFor(b.charSingle >= 0 ? std::vector<uint8_t>() : b.charLengths, &lengthSingle);
    // A hand-set lengthCode of all zeros also lands here; lengthSingle is then still -1 and symbol
    // 0 is sent.
    if (countUpToLastNonzero(lengthCode) == 0) {
        out.put(0, 5);
        out.put(std::max(lengthSingle, 0), 5);
    } else {
        putAuxLengths(out, lengthCode, 5, b.lengthCodeCount, true, b.zeroRunAfterThird);
    }
    if (b.charSingle >= 0) {
        out.put(0, 9);
        out.put(b.charSingle, 9);
    } else {
        putCharLengths(out, b.charLengths, lengthCode);
    }
    if (b.positionSingle >= 0) {
        out.put(0, 4);
        out.put(b.positionSingle, 4);
    } else {
        putAuxLengths(out, b.positionLengths, 4, -1, false, -1);
    }
    std::vector<uint32_t> charCodes =
        b.charSingle < 0 ? canonicalCodes(b.charLengths) : std::vector<uint32_t>();
    std::vector<uint32_t> positionCodes =
        b.positionSingle < 0 ? canonicalCodes(b.positionLengths) : std::vector<uint32_t>();
    for (const Lh5Token& t : b.tokens) putToken(out, b, charCodes, positionCodes, t);
}

// Builds a Huffman tree and takes each leaf's depth as its length. Symbols with frequency 0 get
// length 0, and with no used symbol at all every length is 0.
std::vector<uint8_t> huffmanLengths(const std::vector<uint32_t>& frequencies) {
    std::vector<uint32_t> f = frequencies;
    for (;;) {
        // Nodes: leaves first, then merged nodes; parent links give depths.
        std::vector<int> parent(2 * f.size(), -1);
        using Item = std::pair<uint64_t, int>;
        // Smallest weight first; equal weights are ordered by node number, which makes the lengths
        // repeatable.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        for (size_t s = 0; s < f.size(); ++s)
            if (f[s] > 0) heap.push({f[s], static_cast<int>(s)});
        std::vector<uint8_t> lengths(f.size(), 0);
        // A lone leaf has depth 0, which would read as unused, so it gets length 1.
        if (heap.size() == 1) {
            lengths[heap.top().second] = 1;
            return lengths;
        }
        int next = static_cast<int>(f.size());
        while (heap.size() > 1) {
            Item a = heap.top();
            heap.pop();
            Item b = heap.top();
            heap.pop();
            parent[a.second] = parent[b.second] = next;
            heap.push({a.first + b.first, next++});
        }
        bool fits = true;
        for (size_t s = 0; s < f.size(); ++s) {
            if (f[s] == 0) continue;
            int depth = 0;
            for (int n = static_cast<int>(s); parent[n] >= 0; n = parent[n]) ++depth;
            lengths[s] = static_cast<uint8_t>(depth);
            fits = fits && depth <= 16;
        }
        if (fits) return lengths;
        // Rounding up keeps used symbols above zero, while halving evens out the weights and so
        // flattens the tree. Weights 1, 3 and 100 become 1, 2 and 50.
        for (uint32_t& x : f) x = x > 0 ? (x + 1) / 2 : 0;  // flatten and retry
    }
}

Lh5Block huffmanBlock(const std::vector<Lh5Token>& tokens) {
    std::vector<uint32_t> charFreq(510, 0), positionFreq(14, 0);
    for (const Lh5Token& t : tokens) {
        ++charFreq[t.symbol];
        if (t.symbol >= 256) ++positionFreq[t.position];
    }
    // A code with one symbol in use is sent as a single-symbol code.
    auto singleOf = [](const std::vector<uint32_t>& f) {
        int used = 0, last = -1;
        for (size_t s = 0; s < f.size(); ++s)
            if (f[s] > 0) ++used, last = static_cast<int>(s);
        // No symbol in use also gives -1. For a block without matches the position lengths are
        // then all zero, and writeBlock falls back to single symbol 0.
        return used == 1 ? last : -1;
    };
    Lh5Block b;
    b.tokens = tokens;
    b.charLengths = huffmanLengths(charFreq);
    b.positionLengths = huffmanLengths(positionFreq);
    b.charSingle = singleOf(charFreq);
    b.positionSingle = singleOf(positionFreq);
    return b;
}

std::vector<uint8_t> lh5Pack(const std::vector<uint8_t>& data, size_t blockTokens) {
    // Hash chains over 3-byte prefixes, a few dozen candidates per position.
    std::vector<int> head(1 << 15, -1), previous(data.size(), -1);
    auto hashAt = [&](size_t i) { return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & 0x7FFF; };
    auto insert = [&](size_t i) {
        // The last two positions have no 3-byte prefix to hash.
        if (i + 3 > data.size()) return;
        int h = hashAt(i);
        previous[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    std::vector<Lh5Token> tokens;
    for (size_t i = 0; i < data.size();) {
        int bestLength = 0, bestDistance = 0;
        int candidate = i + 3 <= data.size() ? head[hashAt(i)] : -1;
        for (int tries = 0; candidate >= 0 && tries < 48; ++tries, candidate = previous[candidate]) {
            size_t d = i - candidate;
            // Chains run from the newest position to older ones, so every later candidate would be
            // farther still.
            if (d > 8192) break;
            int len = 0;
            while (len < 256 && i + len < data.size() && data[i + len] == data[candidate + len]) ++len;
            // Only a longer match replaces the best, so the nearest of equal ones wins. The match
            // may overlap position i: a run of one byte matches at distance 1.
            if (len > bestLength) bestLength = len, bestDistance = static_cast<int>(d);
        }
        size_t step = bestLength >= 3 ? bestLength : 1;
        tokens.push_back(bestLength >= 3 ? matchToken(bestLength, bestDistance) : literalToken(data[i]));
        // Positions are inserted after the search, so none finds itself, and those inside a match
        // are inserted too, for later matches to use.
        for (size_t k = 0; k < step; ++k) insert(i + k);
        i += step;
    }
    BitWriter out;
    // blockTokens is the loop's step and must be above 0; at most 65535 fits the 16-bit count
    // field. Empty data gives no block and no bytes.
    for (size_t start = 0; start < tokens.size(); start += blockTokens) {
        size_t end = std::min(tokens.size(), start + blockTokens);
        writeBlock(out, huffmanBlock({tokens.begin() + start, tokens.begin() + end}));
    }
    return out.bytes();
}

namespace {

void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> lhaBytes(const LhaArchive& a) {
    std::vector<uint8_t> h;
    h.push_back(0);  // header size, set below
    h.push_back(0);  // checksum, set below
    // The method field is five bytes wide: shorter names are padded with spaces and longer ones
    // cut.
    for (int i = 0; i < 5; ++i) h.push_back(i < static_cast<int>(a.method.size()) ? a.method[i] : ' ');
    putLittleEndian(h, a.packedSize >= 0 ? a.packedSize : a.packed.size(), 4);
    putLittleEndian(h, a.unpackedSize >= 0 ? a.unpackedSize : a.member.size(), 4);
    putLittleEndian(h, 0x28210000, 4);  // time stamp
    h.push_back(0x20);                  // attribute
    h.push_back(static_cast<uint8_t>(a.level));
    h.push_back(static_cast<uint8_t>(a.name.size()));
    h.insert(h.end(), a.name.begin(), a.name.end());
    uint16_t crc = a.crc >= 0 ? static_cast<uint16_t>(a.crc)
                              : crc16(a.member.data(), static_cast<uint32_t>(a.member.size()));
    putLittleEndian(h, crc, 2);
    // The size leaves out its own byte and the checksum: 22 plus the name length, so 30 for
    // "song.bin". Only the low byte is kept.
    h[0] = static_cast<uint8_t>(a.headerSize >= 0 ? a.headerSize : h.size() - 2);
    uint8_t sum = 0;
    // The sum starts behind the size and checksum bytes, and must be taken before the packed bytes
    // are appended.
    for (size_t i = 2; i < h.size(); ++i) sum = static_cast<uint8_t>(sum + h[i]);
    h[1] = static_cast<uint8_t>(a.checksum >= 0 ? a.checksum : sum);
    h.insert(h.end(), a.packed.begin(), a.packed.end());
    return h;
}

std::vector<uint8_t> lhaFor(const std::vector<uint8_t>& member, const std::string& name) {
    LhaArchive a;
    a.member = member;
    a.packed = lh5Pack(member);
    a.name = name;
    return lhaBytes(a);
}

// Takes exactly four bytes of magic, so the terminating zero is not part of the member.
std::vector<uint8_t> ymMember(const char* magic, const std::vector<uint8_t>& dump) {
    std::vector<uint8_t> m(magic, magic + 4);
    m.insert(m.end(), dump.begin(), dump.end());
    return m;
}
