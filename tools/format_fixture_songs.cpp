// Composes the fixture songs of the newer formats: short tunes whose frames
// switch on each timer effect in turn, with drums in the three encodings,
// texts, several clocks, rates and layouts, and a YM3b song with a loop.
#include "tools/format_fixture_songs.h"

#include <cmath>

namespace {

// A silent frame: tone and noise off, no envelope write, no effects.
Frame16 quiet() {
    Frame16 f{};
    f[7] = 0x3F;
    f[13] = 0xFF;
    return f;
}

void setTone(Frame16& f, int voice, int period, int volume) {
    f[2 * voice] = static_cast<uint8_t>(period & 0xFF);
    f[2 * voice + 1] = static_cast<uint8_t>((f[2 * voice + 1] & 0xF0) | ((period >> 8) & 0x0F));
    f[7] = static_cast<uint8_t>(f[7] & ~(1 << voice));
    f[8 + voice] = static_cast<uint8_t>(volume);
}

// An arpeggio of a minor chord, one note a frame group, on voice A.
std::vector<Frame16> melody(int frames, uint32_t clockHz, int framesPerNote) {
    const int chord[4] = {57, 60, 64, 69};
    std::vector<Frame16> song(frames, quiet());
    for (int i = 0; i < frames; ++i)
        setTone(song[i], 0, tonePeriodAt(chord[(i / framesPerNote) % 4], clockHz), 12);
    return song;
}

// Slot selectors: R1 (slot 1) or R3 (slot 2) bits 7-6 effect (YM6), 5-4 voice.
void setSlot(Frame16& f, int slot, int effect, int voice, int predivisorCode, int count) {
    uint8_t& selector = f[slot == 1 ? 1 : 3];
    selector = static_cast<uint8_t>((selector & 0x0F) | (effect << 6) | ((voice + 1) << 4));
    uint8_t& predivisor = f[slot == 1 ? 6 : 8];
    predivisor = static_cast<uint8_t>((predivisor & 0x1F) | (predivisorCode << 5));
    f[slot == 1 ? 14 : 15] = static_cast<uint8_t>(count);
}

// A decaying noise burst as an unsigned 8-bit drum.
std::vector<uint8_t> drumBytes(int length, uint32_t seed) {
    std::vector<uint8_t> drum(length);
    uint32_t state = seed;
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        const double decay = 1.0 - static_cast<double>(i) / length;
        const int noise = static_cast<int>((state >> 16) % 200) - 100;
        drum[i] = static_cast<uint8_t>(128 + static_cast<int>(noise * decay));
    }
    return drum;
}

std::vector<uint8_t> asSigned(std::vector<uint8_t> drum) {
    for (uint8_t& b : drum) b ^= 0x80;
    return drum;
}

std::vector<uint8_t> asFourBit(const std::vector<uint8_t>& drum) {
    std::vector<uint8_t> levels(drum.size());
    for (size_t i = 0; i < drum.size(); ++i) levels[i] = static_cast<uint8_t>(drum[i] >> 4);
    return levels;
}

// Every YM6 effect in turn, 50 frames each: timer voice on A, sine timer
// voice on B, DigiDrums on C, sync buzzer on A.
Ym56Song ym6AllEffects() {
    Ym56Song song;
    song.clockHz = 1773400;
    song.title = "All effects";
    song.author = "Quibrel fixtures";
    song.comment = "timer voice, sine timer voice, DigiDrum, sync buzzer";
    song.attributes = 1 | 2;  // interleaved, signed drums
    song.drums = {asSigned(drumBytes(600, 7)), asSigned(drumBytes(300, 11))};
    song.frames = melody(200, song.clockHz, 5);
    for (int i = 0; i < 200; ++i) {
        Frame16& f = song.frames[i];
        if (i < 50) setSlot(f, 1, 0, 0, 1, 90);
        if (i >= 50 && i < 100) {
            setTone(f, 1, tonePeriodAt(45, song.clockHz), 15);
            setSlot(f, 1, 2, 1, 2, 25);
        }
        if (i >= 100 && i < 150 && i % 10 == 0) {
            setSlot(f, 2, 1, 2, 1, 70 + i % 20);
            f[10] = static_cast<uint8_t>((i / 10) % 2);  // drum number
        }
        if (i >= 150) {
            f[8] = 0x10;
            f[11] = 40;
            if (i == 150) f[13] = 0x0C;
            setSlot(f, 1, 3, 0, 3, 60);
        }
    }
    song.loopFrame = 50;
    return song;
}

// YM5: a timer voice and DigiDrums, frame by frame, 60 Hz, 1 MHz, texts in
// Latin-1 with a control character to be shown safely.
Ym56Song ym5TimerAndDrums() {
    Ym56Song song;
    song.ym6 = false;
    song.clockHz = 1000000;
    song.frameRate = 60;
    song.attributes = 0;  // frame by frame, unsigned drums
    song.title = "Timer voice \xE0 60 Hz";
    song.author = "J\xF6rg \x1B[31mRed";
    song.comment = "line one\nline two";
    song.drums = {drumBytes(400, 3), drumBytes(250, 5), drumBytes(120, 9)};
    song.frames = melody(180, song.clockHz, 6);
    for (int i = 0; i < 180; ++i) {
        Frame16& f = song.frames[i];
        setSlot(f, 1, 0, 0, 1, 120);
        if (i % 12 == 0) {
            setSlot(f, 2, 0, 2, 1, 80);
            f[10] = static_cast<uint8_t>((i / 12) % 3);
        }
    }
    return song;
}

// YM6 with 4-bit drums, frame by frame, 60 Hz, 2 MHz.
Ym56Song ym6FourBitDrums() {
    Ym56Song song;
    song.frameRate = 60;
    song.attributes = 4;
    song.title = "Four-bit drums";
    song.drums = {asFourBit(drumBytes(500, 13))};
    song.frames = melody(120, song.clockHz, 6);
    for (int i = 0; i < 120; i += 15) {
        setSlot(song.frames[i], 2, 1, 2, 1, 64);
        song.frames[i][10] = 0;
    }
    return song;
}

// YM5, interleaved, 50 Hz, 1,773,400 Hz, no effects, no texts, extra data.
Ym56Song ym5Plain() {
    Ym56Song song;
    song.ym6 = false;
    song.clockHz = 1773400;
    song.extraData = {1, 2, 3, 4, 5};
    song.frames = melody(100, song.clockHz, 4);
    song.loopFrame = 20;
    return song;
}

}  // namespace

int tonePeriodAt(int note, uint32_t clockHz) {
    const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    return static_cast<int>(std::lround(clockHz / (16.0 * hz)));
}

std::vector<FixtureSong> formatFixtureSongs() {
    std::vector<Frame16> ym3b = melody(150, 2000000, 3);
    for (int i = 0; i < 150; i += 30) ym3b[i][13] = 0x0E;
    return {
        {"ym6-effects", ym56MemberBytes(ym6AllEffects())},
        {"ym5-timer-drums-60hz", ym56MemberBytes(ym5TimerAndDrums())},
        {"ym6-4bit-drums", ym56MemberBytes(ym6FourBitDrums())},
        {"ym5-plain", ym56MemberBytes(ym5Plain())},
        {"ym3b-loop", ym3bMemberBytes(ym3b, 75)},
    };
}
