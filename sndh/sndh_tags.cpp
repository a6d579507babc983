// The tags: four characters each, strings to a zero byte, numbers as ASCII
// digits or big-endian words, in any order up to HDNS. Bytes that are no
// tag (padding) are stepped over one at a time; the search is bounded.
#include "sndh_tags.h"

#include <algorithm>
#include <cstring>

namespace {

// Longer texts are cut: no tag of a real file comes near.
constexpr size_t kLongestText = 1024;
// Subtune counts are two decimal digits.
constexpr int kMostSubtunes = 99;

struct TagReader {
    const std::vector<uint8_t>& bytes;
    size_t end;  // the search's bound

    // Whether the tag (four characters, or two before digits) stands at pos.
    bool at(size_t pos, const char* tag) const {
        const size_t length = std::strlen(tag);
        return pos + length <= end && std::memcmp(&bytes[pos], tag, length) == 0;
    }
    // The zero-ended text from pos, cut at kLongestText; next is past its zero.
    std::string text(size_t pos, size_t& next) const {
        size_t stop = pos;
        while (stop < end && bytes[stop] != 0) ++stop;
        next = std::min(stop + 1, end);
        return std::string(reinterpret_cast<const char*>(&bytes[pos]), std::min(stop - pos, kLongestText));
    }
    // ASCII digits from pos; -1 if there are none.
    long number(size_t pos, size_t& next) const {
        long value = -1;
        next = pos;
        while (next < end && bytes[next] >= '0' && bytes[next] <= '9' && value < 1000000) {
            value = (value < 0 ? 0 : value * 10) + (bytes[next] - '0');
            ++next;
        }
        return value;
    }
    uint32_t word(size_t pos) const { return static_cast<uint32_t>(bytes[pos] << 8 | bytes[pos + 1]); }
    uint32_t longWord(size_t pos) const { return word(pos) << 16 | word(pos + 2); }
};

// Where the entry slot's BRA.W or BRA.S leads, or the slot itself.
uint32_t entryOf(const std::vector<uint8_t>& program, uint32_t slot) {
    const uint32_t opcode = static_cast<uint32_t>(program[slot] << 8 | program[slot + 1]);
    int32_t target = static_cast<int32_t>(slot);
    if (opcode == 0x6000) {
        target =
            static_cast<int32_t>(slot) + 2 + static_cast<int16_t>(program[slot + 2] << 8 | program[slot + 3]);
    } else if ((opcode & 0xFF00) == 0x6000) {
        target = static_cast<int32_t>(slot) + 2 + static_cast<int8_t>(opcode & 0xFF);
    }
    return static_cast<uint32_t>(target);
}

SndhReadResult damaged(const std::string& detail) {
    return {SndhError::DamagedHeader, detail};
}

}  // namespace

SndhReadResult readSndhTags(SndhSong& song) {
    const std::vector<uint8_t>& program = song.program;
    for (uint32_t slot : {0u, 4u, 8u}) {
        const uint32_t entry = entryOf(program, slot);
        if (entry >= program.size() || (entry & 1u) != 0)
            return damaged("the branch at offset " + std::to_string(slot) + " leads outside the program");
        (slot == 0 ? song.initAt : slot == 4 ? song.exitAt : song.playAt) = entry;
    }
    const TagReader tags{program, std::min(program.size(), kSndhHeaderSearch)};
    size_t timesAt = 0;
    size_t framesAt = 0;
    size_t namesAt = 0;
    int subtunes = 1;
    size_t pos = 16;
    while (pos + 4 <= tags.end) {
        size_t next = pos + 1;
        if (tags.at(pos, "HDNS")) {
            song.headerEnded = true;
            pos += 4;
            break;
        }
        if (tags.at(pos, "TITL"))
            song.title = tags.text(pos + 4, next);
        else if (tags.at(pos, "COMM"))
            song.composer = tags.text(pos + 4, next);
        else if (tags.at(pos, "RIPP"))
            song.ripper = tags.text(pos + 4, next);
        else if (tags.at(pos, "CONV"))
            song.converter = tags.text(pos + 4, next);
        else if (tags.at(pos, "YEAR"))
            song.year = tags.text(pos + 4, next);
        else if (tags.at(pos, "TIME"))
            timesAt = pos + 4, next = pos + 4;
        else if (tags.at(pos, "FRMS"))
            framesAt = pos + 4, next = pos + 4;
        else if (tags.at(pos, "#!SN"))
            namesAt = pos, next = pos + 4;
        else if (tags.at(pos, "##")) {
            const long count = tags.number(pos + 2, next);
            if (count >= 0) {
                if (count < 1 || count > kMostSubtunes)
                    return damaged("the song says it has " + std::to_string(count) + " subtunes");
                subtunes = static_cast<int>(count);
            } else {
                next = pos + 1;
            }
        } else if (tags.at(pos, "#!")) {
            const long chosen = tags.number(pos + 2, next);
            if (chosen > 0) song.defaultSubtune = static_cast<int>(std::min<long>(chosen, kMostSubtunes));
            if (chosen < 0) next = pos + 1;
        } else {
            static constexpr struct {
                char tag[3];
                SndhTimer timer;
            } kTicks[] = {{"TA", SndhTimer::TimerA},
                          {"TB", SndhTimer::TimerB},
                          {"TC", SndhTimer::TimerC},
                          {"TD", SndhTimer::TimerD},
                          {"!V", SndhTimer::VerticalBlank}};
            for (const auto& tick : kTicks) {
                if (!tags.at(pos, tick.tag)) continue;
                const long hz = tags.number(pos + 2, next);
                if (hz < 0) {
                    next = pos + 1;
                    break;
                }
                if (hz < 1 || hz > 20000) return damaged("a tick of " + std::to_string(hz) + " Hz");
                song.tick = {tick.timer, static_cast<uint32_t>(hz)};
                break;
            }
        }
        pos = std::max(next, pos + 1);
    }
    song.headerEnd = std::min(pos, tags.end);
    if (song.defaultSubtune > subtunes) song.defaultSubtune = 1;
    song.subtunes.assign(static_cast<size_t>(subtunes), SndhSubtune{});
    // The tables follow their tags with one entry per subtune.
    const size_t words = static_cast<size_t>(subtunes);
    if (timesAt != 0) {
        if (timesAt + 2 * words > program.size()) return damaged("TIME runs past the end of the file");
        for (size_t i = 0; i < words; ++i) song.subtunes[i].seconds = tags.word(timesAt + 2 * i);
    }
    if (framesAt != 0) {
        if (framesAt + 4 * words > program.size()) return damaged("FRMS runs past the end of the file");
        for (size_t i = 0; i < words; ++i) song.subtunes[i].ticks = tags.longWord(framesAt + 4 * i);
    }
    if (namesAt != 0) {
        if (namesAt + 4 + 2 * words > program.size()) return damaged("#!SN runs past the end of the file");
        for (size_t i = 0; i < words; ++i) {
            const size_t name = namesAt + tags.word(namesAt + 4 + 2 * i);
            if (name >= tags.end) return damaged("a subtune's name lies outside the header");
            size_t after = 0;
            song.subtunes[i].name = tags.text(name, after);
        }
    }
    return {};
}
