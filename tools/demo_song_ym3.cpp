// The "YM3!" demo: sixteen bars in A minor over Am F C G. Voice A sings
// (arpeggios in the intro, then the tune), voice B is the envelope as a
// saw-tooth bass, voice C plays drums of tone and noise.
#include "tools/chip_instruments.h"
#include "tools/demo_songs.h"
#include "tools/music_notes.h"

namespace {

constexpr int kStep = 6;  // frames per sixteenth: 125 beats a minute
constexpr int kBar = 16 * kStep;
constexpr int kBars = 16;

struct Chord {
    int bass;      // bass root, the lowest octave used
    int notes[3];  // for the arpeggio
};

const Chord kChords[4] = {
    {noteNumber("A1"), {noteNumber("A4"), noteNumber("C5"), noteNumber("E5")}},
    {noteNumber("F1"), {noteNumber("F4"), noteNumber("A4"), noteNumber("C5")}},
    {noteNumber("C2"), {noteNumber("C5"), noteNumber("E5"), noteNumber("G5")}},
    {noteNumber("G1"), {noteNumber("G4"), noteNumber("B4"), noteNumber("D5")}},
};

const char* const kPhraseOne[4] = {
    "A4:4 C5:2 E5:2 A5:6 G5:2",
    "F5:4 E5:2 C5:2 A4:6 C5:2",
    "G5:4 E5:2 C5:2 E5:4 G5:4",
    "D5:4 B4:2 G4:2 B4:4 D5:4",
};

const char* const kPhraseTwo[4] = {
    "E5:2 A5:2 B5:2 C6:4 B5:2 A5:4",
    "A5:4 G5:2 F5:2 E5:6 C5:2",
    "E5:4 G5:4 C6:4 B5:2 G5:2",
    "B5:4 A5:2 G5:2 A5:8",
};

const LeadStyle kLead = {14, 13, 4, 14, 0.006};

// Sixteenth steps of the bass and the octave each one plays.
void playBassBar(ComposedSong& song, int start, int root) {
    static const int kSteps[] = {0, 3, 6, 8, 10, 12, 14, 16};
    static const int kOctave[] = {0, 0, 12, 0, 0, 12, 0};
    for (int i = 0; i < 7; ++i) {
        const int gate = (kSteps[i + 1] - kSteps[i]) * kStep - 2;
        playEnvelopeBass(song, 1, start + kSteps[i] * kStep, gate, root + kOctave[i], 8);
    }
}

// Kick, snare and hats; the fourth bar of every four ends in a snare fill.
void playDrumBar(ComposedSong& song, int start, bool fill) {
    auto at = [&](int step) { return start + step * kStep; };
    for (int step : {0, 8, 10}) playChipKick(song, 2, at(step));
    for (int step : {2, 6, 7, 11, 14}) playChipHat(song, 2, at(step), false);
    for (int step : {4, 12}) playChipSnare(song, 2, at(step));
    if (fill) {
        for (int step : {13, 14, 15}) playChipSnare(song, 2, at(step));
    } else {
        playChipHat(song, 2, at(15), true);
    }
}

}  // namespace

ComposedSong composeEnvelopeBassDemo() {
    ComposedSong song = silentSong(false, kBars * kBar);
    for (int bar = 0; bar < kBars; ++bar) {
        const int start = bar * kBar;
        const Chord& chord = kChords[bar % 4];
        playBassBar(song, start, chord.bass);
        playDrumBar(song, start, bar % 4 == 3);
        if (bar < 4) {
            playArpeggio(song, 0, start, kBar, chord.notes, 10);
        } else {
            const char* const* phrase = (bar / 4) == 2 ? kPhraseTwo : kPhraseOne;
            playMelody(song, 0, start, kStep, phrase[bar % 4], kLead);
        }
    }
    return song;
}
