// Runs the hi-fi engine: frames drive the chip in blocks of steps, the
// decimator takes the chip's output down to twice the output rate and
// libsoxr from there to the output rate, and a one-pole DC blocker removes
// the chip's offset (its levels are all positive).
#include "hifi/hifi_engine.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace {

constexpr int32_t kStepBlock = 4096;
// Four floats (and their 32- and 16-bit integers) that the compiler keeps in
// one vector register.
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Ints __attribute__((vector_size(16)));
typedef int16_t Shorts __attribute__((vector_size(8)));
constexpr int32_t kFloatBlock = 4096;
constexpr double kBlockerCorner = 5.0;  // Hz
constexpr uint32_t kMaxClock = 1u << 30;
constexpr uint32_t kMinOutputRate = 1000;
constexpr uint32_t kMaxOutputRate = 768000;
// A frame of at most 2^31 steps fits the driver's 32-bit counts.
constexpr uint64_t kMaxFrameSteps = 1ull << 31;

double stepRate(const HifiConfig& config) {
    return config.clock / 8.0;
}

bool configValid(const HifiConfig& config) {
    const HifiFrameRate rate = config.frameRate;
    if (config.layout.channels != 1 && config.layout.channels != 2) return false;
    if (config.clock < 8 || config.clock > kMaxClock || rate.frames == 0 || rate.seconds == 0) return false;
    if (config.outputRate < kMinOutputRate || config.outputRate > kMaxOutputRate) return false;
    // Every frame period at least one chip step long, and none too long.
    const uint64_t shortest = hifiFrameStartStep(rate, config.clock, 1);
    return shortest >= 1 && shortest < kMaxFrameSteps;
}

// A song of no frames is silence; frames must hold R0..R13 at least.
bool songValid(const HifiSong& song) {
    return song.frameCount >= 0 && song.stride >= kHifiRegisterCount &&
           (song.frameCount == 0 || song.frames != nullptr);
}

// High quality (20 bits, linear phase, passband to 91% of the output's
// Nyquist frequency, all of the stop band attenuated): aliases stay far below
// the level a 16-bit output can show. From twice the output rate that is a
// plain 2:1, far cheaper than from the step rate. Channels go in and come
// out a block each (cheaper than interleaved).
soxr* createResampler(const HifiConfig& config, const HifiDecimator& decimator) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    const double inputRate = decimator.active ? 2.0 * config.outputRate : stepRate(config);
    soxr_error_t error = nullptr;
    soxr* resampler =
        soxr_create(inputRate, config.outputRate, hifiChannels(config), &error, &io, &quality, &runtime);
    return error == nullptr ? resampler : nullptr;
}

void resetBlocker(HifiEngine& engine) {
    for (int c = 0; c < kHifiMaxChannels; ++c) {
        engine.blockerInput[c] = 0.0;
        engine.blockerOutput[c] = 0.0;
    }
}

// y[n] = d[n] + pole x y[n-1] with d[n] = x[n] - x[n-1], taken four samples
// at a time, each from the four differences and y[n-1] (y[n+3] = d[n+3] +
// pole d[n+2] + pole^2 d[n+1] + pole^3 d[n] + pole^4 y[n-1]), so that only
// one product in four waits on the one before; each channel of interleaved
// samples on its own, the channels side by side.
template <int channels>
void blockDcChannels(HifiEngine& engine, float* samples, int32_t count) {
    const double pole = engine.blockerPole;
    const double p2 = pole * pole;
    const double p3 = p2 * pole;
    const double p4 = p2 * p2;
    double input[channels];
    double output[channels];
    for (int c = 0; c < channels; ++c) {
        input[c] = engine.blockerInput[c];
        output[c] = engine.blockerOutput[c];
    }
    int32_t i = 0;
    for (; i + 3 < count; i += 4) {
        for (int c = 0; c < channels; ++c) {
            float* x = samples + static_cast<ptrdiff_t>(i) * channels + c;
            const double d0 = x[0] - input[c];
            const double d1 = static_cast<double>(x[channels]) - x[0];
            const double d2 = static_cast<double>(x[2 * channels]) - x[channels];
            const double d3 = static_cast<double>(x[3 * channels]) - x[2 * channels];
            const double y = output[c];
            input[c] = x[3 * channels];
            x[0] = static_cast<float>(d0 + pole * y);
            x[channels] = static_cast<float>(d1 + pole * d0 + p2 * y);
            x[2 * channels] = static_cast<float>(d2 + pole * d1 + p2 * d0 + p3 * y);
            output[c] = d3 + pole * d2 + p2 * d1 + p3 * d0 + p4 * y;
            x[3 * channels] = static_cast<float>(output[c]);
        }
    }
    for (; i < count; ++i) {
        for (int c = 0; c < channels; ++c) {
            float& sample = samples[static_cast<ptrdiff_t>(i) * channels + c];
            output[c] = (sample - input[c]) + pole * output[c];
            input[c] = sample;
            sample = static_cast<float>(output[c]);
        }
    }
    for (int c = 0; c < channels; ++c) {
        engine.blockerInput[c] = input[c];
        engine.blockerOutput[c] = output[c];
    }
}

void blockDc(HifiEngine& engine, float* samples, int32_t count) {
    if (engine.config.layout.channels == 2) {
        blockDcChannels<2>(engine, samples, count);
    } else {
        blockDcChannels<1>(engine, samples, count);
    }
}

// The DC blocker turns a step from silence to the loudest chord into an
// excursion as large as the chord's whole swing, and the resampler rings
// at it: real songs went past full scale thousands of times a minute. Above
// a knee the peaks bend smoothly (slope 1 at the knee) towards -0.5 dBFS
// and never reach it; below it, where the music sits, nothing changes.
constexpr float kLimitKnee = 0.85f;
const float kLimitCeiling = static_cast<float>(std::pow(10.0, -0.5 / 20.0));

void limitPeak(float& sample) {
    const float room = kLimitCeiling - kLimitKnee;
    const float size = std::fabs(sample);
    if (size <= kLimitKnee) return;
    const float bent = kLimitKnee + room * std::tanh((size - kLimitKnee) / room);
    sample = std::copysign(bent, sample);
}

// Four samples are looked at together: most lie below the knee.
void limitPeaks(float* samples, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Floats four;
        std::memcpy(&four, samples + i, sizeof four);
        const Ints above = (four > kLimitKnee) | (four < -kLimitKnee);
        if ((above[0] | above[1] | above[2] | above[3]) == 0) continue;
        for (int32_t j = i; j < i + 4; ++j) limitPeak(samples[j]);
    }
    for (; i < count; ++i) limitPeak(samples[i]);
}

uint64_t stepsSinceStart(const HifiEngine& engine) {
    return engine.chip.stepTime - engine.resamplerStart;
}

// A block of chip steps, ending on the next multiple of the quantum if one
// comes first, through the decimator. decimatedRead counts samples of one
// channel.
void refillSteps(HifiEngine& engine) {
    uint32_t steps = kStepBlock;
    const uint32_t quantum = engine.stepQuantum;
    if (quantum != 0) steps = std::min<uint32_t>(steps, quantum - stepsSinceStart(engine) % quantum);
    const size_t channels = static_cast<size_t>(hifiChannels(engine.config));
    engine.stepBlock.resize(static_cast<size_t>(steps) * channels);
    hifiDriveSteps(engine.driver, engine.chip, engine.stepBlock.data(), static_cast<int32_t>(steps));
    for (size_t c = 0; c < channels; ++c) {
        HifiBuffer& block = engine.decimated[c];
        block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(engine.decimatedRead));
    }
    engine.decimatedRead = 0;
    decimateSteps(engine.decimator, engine.stepBlock.data(), static_cast<int32_t>(steps), engine.decimated);
    if (quantum != 0 && stepsSinceStart(engine) % quantum == 0 && engine.quantumHook != nullptr)
        engine.quantumHook(engine.quantumContext, engine);
}

// Resampled output, before the DC blocker, channels interleaved.
int32_t resampleInto(HifiEngine& engine, float* out, int32_t count) {
    const size_t channels = static_cast<size_t>(hifiChannels(engine.config));
    int32_t produced = 0;
    while (produced < count) {
        while (engine.decimatedRead == engine.decimated[0].size()) refillSteps(engine);
        const float* in[kHifiMaxChannels] = {};
        float* given[kHifiMaxChannels] = {};
        for (size_t c = 0; c < channels; ++c) {
            in[c] = engine.decimated[c].data() + engine.decimatedRead;
            given[c] = engine.resampled[c].data();
        }
        const size_t room = std::min<size_t>(static_cast<size_t>(count - produced), kFloatBlock);
        size_t taken = 0;
        size_t made = 0;
        const soxr_error_t error =
            soxr_process(engine.resampler, in, engine.decimated[0].size() - engine.decimatedRead, &taken,
                         given, room, &made);
        if (error != nullptr) break;
        float* to = out + static_cast<size_t>(produced) * channels;
        for (size_t i = 0; i < made; ++i) {
            for (size_t c = 0; c < channels; ++c) to[i * channels + c] = given[c][i];
        }
        engine.decimatedRead += taken;
        produced += static_cast<int32_t>(made);
    }
    engine.outputSinceStart += static_cast<uint64_t>(produced);
    return produced;
}

// Unread chip steps are dropped; the decimator and the resampler start from
// the chip's step.
void restartAtChip(HifiEngine& engine) {
    soxr_clear(engine.resampler);
    resetHifiDecimator(engine.decimator);
    engine.stepBlock.clear();
    for (HifiBuffer& block : engine.decimated) block.clear();
    engine.decimatedRead = 0;
    engine.resamplerStart = engine.chip.stepTime;
    engine.outputSinceStart = 0;
}

// Scaled by 32767, clipped, rounded to nearest with halves away from zero.
int16_t toSixteenBits(float sample) {
    const float scaled = std::clamp(sample * 32767.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
}

// The same, four samples at a time.
void toSixteenBits(const float* samples, int16_t* out, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Floats scaled;
        std::memcpy(&scaled, samples + i, sizeof scaled);
        scaled *= 32767.0f;
        scaled = scaled < -32768.0f ? Floats{} - 32768.0f : scaled;
        scaled = scaled > 32767.0f ? Floats{} + 32767.0f : scaled;
        scaled += scaled < 0.0f ? Floats{} - 0.5f : Floats{} + 0.5f;
        const Shorts rounded = __builtin_convertvector(__builtin_convertvector(scaled, Ints), Shorts);
        std::memcpy(out + i, &rounded, sizeof rounded);
    }
    for (; i < count; ++i) out[i] = toSixteenBits(samples[i]);
}

}  // namespace

HifiEngine::~HifiEngine() {
    if (resampler != nullptr) soxr_delete(resampler);
}

HifiResult createHifiEngine(std::unique_ptr<HifiEngine>& engine, const HifiSong& song,
                            const HifiConfig& config) {
    if (!configValid(config)) return HifiResult::BadConfig;
    if (!songValid(song)) return HifiResult::BadSong;
    auto made = std::make_unique<HifiEngine>();
    made->config = config;
    initHifiDecimator(made->decimator, config.clock, config.outputRate, hifiChannels(config));
    made->resampler = createResampler(config, made->decimator);
    if (made->resampler == nullptr) return HifiResult::ResamplerFailed;
    initHifiChip(made->chip, config.clock);
    setHifiMachine(made->chip, config.machine, config.layout);
    initFrameDriver(made->driver, song, config.frameRate, config.clock);
    made->stepBlock.reserve(static_cast<size_t>(kStepBlock) * hifiChannels(config));
    for (int c = 0; c < hifiChannels(config); ++c) {
        made->decimated[c].reserve(kStepBlock);
        made->resampled[c].assign(kFloatBlock, 0.0f);
    }
    made->floatBlock.assign(static_cast<size_t>(kFloatBlock) * hifiChannels(config), 0.0f);
    made->blockerPole = std::exp(-2.0 * std::numbers::pi * kBlockerCorner / config.outputRate);
    engine = std::move(made);
    return HifiResult::Ok;
}

int32_t renderHifiFloat(HifiEngine& engine, float* out, int32_t count) {
    const int32_t produced = resampleInto(engine, out, count);
    blockDc(engine, out, produced);
    limitPeaks(out, produced * hifiChannels(engine.config));
    return produced;
}

int32_t hifiDiscardOutput(HifiEngine& engine, int32_t count) {
    int32_t discarded = 0;
    while (discarded < count) {  // floatBlock holds kFloatBlock samples of every channel
        const int32_t want = std::min(kFloatBlock, count - discarded);
        const int32_t got = resampleInto(engine, engine.floatBlock.data(), want);
        discarded += got;
        if (got < want) break;
    }
    return discarded;
}

void hifiRestartResampler(HifiEngine& engine) {
    restartAtChip(engine);
}

uint32_t hifiAlignedSteps(const HifiConfig& config) {
    const uint64_t outputSpan = 8ull * config.outputRate;
    const auto steps =
        static_cast<uint32_t>(config.clock / std::gcd<uint64_t, uint64_t>(outputSpan, config.clock));
    return hifiDecimatorHalves(config.clock, config.outputRate, hifiChannels(config)) && steps % 2 != 0
               ? 2 * steps
               : steps;
}

int32_t renderHifi(HifiEngine& engine, int16_t* out, int32_t count) {
    const int32_t channels = hifiChannels(engine.config);
    int32_t produced = 0;
    while (produced < count) {
        const int32_t want = std::min(kFloatBlock, count - produced);
        const int32_t got = renderHifiFloat(engine, engine.floatBlock.data(), want);
        toSixteenBits(engine.floatBlock.data(), out + static_cast<ptrdiff_t>(produced) * channels,
                      got * channels);
        produced += got;
        if (got < want) break;
    }
    return produced;
}

void seekHifi(HifiEngine& engine, int32_t frame) {
    hifiSeekFrame(engine.driver, frame);
    restartAtChip(engine);
    resetBlocker(engine);
}

int32_t hifiNextFrame(const HifiEngine& engine) {
    return engine.driver.nextFrame;
}

int hifiChannels(const HifiConfig& config) {
    return config.layout.channels == 2 ? 2 : 1;
}

uint64_t hifiSamplesForFrames(const HifiConfig& config, uint64_t frames) {
    const unsigned __int128 numerator =
        static_cast<unsigned __int128>(frames) * config.frameRate.seconds * config.outputRate;
    return static_cast<uint64_t>(numerator / config.frameRate.frames);
}
