// Notes for the composer: names to note numbers, note numbers to the chip's
// tone and envelope periods, and bars written as "A4:4 C5:2 r:2" strings.
#pragma once

#include <string>
#include <vector>

inline constexpr int kRest = -1;

// "C4", "F#5", "Bb3" to a note number (A4 = 69); "r" to kRest.
int noteNumber(const std::string& name);

// Tone period for a note: 2,000,000 / (16 x period) Hz.
int tonePeriod(int note);
// Envelope period for a note played by the repeating saw-tooth shapes 8 and
// 12: 2,000,000 / (256 x period) Hz.
int envelopePeriod(int note);

struct NoteEvent {
    int note;   // or kRest
    int steps;  // length in sequencer steps
};

// "A4:4 C5:2 E5:2" to events; every token is name:steps.
std::vector<NoteEvent> parseNotes(const std::string& text);
