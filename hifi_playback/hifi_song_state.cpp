// Saving and restoring the hi-fi song player's state: a checkpoint of the
// chip, driver and effects, how many output samples after it the saved
// sample lies, and the DC blocker there, as one plain record followed by the
// frame's pending events. A restore puts the checkpoint back, starts the
// resampler afresh on it and throws away the output up to the sample.
#include "hifi_playback/hifi_song_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "song_history.h"

namespace {

constexpr uint32_t kStateMagic = 0x51484653;  // "QHFS"
// A restore starts at least this many output samples before its sample; a
// fresh resampler settles within about 90.
constexpr uint64_t kWarmUpSamples = 512;
// Checkpoints at least this many chip steps apart (a multiple of the
// aligned span), so that the chip still runs in long blocks.
constexpr uint64_t kShortestQuantum = 2048;
// More checkpoints than any save will go back to; the oldest go first.
constexpr size_t kMostCheckpoints = 256;
// Chip steps run at a time when the chip is brought to a sample.
constexpr uint64_t kRunBlock = 4096;

struct StateRecord {
    uint32_t magic = kStateMagic;
    uint32_t eventCount = 0;
    HifiChip chip;
    int32_t nextFrame = 0;
    uint64_t framesRun = 0;
    uint32_t stepInFrame = 0;
    uint8_t periodOpen = 0;
    uint64_t eventsNext = 0;
    uint32_t frameSteps = 0;
    uint64_t frameStart = 0;
    HifiEffectSlot slots[kEffectSlotCount];
    uint32_t lastFrameSteps = 0;
    uint64_t drumEnd[kHifiVoiceCount] = {};
    uint64_t skip = 0;  // output samples from the checkpoint to the saved sample
    double blockerInput[kHifiMaxChannels] = {};
    double blockerOutput[kHifiMaxChannels] = {};
    uint8_t heardVoices = 7;
};
static_assert(std::is_trivially_copyable_v<StateRecord> && std::is_trivially_copyable_v<HifiEvent>,
              "a state is plain bytes");

void keepCheckpoint(void* context, HifiEngine&) {
    auto& history = *static_cast<HifiSongHistory*>(context);
    history.checkpoints.push_back(takeCheckpoint(*history.engine, *history.effects));
    if (history.checkpoints.size() > kMostCheckpoints) history.checkpoints.pop_front();
}

// The chip step at which output sample `outputs` of the run falls (rounded down).
uint64_t stepOfOutput(const HifiEngine& engine, uint64_t outputs) {
    const HifiConfig& c = engine.config;
    const unsigned __int128 steps = static_cast<unsigned __int128>(outputs) * c.clock / (8ull * c.outputRate);
    return engine.resamplerStart + static_cast<uint64_t>(steps);
}

// Output samples from the run's start to a checkpoint's step (a whole number:
// checkpoints sit on aligned steps).
uint64_t outputsToStep(const HifiEngine& engine, uint64_t step) {
    const HifiConfig& c = engine.config;
    const unsigned __int128 span =
        static_cast<unsigned __int128>(step - engine.resamplerStart) * 8 * c.outputRate;
    return static_cast<uint64_t>(span / c.clock);
}

// The last checkpoint at least `margin` steps before the next sample, or
// the run's first; those before it are no longer needed.
const HifiCheckpoint& checkpointFor(HifiSongHistory& history, uint64_t margin) {
    const HifiEngine& engine = *history.engine;
    const uint64_t next = stepOfOutput(engine, engine.outputSinceStart);
    const uint64_t latest = next > margin ? next - margin : 0;
    while (history.checkpoints.size() > 1 && history.checkpoints[1].chip.stepTime <= latest)
        history.checkpoints.pop_front();
    return history.checkpoints.front();
}

void recordDriver(const HifiFrameDriver& driver, StateRecord& record) {
    record.nextFrame = driver.nextFrame;
    record.framesRun = driver.framesRun;
    record.stepInFrame = driver.stepInFrame;
    record.periodOpen = driver.periodOpen ? 1 : 0;
    record.eventsNext = driver.events.next;
    record.frameSteps = driver.events.frameSteps;
    record.frameStart = driver.events.frameStart;
    record.eventCount = static_cast<uint32_t>(driver.events.events.size());
}

// The checkpoint a record stands for, in the player's own driver and effects.
HifiCheckpoint checkpointOf(const StateRecord& record, const HifiEvent* events,
                            const HifiSongPlayer& player) {
    HifiCheckpoint checkpoint;
    checkpoint.chip = record.chip;
    checkpoint.chip.heardVoices = record.heardVoices;
    checkpoint.driver = player.engine->driver;
    HifiFrameDriver& driver = checkpoint.driver;
    driver.nextFrame = record.nextFrame;
    driver.framesRun = record.framesRun;
    driver.stepInFrame = record.stepInFrame;
    driver.periodOpen = record.periodOpen != 0;
    driver.events.events.assign(events, events + record.eventCount);
    driver.events.next = static_cast<size_t>(record.eventsNext);
    driver.events.frameSteps = record.frameSteps;
    driver.events.frameStart = record.frameStart;
    for (int s = 0; s < kEffectSlotCount; ++s) checkpoint.slots[s] = record.slots[s];
    checkpoint.lastFrameSteps = record.lastFrameSteps;
    for (int v = 0; v < kHifiVoiceCount; ++v) checkpoint.drumEnd[v] = record.drumEnd[v];
    return checkpoint;
}

bool readRecord(const std::vector<std::byte>& bytes, StateRecord& record) {
    if (bytes.size() < sizeof record) return false;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record.magic == kStateMagic && record.eventsNext <= record.eventCount &&
           bytes.size() == sizeof record + static_cast<size_t>(record.eventCount) * sizeof(HifiEvent);
}

}  // namespace

void keepHifiSongStates(HifiSongPlayer& player) {
    HifiEngine& engine = *player.engine;
    auto history = std::make_unique<HifiSongHistory>();
    history->engine = &engine;
    history->effects = player.effects.get();
    const HifiConfig& c = engine.config;
    const uint64_t aligned = hifiAlignedSteps(c);
    engine.stepQuantum = static_cast<uint32_t>(aligned * ((kShortestQuantum + aligned - 1) / aligned));
    history->marginSteps = (kWarmUpSamples * c.clock + 8ull * c.outputRate - 1) / (8ull * c.outputRate);
    engine.quantumHook = keepCheckpoint;
    engine.quantumContext = history.get();
    restartHistory(*history);
    player.history = std::move(history);
}

void saveHifiSongState(const HifiSongPlayer& player, std::vector<std::byte>& bytes) {
    HifiSongHistory& history = *player.history;
    const HifiEngine& engine = *player.engine;
    const HifiCheckpoint& checkpoint = checkpointFor(history, history.marginSteps);
    StateRecord record;
    record.chip = checkpoint.chip;
    recordDriver(checkpoint.driver, record);
    for (int s = 0; s < kEffectSlotCount; ++s) record.slots[s] = checkpoint.slots[s];
    record.lastFrameSteps = checkpoint.lastFrameSteps;
    for (int v = 0; v < kHifiVoiceCount; ++v) record.drumEnd[v] = checkpoint.drumEnd[v];
    record.skip = engine.outputSinceStart - outputsToStep(engine, checkpoint.chip.stepTime);
    std::copy(std::begin(engine.blockerInput), std::end(engine.blockerInput), record.blockerInput);
    std::copy(std::begin(engine.blockerOutput), std::end(engine.blockerOutput), record.blockerOutput);
    record.heardVoices = engine.chip.heardVoices;
    const size_t eventBytes = static_cast<size_t>(record.eventCount) * sizeof(HifiEvent);
    bytes.resize(sizeof record + eventBytes);
    std::memcpy(bytes.data(), &record, sizeof record);
    if (eventBytes != 0)
        std::memcpy(bytes.data() + sizeof record, checkpoint.driver.events.events.data(), eventBytes);
}

bool restoreHifiSongState(HifiSongPlayer& player, const std::vector<std::byte>& bytes) {
    StateRecord record;
    if (!player.history || !readRecord(bytes, record)) return false;
    std::vector<HifiEvent> events(record.eventCount);
    if (!events.empty())
        std::memcpy(events.data(), bytes.data() + sizeof record, events.size() * sizeof(HifiEvent));
    HifiEngine& engine = *player.engine;
    applyCheckpoint(checkpointOf(record, events.data(), player), engine, *player.effects);
    hifiRestartResampler(engine);
    restartHistory(*player.history);
    hifiDiscardOutput(engine, static_cast<int32_t>(record.skip));
    std::copy(std::begin(record.blockerInput), std::end(record.blockerInput), engine.blockerInput);
    std::copy(std::begin(record.blockerOutput), std::end(record.blockerOutput), engine.blockerOutput);
    return true;
}

void seekHifiSongAtSample(HifiSongPlayer& player, uint32_t frame) {
    HifiEngine& engine = *player.engine;
    const uint64_t target = stepOfOutput(engine, engine.outputSinceStart);
    const HifiCheckpoint& checkpoint = checkpointFor(*player.history, 0);
    applyCheckpoint(checkpoint, engine, *player.effects);
    std::vector<float> steps(kRunBlock * kHifiMaxChannels);
    for (uint64_t left = target - engine.chip.stepTime; left > 0;) {
        const auto run = static_cast<int32_t>(std::min<uint64_t>(left, kRunBlock));
        hifiDriveSteps(engine.driver, engine.chip, steps.data(), run);
        left -= static_cast<uint64_t>(run);
    }
    seekHifiSong(player, frame);
}

void setHifiVoiceHeard(HifiSongPlayer& player, int voice, bool heard) {
    if (voice < 0 || voice >= kHifiVoiceCount) return;
    const auto bit = static_cast<uint8_t>(1u << voice);
    if (!player.history) {
        HifiChip& chip = player.engine->chip;
        chip.heardVoices = static_cast<uint8_t>(heard ? chip.heardVoices | bit : chip.heardVoices & ~bit);
        return;
    }
    // From the restore's start on, so that the sound from the next sample is
    // what the same state restored later gives.
    std::vector<std::byte> bytes;
    saveHifiSongState(player, bytes);
    StateRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    record.heardVoices = static_cast<uint8_t>(heard ? record.heardVoices | bit : record.heardVoices & ~bit);
    std::memcpy(bytes.data(), &record, sizeof record);
    restoreHifiSongState(player, bytes);
}
