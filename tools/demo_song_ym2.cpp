// The "YM2!" demo: twenty bars in F major over F Dm Bb C. Voice A sings
// (arpeggios in the intro), voice B plays a plucked bass, voice C the
// DigiDrums: kick, snare, clap, hats and a crash at each section.
#include "tools/chip_instruments.h"
#include "tools/demo_songs.h"
#include "tools/music_notes.h"

namespace {

constexpr int kStep = 5;  // frames per sixteenth: 150 beats a minute
constexpr int kBar = 16 * kStep;
constexpr int kBars = 20;

// Bank sample numbers and the timer counts they are voiced for.
struct DrumSound {
    int sample;
    int timerCount;
};
constexpr DrumSound kKick = {0, 96};
constexpr DrumSound kSnare = {2, 64};
constexpr DrumSound kClap = {14, 72};
constexpr DrumSound kHat = {12, 48};
constexpr DrumSound kSoftHat = {13, 48};
constexpr DrumSound kOpenHat = {8, 40};
constexpr DrumSound kCrash = {9, 48};

struct Chord {
    int bass;
    int notes[3];
};

const Chord kChords[4] = {
    {noteNumber("F2"), {noteNumber("F4"), noteNumber("A4"), noteNumber("C5")}},
    {noteNumber("D2"), {noteNumber("D4"), noteNumber("F4"), noteNumber("A4")}},
    {noteNumber("Bb1"), {noteNumber("Bb4"), noteNumber("D5"), noteNumber("F5")}},
    {noteNumber("C2"), {noteNumber("C5"), noteNumber("E5"), noteNumber("G5")}},
};

const char* const kVerse[4] = {
    "C5:2 F5:2 A5:4 G5:2 F5:2 C5:4",
    "D5:2 F5:2 A5:4 C6:4 A5:4",
    "Bb5:4 A5:2 G5:2 F5:4 D5:4",
    "E5:2 G5:2 C6:4 Bb5:4 G5:4",
};

const char* const kChorus[4] = {
    "A5:6 C6:2 A5:4 F5:4",
    "D6:6 C6:2 A5:4 F5:4",
    "D5:4 F5:4 Bb5:4 A5:2 G5:2",
    "G5:6 E5:2 C5:4 E5:4",
};

const char* const kEnding = "F5:12 r:4";

const LeadStyle kLead = {14, 13, 3, 12, 0.005};

void playBassBar(ComposedSong& song, int start, int root) {
    static const int kInterval[8] = {0, 12, 0, 12, 0, 12, 7, 12};
    for (int i = 0; i < 8; ++i)
        playPluckBass(song, 1, start + 2 * i * kStep, 2 * kStep - 2, root + kInterval[i]);
}

void playDrumBar(ComposedSong& song, int start, bool sectionStart, bool fill) {
    auto hit = [&](int step, DrumSound d) {
        triggerDigiDrum(song, start + step * kStep, d.sample, d.timerCount);
    };
    hit(0, sectionStart ? kCrash : kKick);
    for (int step : {2, 6, 14}) hit(step, kHat);
    for (int step : {3, 7, 11}) hit(step, kSoftHat);
    hit(4, kSnare);
    hit(8, kKick);
    hit(10, kKick);
    hit(12, fill ? kClap : kSnare);
    hit(15, fill ? kSnare : kOpenHat);
}

const char* melodyFor(int bar) {
    if (bar == kBars - 1) return kEnding;
    const int section = bar / 4;
    return (section == 2 || section == 4) ? kChorus[bar % 4] : kVerse[bar % 4];
}

}  // namespace

ComposedSong composeDigiDrumDemo() {
    ComposedSong song = silentSong(true, kBars * kBar);
    for (int bar = 0; bar < kBars; ++bar) {
        const int start = bar * kBar;
        const Chord& chord = kChords[bar % 4];
        playBassBar(song, start, chord.bass);
        playDrumBar(song, start, bar % 4 == 0 && bar > 0, bar % 4 == 3);
        if (bar < 4) {
            playArpeggio(song, 0, start, kBar, chord.notes, 10);
        } else {
            playMelody(song, 0, start, kStep, melodyFor(bar), kLead);
        }
    }
    return song;
}
