// Walks a song's register frames at 50 a second: cuts render requests into
// chunks at frame boundaries, applies each frame's registers, loops at the
// end, and keeps the song position in frames and seconds.
#include <algorithm>

#include "emulator/frame_interpreter.h"

#include "emulator/digidrums.h"
#include "emulator/sample_renderer.h"

namespace {

void applyCommonRegisters(ChipEmulator& chip, const uint8_t* r) {
    RegisterBlock& regs = chip.registers;
    for (int v = 0; v < 3; ++v) {
        regs.voices[v].periodLow = r[2 * v];
        regs.voices[v].periodHigh = r[2 * v + 1] & 0x0F;
    }
    regs.noisePeriod = r[6] & 0x1F;
    regs.mixer = r[7];
    // In YM2 songs voice C keeps bits 0-4 of a drum trigger here too.
    for (int v = 0; v < 3; ++v) {
        regs.voices[v].volume = r[8 + v] & 0x1F;
    }
}

// YM2: R11 alone sets the envelope period, always with shape 10; R10 bit 7
// starts a DigiDrum on voice C at the rate of timer count R12.
void applyYm2Registers(ChipEmulator& chip, const uint8_t* r) {
    RegisterBlock& regs = chip.registers;
    if (r[13] != 0xFF) {
        regs.envelopePeriodLow = r[11];
        regs.envelopePeriodHigh = 0;
        regs.envelopeShape = 10;
        chip.envelopePosition = 0;
    }
    if (r[10] & 0x80) {
        regs.mixer |= 0x24;  // voice C's tone and noise off
        startDigiDrum(regs.voices[2], r[10] & 0x7F, r[12]);
    }
}

// YM3: R11 and R12 are the envelope period; a shape write restarts it.
void applyYm3Registers(ChipEmulator& chip, const uint8_t* r) {
    RegisterBlock& regs = chip.registers;
    regs.envelopePeriodLow = r[11];
    regs.envelopePeriodHigh = r[12];
    if (r[13] != 0xFF) {
        chip.envelopePosition = 0;
        regs.envelopeShape = r[13] & 0x0F;
    }
}

}  // namespace

// A frame governs the 441 samples after it; the count of samples since the
// last frame carries over from one call to the next.
void render(ChipEmulator& chip, const SongImage& song, uint8_t* out, int count) {
    // A negative count would push frameSampleCount below 0 and make a later
    // chunk longer than the work buffers.
    if (count < 0) {
        return;
    }
    chip.outputCursor = out;
    do {
        chip.chunkLength = std::min(kSamplesPerFrame - chip.frameSampleCount, count);
        chip.frameSampleCount += chip.chunkLength;
        if (chip.chunkLength > 0) {
            renderChunk(chip);
        }
        if (chip.frameSampleCount >= kSamplesPerFrame) {
            applyFrame(chip, song);
            chip.frameSampleCount -= kSamplesPerFrame;
        }
        count -= chip.chunkLength;
    } while (count > 0);
}

void applyFrame(ChipEmulator& chip, const SongImage& song) {
    // The song loops: past the end, frame 0 is the one applied.
    if (chip.songPosition < 0 || chip.songPosition >= song.byteSize) {
        chip.songPosition = 0;
    }
    // Never read past the frames; a song without frames leaves the registers alone.
    if (song.frames == nullptr || chip.songPosition > song.byteSize - kFrameSize) {
        return;
    }
    applyRegisters(chip, song.frames + chip.songPosition, song.format);
    chip.songPosition += kFrameSize;
}

void applyRegisters(ChipEmulator& chip, const uint8_t* r, SongFormat format) {
    applyCommonRegisters(chip, r);
    if (format == SongFormat::Ym2) {
        applyYm2Registers(chip, r);
    } else if (format == SongFormat::Ym3) {
        applyYm3Registers(chip, r);
    }
}

// The index of the next frame to apply, in seconds.
float positionSeconds(const ChipEmulator& chip) {
    const int32_t frame = chip.songPosition / kFrameSize;
    return static_cast<float>(static_cast<double>(frame) / static_cast<double>(kFrameRate));
}

int32_t frameCount(const SongImage& song) {
    return song.byteSize / kFrameSize;
}

// Lands on the frame boundary at or below the time; a time before the start,
// at or past the end, out of int32 range or NaN goes to the song's start.
void seekSeconds(ChipEmulator& chip, const SongImage& song, float seconds) {
    const double bytes = static_cast<double>(seconds) * static_cast<double>(kFrameRate) * kFrameSize;
    int32_t p = 0;
    // Written so that NaN fails the test; the bounds are those of truncation.
    if (bytes > -2147483649.0 && bytes < 2147483648.0) {
        p = static_cast<int32_t>(bytes);
    }
    if (p < 0 || p >= song.byteSize) {
        p = 0;
    }
    chip.songPosition = (p / kFrameSize) * kFrameSize;
}
