// Checkpoints of the hi-fi song player: the chip, the frame driver and the
// effects copied whole at a step, and put back.
#include "song_history.h"

HifiCheckpoint takeCheckpoint(const HifiEngine& engine, const HifiSongEffects& effects) {
    HifiCheckpoint checkpoint;
    checkpoint.chip = engine.chip;
    checkpoint.driver = engine.driver;
    for (int s = 0; s < kEffectSlotCount; ++s) checkpoint.slots[s] = effects.slots[s];
    checkpoint.lastFrameSteps = effects.lastFrameSteps;
    for (int v = 0; v < kHifiVoiceCount; ++v) checkpoint.drumEnd[v] = effects.drumEnd[v];
    return checkpoint;
}

void applyCheckpoint(const HifiCheckpoint& checkpoint, HifiEngine& engine, HifiSongEffects& effects) {
    engine.chip = checkpoint.chip;
    engine.driver = checkpoint.driver;
    for (int s = 0; s < kEffectSlotCount; ++s) effects.slots[s] = checkpoint.slots[s];
    effects.lastFrameSteps = checkpoint.lastFrameSteps;
    for (int v = 0; v < kHifiVoiceCount; ++v) effects.drumEnd[v] = checkpoint.drumEnd[v];
    effects.pending.clear();
}

void restartHistory(HifiSongHistory& history) {
    history.checkpoints.clear();
    history.checkpoints.push_back(takeCheckpoint(*history.engine, *history.effects));
}
