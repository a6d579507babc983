// The hi-fi chip's generators as the register writes, the run loop and the
// sample players share them: ticking one, catching one up over many steps,
// changing a period mid-count.
#pragma once

#include <cstdint>

#include "hifi/hifi_chip.h"

// One tick of a generator: a tone flips, the noise register shifts, the
// envelope walks one step.
void tickGenerator(HifiChip& chip, int generator);

// Runs a generator `steps` steps in one go, its output unheard meanwhile.
void advanceGenerator(HifiChip& chip, int generator, uint64_t steps);

// Gives a generator a new period (0 counts as 1) without stopping its count;
// a count already at or past the new period ticks at the next step.
void setGeneratorPeriod(HifiChip& chip, int generator, uint32_t period);

// Sample players: steps until some playing sample passes a byte (or `limit`
// if that comes later), and moving every playing sample on by `steps`.
uint32_t stepsToNextSampleByte(const HifiChip& chip, uint32_t limit);
void advanceSamples(HifiChip& chip, uint32_t steps);
