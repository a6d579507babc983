// Tracing one voice alone on copies of the song's chip, driver and effects.
#include "hifi_playback/hifi_voice_trace.h"

#include "song_effects.h"

HifiVoiceTrace::HifiVoiceTrace() : effects(std::make_unique<HifiSongEffects>()) {}
HifiVoiceTrace::~HifiVoiceTrace() = default;

void traceHifiVoice(const HifiSongPlayer& player, int voice, int32_t steps, HifiVoiceTrace& trace) {
    const HifiEngine& engine = *player.engine;
    trace.chip = engine.chip;
    trace.chip.heardVoices = static_cast<uint8_t>(engine.chip.heardVoices & (1u << voice));
    // The voice's own level on the machine's table, in one channel, with no
    // mix or filter of the machine's; its samples as the machine plays them.
    const HifiOutputStage& stage = engine.chip.stage;
    trace.chip.stage = HifiOutputStage{};
    trace.chip.stage.levels = stage.levels;
    trace.chip.stage.byteVolumes = stage.byteVolumes;
    *trace.effects = *player.effects;
    trace.effects->chip = &trace.chip;
    trace.driver = engine.driver;
    trace.driver.hookContext = trace.effects.get();
    trace.output.resize(static_cast<size_t>(steps));
    hifiDriveSteps(trace.driver, trace.chip, trace.output.data(), steps);
    // The plain mono chip divides its sum by the three voices.
    for (float& level : trace.output) level *= 3.0f;
}
