// Measures renderChunk throughput as a multiple of real time (22050 samples
// a second, counter xRealTime), at 8 and 16 bits, for a busy register state
// and for a voice playing a drum; the busy state on the sine waveform, and
// the per-mode form alongside for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "emulator/chip_emulator.h"
#include "emulator/digidrums.h"
#include "emulator/sample_renderer.h"
#include "tests/emulator/reference_renderer.h"

namespace {

// Three voices with tone, noise and envelope (mode 7), all periods short.
void setBusy(ChipEmulator& chip) {
    RegisterBlock& regs = chip.registers;
    const int periods[3] = {284, 213, 71};
    for (int v = 0; v < 3; ++v) {
        regs.voices[v].periodLow = periods[v] & 0xFF;
        regs.voices[v].periodHigh = periods[v] >> 8;
        regs.voices[v].volume = 0x10;
    }
    regs.noisePeriod = 7;
    regs.mixer = 0;
    regs.envelopePeriodLow = 40;
    regs.envelopeShape = 10;
}

// The busy state on the sine, the one waveform read from its table.
void setBusySine(ChipEmulator& chip) {
    setBusy(chip);
    setWaveform(chip, Sinus);
}

// Voice C plays the longest bank sample, restarted before it ends; A and B busy.
void setDrum(ChipEmulator& chip) {
    setBusy(chip);
    startDigiDrum(chip.registers.voices[2], 9, 255);
}

void renderChunks(benchmark::State& state, int width, void (*setUp)(ChipEmulator&),
                  void (*form)(ChipEmulator&) = renderChunk) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, width);
    setUp(*chip);
    std::vector<uint8_t> out(kSamplesPerFrame * 2);
    int64_t samples = 0;
    for (auto _ : state) {
        VoiceState& c = chip->registers.voices[2];
        if (c.drumActive != 0 && c.drumPosition > (4000u << 16)) c.drumPosition = 0;
        chip->chunkLength = kSamplesPerFrame;
        chip->outputCursor = out.data();
        form(*chip);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        samples += kSamplesPerFrame;
    }
    state.counters["xRealTime"] =
        benchmark::Counter(static_cast<double>(samples) / kSampleRate, benchmark::Counter::kIsRate);
}

void BM_Busy8(benchmark::State& state) {
    renderChunks(state, 8, setBusy);
}
void BM_Busy16(benchmark::State& state) {
    renderChunks(state, 16, setBusy);
}
void BM_Busy8Sine(benchmark::State& state) {
    renderChunks(state, 8, setBusySine);
}
void BM_Drum8(benchmark::State& state) {
    renderChunks(state, 8, setDrum);
}
void BM_Drum16(benchmark::State& state) {
    renderChunks(state, 16, setDrum);
}

// The reference form, one loop per voice mode, for comparison.
void BM_Busy8PerMode(benchmark::State& state) {
    renderChunks(state, 8, setBusy, renderChunkPerMode);
}
void BM_Drum8PerMode(benchmark::State& state) {
    renderChunks(state, 8, setDrum, renderChunkPerMode);
}

BENCHMARK(BM_Busy8);
BENCHMARK(BM_Busy16);
BENCHMARK(BM_Busy8Sine);
BENCHMARK(BM_Drum8);
BENCHMARK(BM_Drum16);
BENCHMARK(BM_Busy8PerMode);
BENCHMARK(BM_Drum8PerMode);

}  // namespace

BENCHMARK_MAIN();
