// Applies a song record's frames. YM2, YM3 and YM3b frames go through the
// emulator's own register rules; YM5 and YM6 frames through the YM3 rules
// after the effect data are taken off, then their two effect slots are set
// from the frame (voice, kind, predivisor, count).
#include "frame_effects.h"

#include "emulator/digidrums.h"
#include "emulator/frame_interpreter.h"

namespace {

// The classic drum position addresses 64 KiB of a sample; a longer drum
// plays its first 65535 bytes.
constexpr int32_t kMaxDrumBytes = 65535;

uint64_t timerPeriod(const EffectRequest& q) {
    return static_cast<uint64_t>(timerCycles(q)) * kSampleRate;
}

// A slot that goes on with the same effect on the same voice keeps its
// timer phase and tick count; anything else starts it afresh.
void setSlot(EffectSlot& slot, const EffectRequest& q, const uint8_t* r, int32_t currentShape) {
    if (q.kind == EffectKind::None) {
        slot = EffectSlot{};
        return;
    }
    if (slot.kind != q.kind || slot.voice != q.voice) slot = EffectSlot{q.kind, q.voice};
    slot.period = timerPeriod(q);
    if (slot.phase >= slot.period) slot.phase = slot.period - 1;
    const uint64_t longer = slot.period > kTimerClock ? slot.period : kTimerClock;
    const uint64_t shorter = slot.period > kTimerClock ? kTimerClock : slot.period;
    slot.whole = longer / shorter;
    slot.rest = longer % shorter;
    slot.volume = r[8 + q.voice] & 0x1F;
    // The sync buzzer restarts the shape in R13; a frame without a shape
    // write (0xFF) keeps the one the envelope has.
    slot.shape = r[13] != 0xFF ? (r[13] & 15) : currentShape;
}

// A frame that carries a drum starts it, restarting a sounding one, as YM2
// frames do; a number outside the song's drums starts nothing.
void startOwnDrum(SongPlayer& player, const EffectSlot& slot) {
    const SongRecord& song = *player.song;
    const uint32_t number = static_cast<uint32_t>(slot.volume);
    if (number >= song.drums.size() || song.drums[number].empty()) return;
    const std::vector<uint8_t>& drum = song.drums[number];
    const int32_t length =
        drum.size() > static_cast<size_t>(kMaxDrumBytes) ? kMaxDrumBytes : static_cast<int32_t>(drum.size());
    startDrumSample(player.chip->registers.voices[slot.voice], drum.data(), length,
                    timerDrumStep(slot.period));
    player.position.ownDrum[slot.voice] = 1;
}

void applyEffectFrame(SongPlayer& player, const uint8_t* r) {
    EffectRequest requests[kEffectSlotCount];
    readEffectRequests(r, player.song->format, requests);
    // Effect data never reach the chip: the high bits of R1, R3, R6 and R8
    // are masked by the register rules, and the volume register of a drum
    // voice holds the drum's number, not a level.
    uint8_t masked[14];
    for (int i = 0; i < 14; ++i) masked[i] = r[i];
    for (const EffectRequest& q : requests)
        if (q.kind == EffectKind::DigiDrum) masked[8 + q.voice] = 0;
    ChipEmulator& chip = *player.chip;
    const int32_t shapeBefore = chip.registers.envelopeShape;
    applyRegisters(chip, masked, SongFormat::Ym3);
    for (int s = 0; s < 2; ++s) {
        EffectSlot& slot = player.position.slots[s];
        setSlot(slot, requests[s], r, r[13] != 0xFF ? (r[13] & 15) : shapeBefore);
        if (slot.kind == EffectKind::DigiDrum) startOwnDrum(player, slot);
    }
}

}  // namespace

uint32_t timerDrumStep(uint64_t period) {
    // kTimerClock units a sample over period units a byte, in 16.16.
    return static_cast<uint32_t>((static_cast<uint64_t>(kTimerClock) << 16) / period);
}

void applySongFrame(SongPlayer& player, uint32_t index) {
    const SongRecord& song = *player.song;
    const uint8_t* r = song.frames.data() + static_cast<size_t>(index) * kRecordFrameSize;
    switch (song.format) {
        case SongFileFormat::Ym2:
            applyRegisters(*player.chip, r, SongFormat::Ym2);
            break;
        case SongFileFormat::Ym3:
        case SongFileFormat::Ym3b:
            applyRegisters(*player.chip, r, SongFormat::Ym3);
            break;
        case SongFileFormat::Ym5:
        case SongFileFormat::Ym6:
            applyEffectFrame(player, r);
            break;
        case SongFileFormat::Sndh:  // no frames: played on the emulated Atari ST
            break;
    }
    player.position.lastFrame = index;
}
