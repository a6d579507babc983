// The lh5 packer: a hash-chain LZ77 match finder with one step of lazy
// matching feeds blocks of codes, each sent with its own length-limited
// canonical Huffman codes in exactly the layout lh5Decode reads.
#include "packer/lh5_encoder.h"

#include <algorithm>
#include <new>
#include <queue>
#include <utility>

#include "loader/lh5_format.h"

namespace {

constexpr int64_t kWindowSize = kLh5WindowSize;
constexpr int kMinMatch = kLh5MinMatch;
constexpr int kMaxMatch = kLh5MaxMatch;
constexpr int kMaxChain = 256;
constexpr int kHashBits = 15;
constexpr int64_t kChainSize = 2 * kWindowSize;
constexpr size_t kBlockCodes = 16384;

// ---- Bit output, most significant bit first -------------------------------

struct BitWriter {
    std::vector<uint8_t>& out;
    uint64_t pending = 0;
    int pendingBits = 0;
};

void putBits(BitWriter& writer, int count, uint32_t value) {
    if (count == 0) return;
    writer.pending = (writer.pending << count) | (value & ((1u << count) - 1));
    writer.pendingBits += count;
    while (writer.pendingBits >= 8) {
        writer.pendingBits -= 8;
        writer.out.push_back(static_cast<uint8_t>(writer.pending >> writer.pendingBits));
    }
}

// Pads the last byte with zero bits.
void flushBits(BitWriter& writer) {
    if (writer.pendingBits > 0) putBits(writer, 8 - writer.pendingBits, 0);
}

// ---- Huffman codes ----------------------------------------------------------

// A code as sent: one length per symbol (0 = no code) and the canonical codes.
// A code with one symbol in use is sent as a single-symbol code that costs no
// bits per use; `single` is that symbol, or -1.
struct HuffmanCode {
    uint8_t lengths[kCharSymbols] = {};
    uint16_t codes[kCharSymbols] = {};
    int symbols = 0;
    int single = -1;
};

// Tree depths of a Huffman code for freq; false if a depth exceeds the limit.
bool treeDepths(const std::vector<uint32_t>& freq, uint8_t* lengths) {
    using Node = std::pair<uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    std::vector<int> parent(2 * freq.size(), -1);
    for (size_t s = 0; s < freq.size(); ++s)
        if (freq[s] > 0) queue.push({freq[s], static_cast<int>(s)});
    int next = static_cast<int>(freq.size());
    while (queue.size() > 1) {
        Node a = queue.top();
        queue.pop();
        Node b = queue.top();
        queue.pop();
        parent[a.second] = parent[b.second] = next;
        queue.push({a.first + b.first, next++});
    }
    for (size_t s = 0; s < freq.size(); ++s) {
        int depth = 0;
        for (int node = static_cast<int>(s); freq[s] > 0 && parent[node] >= 0; node = parent[node]) ++depth;
        if (depth > kMaxCodeLength) return false;
        lengths[s] = static_cast<uint8_t>(depth);
    }
    return true;
}

// Assigns codes in the order lh5Decode's table builder does: by length, then
// by symbol, each code the next value of a left-aligned 16-bit counter.
void assignCodes(HuffmanCode& code) {
    uint32_t next = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length)
        for (int s = 0; s < code.symbols; ++s)
            if (code.lengths[s] == length) {
                code.codes[s] = static_cast<uint16_t>(next >> (16 - length));
                next += 1u << (16 - length);
            }
}

// The code for symbol frequencies; one symbol in use (or none) makes a
// single-symbol code.
HuffmanCode makeCode(const uint32_t* frequencies, int symbols) {
    HuffmanCode code;
    code.symbols = symbols;
    const uint32_t* end = frequencies + symbols;
    if (std::count_if(frequencies, end, [](uint32_t f) { return f > 0; }) <= 1) {
        const uint32_t* used = std::find_if(frequencies, end, [](uint32_t f) { return f > 0; });
        code.single = used == end ? 0 : static_cast<int>(used - frequencies);
        return code;
    }
    lh5CodeLengths(frequencies, symbols, code.lengths);
    assignCodes(code);
    return code;
}

void putSymbol(BitWriter& writer, const HuffmanCode& code, int symbol) {
    putBits(writer, code.lengths[symbol], code.codes[symbol]);
}

// ---- Code tables in the block header ----------------------------------------

// One symbol of the code-length code with the extra bits that follow it.
struct LengthToken {
    uint8_t symbol;
    uint8_t extraBits;
    uint16_t extra;
};

// The literal/length code lengths as code-length symbols: 3 + length - 1 for
// a length, and 0 (one zero), 1 (3 to 18 zeros) or 2 (20 to 531 zeros) for runs.
std::vector<LengthToken> charLengthTokens(const HuffmanCode& charCode, int count) {
    std::vector<LengthToken> tokens;
    for (int i = 0; i < count;) {
        if (charCode.lengths[i] != 0) {
            tokens.push_back({static_cast<uint8_t>(charCode.lengths[i++] + 2), 0, 0});
            continue;
        }
        int run = 0;
        while (i < count && charCode.lengths[i] == 0) ++i, ++run;
        if (run <= 2) {
            for (int r = 0; r < run; ++r) tokens.push_back({0, 0, 0});
        } else if (run <= 18) {
            tokens.push_back({1, 4, static_cast<uint16_t>(run - 3)});
        } else if (run == 19) {
            tokens.push_back({0, 0, 0});
            tokens.push_back({1, 4, 15});
        } else {
            tokens.push_back({2, 9, static_cast<uint16_t>(run - 20)});
        }
    }
    return tokens;
}

// Number of lengths sent: up to the last nonzero one.
int sentLengthCount(const HuffmanCode& code) {
    int count = code.symbols;
    while (count > 0 && code.lengths[count - 1] == 0) --count;
    return count;
}

// Lengths of the code-length or position code: 3 bits, or 7 and a run of 1
// bits ended by a 0; after index zeroRunIndex, 2 bits count following zeros.
void writeAuxLengths(BitWriter& writer, const HuffmanCode& code, int countBits, int zeroRunIndex) {
    if (code.single >= 0) {
        putBits(writer, countBits, 0);
        putBits(writer, countBits, static_cast<uint32_t>(code.single));
        return;
    }
    int count = sentLengthCount(code);
    putBits(writer, countBits, static_cast<uint32_t>(count));
    for (int i = 0; i < count;) {
        int length = code.lengths[i++];
        if (length <= 6)
            putBits(writer, 3, static_cast<uint32_t>(length));
        else
            putBits(writer, length - 3, (1u << (length - 3)) - 2);
        if (i == zeroRunIndex) {
            int run = 0;
            while (run < 3 && code.lengths[i] == 0) ++i, ++run;
            putBits(writer, 2, static_cast<uint32_t>(run));
        }
    }
}

// The code-length code, then the literal/length code lengths sent through it.
void writeCharCode(BitWriter& writer, const HuffmanCode& charCode) {
    if (charCode.single >= 0) {
        putBits(writer, 5, 0);
        putBits(writer, 5, 0);
        putBits(writer, 9, 0);
        putBits(writer, 9, static_cast<uint32_t>(charCode.single));
        return;
    }
    int count = sentLengthCount(charCode);
    std::vector<LengthToken> tokens = charLengthTokens(charCode, count);
    uint32_t freq[kLengthSymbols] = {};
    for (const LengthToken& token : tokens) ++freq[token.symbol];
    HuffmanCode lengthCode = makeCode(freq, kLengthSymbols);
    writeAuxLengths(writer, lengthCode, 5, 3);
    putBits(writer, 9, static_cast<uint32_t>(count));
    for (const LengthToken& token : tokens) {
        putSymbol(writer, lengthCode, token.symbol);
        putBits(writer, token.extraBits, token.extra);
    }
}

// ---- Blocks -----------------------------------------------------------------

// One code of a block: a literal byte (symbol below 256, distance 0) or a
// match (symbol = length + 253, distance 1 to 8192).
struct Token {
    uint16_t symbol;
    uint16_t distance;
};

// Position symbol of a distance: 0 for 1, else the bit length of distance - 1.
int positionSymbol(int distance) {
    int offset = distance - 1;
    int symbol = 0;
    while (offset >> symbol) ++symbol;
    return symbol;
}

void writeBlock(BitWriter& writer, const std::vector<Token>& tokens) {
    uint32_t charFreq[kCharSymbols] = {};
    uint32_t positionFreq[kPositionSymbols] = {};
    for (const Token& token : tokens) {
        ++charFreq[token.symbol];
        if (token.distance > 0) ++positionFreq[positionSymbol(token.distance)];
    }
    HuffmanCode charCode = makeCode(charFreq, kCharSymbols);
    HuffmanCode positionCode = makeCode(positionFreq, kPositionSymbols);
    putBits(writer, 16, static_cast<uint32_t>(tokens.size()));
    writeCharCode(writer, charCode);
    writeAuxLengths(writer, positionCode, 4, -1);
    for (const Token& token : tokens) {
        putSymbol(writer, charCode, token.symbol);
        if (token.distance == 0) continue;
        int p = positionSymbol(token.distance);
        putSymbol(writer, positionCode, p);
        if (p >= 2) putBits(writer, p - 1, static_cast<uint32_t>(token.distance - 1 - (1 << (p - 1))));
    }
}

// ---- Match finder -----------------------------------------------------------

struct Match {
    int length = 0;
    int distance = 0;
};

// Hash chains over the window: head holds the newest position of each hash,
// chain the previous position with the same hash.
struct MatchFinder {
    const uint8_t* data;
    int64_t size;
    std::vector<int64_t> head;
    std::vector<int64_t> chain;
};

uint32_t hashAt(const MatchFinder& finder, int64_t pos) {
    const uint8_t* p = finder.data + pos;
    return ((p[0] << 10) ^ (p[1] << 5) ^ p[2] ^ (p[0] >> 5)) & ((1u << kHashBits) - 1);
}

void insertPosition(MatchFinder& finder, int64_t pos) {
    if (pos + kMinMatch > finder.size) return;
    uint32_t hash = hashAt(finder, pos);
    finder.chain[pos % kChainSize] = finder.head[hash];
    finder.head[hash] = pos;
}

int matchLength(const MatchFinder& finder, int64_t candidate, int64_t pos, int limit) {
    int length = 0;
    while (length < limit && finder.data[candidate + length] == finder.data[pos + length]) ++length;
    return length;
}

// Longest earlier match for pos within the window; the nearest wins a tie.
Match longestMatch(const MatchFinder& finder, int64_t pos) {
    Match best;
    int limit = static_cast<int>(std::min<int64_t>(kMaxMatch, finder.size - pos));
    if (limit < kMinMatch) return best;
    int64_t candidate = finder.head[hashAt(finder, pos)];
    for (int steps = 0; candidate >= 0 && steps < kMaxChain; ++steps) {
        if (pos - candidate > kWindowSize) break;
        if (finder.data[candidate + best.length] == finder.data[pos + best.length]) {
            int length = matchLength(finder, candidate, pos, limit);
            if (length > best.length) best = {length, static_cast<int>(pos - candidate)};
            if (length == limit) break;
        }
        int64_t older = finder.chain[candidate % kChainSize];
        if (older >= candidate) break;
        candidate = older;
    }
    if (best.length < kMinMatch) best = {};
    return best;
}

// Collects codes into blocks and writes each block when it is full.
struct BlockBuilder {
    BitWriter& writer;
    std::vector<Token> tokens;
};

void addToken(BlockBuilder& builder, Token token) {
    builder.tokens.push_back(token);
    if (builder.tokens.size() == kBlockCodes) {
        writeBlock(builder.writer, builder.tokens);
        builder.tokens.clear();
    }
}

// Greedy parsing with one step of lazy matching: a match is deferred by one
// byte when the match at the next byte is longer.
void parse(MatchFinder& finder, BlockBuilder& builder) {
    int64_t pos = 0;
    Match current = longestMatch(finder, 0);
    while (pos < finder.size) {
        insertPosition(finder, pos);
        Match next = longestMatch(finder, pos + 1);
        if (current.length == 0 || next.length > current.length) {
            addToken(builder, {finder.data[pos], 0});
            ++pos;
            current = next;
            continue;
        }
        addToken(builder,
                 {static_cast<uint16_t>(current.length + 253), static_cast<uint16_t>(current.distance)});
        for (int64_t p = pos + 1; p < pos + current.length; ++p) insertPosition(finder, p);
        pos += current.length;
        current = longestMatch(finder, pos);
    }
}

}  // namespace

void lh5CodeLengths(const uint32_t* frequencies, int symbols, uint8_t* lengths) {
    std::fill(lengths, lengths + symbols, 0);
    std::vector<uint32_t> freq(frequencies, frequencies + symbols);
    if (std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f > 0; }) < 2) return;
    while (!treeDepths(freq, lengths))
        for (uint32_t& f : freq) f = (f + 1) / 2;
}

int lh5Encode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& packed) {
    packed.clear();
    try {
        MatchFinder finder{data, size, std::vector<int64_t>(size_t{1} << kHashBits, -1),
                           std::vector<int64_t>(kChainSize, -1)};
        BitWriter writer{packed};
        BlockBuilder builder{writer, {}};
        builder.tokens.reserve(kBlockCodes);
        parse(finder, builder);
        if (!builder.tokens.empty()) writeBlock(writer, builder.tokens);
        flushBits(writer);
    } catch (const std::bad_alloc&) {
        packed.clear();
        packed.shrink_to_fit();
        return -1;
    }
    return 0;
}
