// Register-level instruments: tone periods, volumes, mixer bits, envelope.
#include "tools/chip_instruments.h"

#include <algorithm>
#include <cmath>

#include "tools/music_notes.h"

namespace {

// Turns notes and drum hits into sound chip register values, written frame by frame into a song
// that already has its full length. The instruments share a few helpers for tone, mixer and
// volume, and stop at the first frame outside the song. Tone and volume registers belong to one
// voice, but the mixer, the noise period and the envelope registers serve all three. Later calls
// overwrite earlier ones on the same frames, so the order of calls matters where parts overlap.
constexpr double kPi = 3.14159265358979;

// Returns null outside the song. Callers stop at the first null, so a sound running over the end
// is cut short, and one starting before frame 0 is not written at all.
ChipFrame* frameAt(ComposedSong& song, int index) {
    if (index < 0 || index >= static_cast<int>(song.frames.size())) return nullptr;
    return &song.frames[index];
}

// The period has 12 bits, split over two registers: 1000 is 0x3E8, so the low register gets 232
// and the high one 3. The clamp keeps the high part within its 4 bits.
void setTone(ChipFrame& f, int voice, int period) {
    period = std::clamp(period, 1, 4095);
    f[2 * voice] = static_cast<uint8_t>(period & 0xFF);
    f[2 * voice + 1] = static_cast<uint8_t>(period >> 8);
}

// Mixer bit n clear = tone of voice n on; bit n + 3 clear = its noise on.
void setMixer(ChipFrame& f, int voice, bool tone, bool noise) {
    // Both bits are first set, which is off, and then the wanted ones are cleared, so the other
    // voices keep their bits. For voice 2 with tone only, 0x3F becomes 0x3B.
    const int toneBit = 1 << voice;
    const int noiseBit = 8 << voice;
    f[7] =
        static_cast<uint8_t>((f[7] | toneBit | noiseBit) & ~((tone ? toneBit : 0) | (noise ? noiseBit : 0)));
}

// Values 0 to 15 are fixed levels, and 0x10 hands the level to the envelope. Nothing is clamped
// here, so callers must stay in range.
void setVolume(ChipFrame& f, int voice, int volume) {
    f[8 + voice] = static_cast<uint8_t>(volume);
}

// One frame of a drum made of tone and noise.
struct DrumStep {
    int tonePeriod;   // 0 = tone off
    int noisePeriod;  // 0 = noise off
    int volume;
};

// The number of steps comes from the table's own size, so a drum is lengthened or shortened just
// by editing its table.
template <size_t N>
void playDrumSteps(ComposedSong& song, int voice, int start, const DrumStep (&steps)[N]) {
    for (size_t i = 0; i < N; ++i) {
        ChipFrame* f = frameAt(song, start + static_cast<int>(i));
        if (!f) return;
        const DrumStep& s = steps[i];
        // A period of 0 leaves the register as it was and only switches the source off in the
        // mixer. Register 6 is shared, so a drum's noise period also changes any noise on the
        // other voices in that frame.
        if (s.tonePeriod) setTone(*f, voice, s.tonePeriod);
        if (s.noisePeriod) (*f)[6] = static_cast<uint8_t>(s.noisePeriod);
        setMixer(*f, voice, s.tonePeriod != 0, s.noisePeriod != 0);
        setVolume(*f, voice, s.volume);
    }
}

}  // namespace

void playLead(ComposedSong& song, int voice, int start, int frames, int note, const LeadStyle& style) {
    const int period = tonePeriod(note);
    for (int i = 0; i < frames; ++i) {
        ChipFrame* f = frameAt(song, start + i);
        if (!f) return;
        // The sine starts from zero when the delay ends, so the pitch does not jump, and repeats
        // every 7 frames. Depth is a fraction of the period: with 0.005 and a period of 400, the
        // second frame after the delay gives 402.
        const double vibrato = i >= style.vibratoDelay
                                   ? style.vibratoDepth * std::sin(2.0 * kPi * (i - style.vibratoDelay) / 7.0)
                                   : 0.0;
        setTone(*f, voice, static_cast<int>(std::lround(period * (1.0 + vibrato))));
        setMixer(*f, voice, true, false);
        // Integer division drops one level every decayFrames frames, which must not be 0. With
        // peak 14, sustain 13 and decayFrames 3, frames 0 to 2 play at 14 and the rest at 13,
        // until the release takes the last two to 10.
        int volume = std::max(style.sustain, style.peak - i / style.decayFrames);
        if (frames > 4 && i >= frames - 2) volume -= 3;  // release: let notes breathe
        // A sustain below 3 would go negative in the release and wrap to a large byte, hence the
        // floor at 0.
        setVolume(*f, voice, std::max(volume, 0));
    }
}

void playArpeggio(ComposedSong& song, int voice, int start, int frames, const int (&notes)[3], int volume) {
    for (int i = 0; i < frames; ++i) {
        ChipFrame* f = frameAt(song, start + i);
        if (!f) return;
        setTone(*f, voice, tonePeriod(notes[i % 3]));
        setMixer(*f, voice, true, false);
        setVolume(*f, voice, volume);
    }
}

// The pitch comes from the envelope's repeat rate, not from the tone generator. The chip has a
// single envelope, so two voices cannot play different notes this way at once.
void playEnvelopeBass(ComposedSong& song, int voice, int start, int gate, int note, int shape) {
    const int period = envelopePeriod(note);
    for (int i = 0; i < gate; ++i) {
        ChipFrame* f = frameAt(song, start + i);
        if (!f) return;
        (*f)[11] = static_cast<uint8_t>(period & 0xFF);
        (*f)[12] = static_cast<uint8_t>(period >> 8);
        // Writing the shape restarts the envelope, so only the first frame does.
        (*f)[13] = i == 0 ? static_cast<uint8_t>(shape) : 0xFF;
        // With tone and noise both off the voice's output stays on steadily, so the envelope's
        // level alone forms the wave.
        setMixer(*f, voice, false, false);
        setVolume(*f, voice, 0x10);
    }
}

void playPluckBass(ComposedSong& song, int voice, int start, int gate, int note) {
    static const int kVolumes[] = {14, 13, 13, 12, 12, 11, 11, 10, 10, 9};
    for (int i = 0; i < gate; ++i) {
        ChipFrame* f = frameAt(song, start + i);
        if (!f) return;
        setTone(*f, voice, tonePeriod(note));
        setMixer(*f, voice, true, false);
        // The table covers ten frames; longer notes hold its last level, 9.
        setVolume(*f, voice, kVolumes[std::min(i, 9)]);
    }
}

// The kick's pitch drops fast; the first frame adds a burst of noise for the beater.
void playChipKick(ComposedSong& song, int voice, int start) {
    // A larger period is a lower pitch, so the rising numbers make the fall.
    static const DrumStep kSteps[] = {
        {600, 12, 15}, {1000, 0, 15}, {1500, 0, 14}, {2100, 0, 12}, {2800, 0, 9}};
    playDrumSteps(song, voice, start, kSteps);
}

void playChipSnare(ComposedSong& song, int voice, int start) {
    // Two frames of tone give the hit its body, then noise alone fades out.
    static const DrumStep kSteps[] = {{320, 6, 15}, {420, 6, 14}, {0, 7, 13}, {0, 7, 12},
                                      {0, 8, 11},   {0, 8, 10},   {0, 9, 8}};
    playDrumSteps(song, voice, start, kSteps);
}

void playChipHat(ComposedSong& song, int voice, int start, bool open) {
    static const DrumStep kClosed[] = {{0, 1, 12}, {0, 1, 9}, {0, 1, 6}};
    static const DrumStep kOpen[] = {{0, 1, 12}, {0, 1, 11}, {0, 1, 11}, {0, 1, 10},
                                     {0, 1, 9},  {0, 1, 8},  {0, 1, 6},  {0, 1, 4}};
    if (open) {
        playDrumSteps(song, voice, start, kOpen);
    } else {
        playDrumSteps(song, voice, start, kClosed);
    }
}

// Only the starting frame is written. Register 10 is also voice C's volume and register 12 the
// envelope period's high byte, so a later volume write on voice 2 or an envelope bass on this
// frame would replace the trigger. Sample 12 is stored as 0x8C.
void triggerDigiDrum(ComposedSong& song, int start, int sample, int timerCount) {
    ChipFrame* f = frameAt(song, start);
    if (!f) return;
    (*f)[10] = static_cast<uint8_t>(0x80 | sample);
    (*f)[12] = static_cast<uint8_t>(timerCount);
    setMixer(*f, 2, false, false);
}

int playMelody(ComposedSong& song, int voice, int start, int framesPerStep, const char* notes,
               const LeadStyle& style) {
    int frame = start;
    for (const NoteEvent& e : parseNotes(notes)) {
        const int frames = e.steps * framesPerStep;
        // A rest writes nothing and only moves the time on. At 5 frames per step, "A4:4 C5:2 r:2"
        // plays A4 for 20 frames and C5 for 10, and returns start + 40.
        if (e.note != kRest) playLead(song, voice, frame, frames, e.note, style);
        frame += frames;
    }
    return frame;
}
