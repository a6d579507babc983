// Instruments for composing on the chip: each writes the registers of one
// voice (or the DigiDrum trigger) into a run of frames of a composed song.
#pragma once

#include "tools/ym_member_writer.h"

// A melodic voice: volume falls from peak to sustain, notes are separated by a
// short release, and a gentle vibrato sets in on long notes.
struct LeadStyle {
    int peak;          // fixed volume 0..15 at the attack
    int sustain;       // volume it settles to
    int decayFrames;   // frames per volume step on the way down
    int vibratoDelay;  // frames before the vibrato starts
    double vibratoDepth;
};

void playLead(ComposedSong& song, int voice, int start, int frames, int note, const LeadStyle& style);

// A chord as a fast arpeggio: one note of the three per frame.
void playArpeggio(ComposedSong& song, int voice, int start, int frames, const int (&notes)[3], int volume);

// Bass played by the envelope generator as a repeating saw-tooth (shape 8
// or 12): the voice follows the envelope with its tone and noise off.
void playEnvelopeBass(ComposedSong& song, int voice, int start, int gate, int note, int shape);

// A plucked square-wave bass: loud attack, quick fall.
void playPluckBass(ComposedSong& song, int voice, int start, int gate, int note);

// Drums made of tone and noise, for songs without DigiDrums.
void playChipKick(ComposedSong& song, int voice, int start);
void playChipSnare(ComposedSong& song, int voice, int start);
void playChipHat(ComposedSong& song, int voice, int start, bool open);

// Starts DigiDrum sample on voice C: R10 bit 7 with the sample number, R12
// the timer count; the frames after it keep voice C silent.
void triggerDigiDrum(ComposedSong& song, int start, int sample, int timerCount);

// Plays a line of notes ("A4:4 C5:2 r:2", lengths in steps) from frame start,
// each step framesPerStep frames long; returns the frame after the line.
int playMelody(ComposedSong& song, int voice, int start, int framesPerStep, const char* notes,
               const LeadStyle& style);
