// Measures the hi-fi engine against the classic one on the same input, for
// the engine's report:
//   hifi_measure alias [period]          strongest alias of a square tone
//                                        (16-bit output, and the hi-fi float output)
//   hifi_measure pitch [period] [secs]   a tone's frequency over a long run
//   hifi_measure wav SONG.ym DIR [secs]  both engines' output as WAV files
//   hifi_measure levels                  each fixed level as the Atari ST model
//                                        renders it, beside the measured table
// The tone is voice A at full volume, tone only; period 42 is 2976.19 Hz on
// a 2 MHz chip.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "emulator/chip_emulator.h"
#include "hifi/hifi_engine.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "emulator/frame_interpreter.h"
#include "tests/hifi/measure_signals.h"

namespace {

constexpr uint32_t kHifiRate = 44100;

// A song of one YM3 frame holding the tone; it loops on itself.
struct ToneSong {
    uint8_t frame[14] = {};
    SongImage image;

    explicit ToneSong(int period, int level = 15) {
        frame[0] = static_cast<uint8_t>(period);
        frame[1] = static_cast<uint8_t>(period >> 8);
        frame[7] = 0x3E;
        frame[8] = static_cast<uint8_t>(level);
        frame[13] = 0xFF;
        image.frames = frame;
        image.byteSize = 14;
        image.format = SongFormat::Ym3;
    }
};

// The classic engine's 16-bit output at 22050 Hz, from `skip` samples on.
std::vector<int16_t> classicSamples(const SongImage& song, size_t skip, size_t count) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, 16);
    chip->songPosition = 0;
    chip->frameSampleCount = 0;
    std::vector<int16_t> out(skip + count);
    render(*chip, song, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size()));
    return std::vector<int16_t>(out.begin() + static_cast<std::ptrdiff_t>(skip), out.end());
}

std::vector<int16_t> hifiSamples(const SongImage& song, size_t skip, size_t count) {
    std::unique_ptr<HifiEngine> engine;
    HifiConfig config;
    config.outputRate = kHifiRate;
    if (createHifiEngine(engine, hifiSongFromImage(song), config) != HifiResult::Ok) return {};
    std::vector<int16_t> out(skip + count);
    renderHifi(*engine, out.data(), static_cast<int32_t>(out.size()));
    return std::vector<int16_t>(out.begin() + static_cast<std::ptrdiff_t>(skip), out.end());
}

// The engine's float output, before 16-bit rounding.
std::vector<double> hifiFloatSamples(const SongImage& song, size_t skip, size_t count,
                                     HifiMachine machine = HifiMachine::Ideal) {
    std::unique_ptr<HifiEngine> engine;
    HifiConfig config;
    config.outputRate = kHifiRate;
    config.machine = machine;
    if (createHifiEngine(engine, hifiSongFromImage(song), config) != HifiResult::Ok) return {};
    std::vector<float> out(skip + count);
    renderHifiFloat(*engine, out.data(), static_cast<int32_t>(out.size()));
    return std::vector<double>(out.begin() + static_cast<std::ptrdiff_t>(skip), out.end());
}

std::vector<double> toDouble(const std::vector<int16_t>& samples) {
    return std::vector<double>(samples.begin(), samples.end());
}

void reportAlias(const char* engine, const std::vector<double>& samples, double rate) {
    const AliasFigure figure = strongestAlias(windowedPowerSpectrum(samples, samples.size()), rate);
    std::printf("%-8s rate %6.0f Hz  fundamental %9.3f Hz  strongest alias %8.1f Hz at %7.1f dB\n", engine,
                rate, figure.fundamentalHz, figure.aliasHz, figure.aliasDecibels);
}

int measureAlias(int period) {
    ToneSong tone(period);
    std::printf("square tone, period %d: %.3f Hz on a 2 MHz chip\n", period, 2000000.0 / (16.0 * period));
    reportAlias("classic", toDouble(classicSamples(tone.image, kSampleRate / 2, 1 << 16)), kSampleRate);
    reportAlias("hifi", toDouble(hifiSamples(tone.image, kHifiRate / 2, 1 << 17)), kHifiRate);
    reportAlias("hifi-f", hifiFloatSamples(tone.image, kHifiRate / 2, 1 << 17), kHifiRate);
    return 0;
}

void reportPitch(const char* engine, const std::vector<int16_t>& samples, double rate, double exact) {
    const double hertz = zeroCrossingFrequency(toDouble(samples), rate);
    const double cents = 1200.0 * std::log2(hertz / exact);
    std::printf("%-8s %12.5f Hz  error %+10.3f ppm  %+8.3f cents\n", engine, hertz,
                (hertz / exact - 1.0) * 1e6, cents);
}

int measurePitch(int period, int seconds) {
    ToneSong tone(period);
    const double exact = 2000000.0 / (16.0 * period);
    std::printf("tone period %d over %d s: exact %.5f Hz\n", period, seconds, exact);
    reportPitch("classic", classicSamples(tone.image, kSampleRate, size_t(seconds) * kSampleRate),
                kSampleRate, exact);
    reportPitch("hifi", hifiSamples(tone.image, kHifiRate, size_t(seconds) * kHifiRate), kHifiRate, exact);
    return 0;
}

int writeSongWavs(const char* path, const std::string& dir, int seconds) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, 16);
    SongImage song;
    if (loadSong(*chip, song, path) != LoadError::Ok) {
        std::fprintf(stderr, "hifi_measure: cannot load %s\n", path);
        return 1;
    }
    const double length = seconds > 0 ? seconds : frameCount(song) / 50.0;
    const bool written =
        writeWav16(dir + "/classic.wav", classicSamples(song, 0, size_t(length * kSampleRate)),
                   kSampleRate) &&
        writeWav16(dir + "/hifi.wav", hifiSamples(song, 0, size_t(length * kHifiRate)), kHifiRate);
    releaseSong(song);
    std::printf("%s: %.1f s to %s/classic.wav and %s/hifi.wav\n", path, length, dir.c_str(), dir.c_str());
    return written ? 0 : 1;
}

// A 125 Hz square on voice A at each fixed level through the Atari ST
// model (low enough that the ST's filter leaves its plateaus alone): its
// RMS against level 15's, beside the oscilloscope's table.
int measureLevels() {
    static constexpr double kMeasured[16] = {0.000, 0.005, 0.008, 0.012, 0.018, 0.024, 0.036, 0.048,
                                             0.069, 0.095, 0.139, 0.191, 0.287, 0.407, 0.648, 1.000};
    auto rms = [](int level) {
        ToneSong tone(1000, level);
        const std::vector<double> samples =
            hifiFloatSamples(tone.image, kHifiRate / 2, 1 << 16, HifiMachine::AtariSt);
        double sum = 0;
        for (double sample : samples) sum += sample * sample;
        return std::sqrt(sum / static_cast<double>(samples.size()));
    };
    const double full = rms(15);
    std::printf("level  rendered  measured  difference\n");
    for (int level = 0; level < 16; ++level) {
        const double rendered = rms(level) / full;
        const double measured = kMeasured[level];
        if (measured > 0)
            std::printf("%5d  %8.4f  %8.3f  %+7.2f dB\n", level, rendered, measured,
                        20.0 * std::log10(rendered / measured));
        else
            std::printf("%5d  %8.4f  %8.3f\n", level, rendered, measured);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "alias") return measureAlias(argc > 2 ? std::atoi(argv[2]) : 42);
    if (command == "pitch")
        return measurePitch(argc > 2 ? std::atoi(argv[2]) : 42, argc > 3 ? std::atoi(argv[3]) : 60);
    if (command == "levels") return measureLevels();
    if (command == "wav" && argc > 3)
        return writeSongWavs(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 0);
    std::fprintf(
        stderr,
        "usage: hifi_measure alias [period] | pitch [period] [seconds] | wav SONG.ym DIR [seconds] | "
        "levels\n");
    return 2;
}
