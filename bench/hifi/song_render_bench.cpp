// Measures the hi-fi engine rendering whole songs at 44.1 kHz, 16-bit, as a
// multiple of real time (counter xRealTime; the goal is at least 500),
// beside the classic engine on the same song, and the chip model alone:
// from the classic song image, from the song record through the hi-fi song
// player, and a YM6 song with every timer effect made from the same frames
// through the player. Songs come from the shared fixtures when present,
// else a generated song stands in.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/playback/every_effect_song.h"
#include "emulator/chip_emulator.h"
#include "formats/read_song.h"
#include "hifi/hifi_engine.h"
#include "hifi_playback/hifi_song_player.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "emulator/frame_interpreter.h"

namespace {

// A song of busy frames: three tones with noise on one voice, envelope buzz
// on another, and a new note every frame.
struct GeneratedSong {
    std::vector<uint8_t> frames;
    SongImage image;

    explicit GeneratedSong(int count) {
        for (int i = 0; i < count; ++i) {
            const int periods[3] = {100 + (i * 7) % 400, 200 + (i * 13) % 600, 50 + (i * 3) % 150};
            const uint8_t frame[14] = {static_cast<uint8_t>(periods[0]),
                                       static_cast<uint8_t>(periods[0] >> 8),
                                       static_cast<uint8_t>(periods[1]),
                                       static_cast<uint8_t>(periods[1] >> 8),
                                       static_cast<uint8_t>(periods[2]),
                                       static_cast<uint8_t>(periods[2] >> 8),
                                       static_cast<uint8_t>(i % 32),
                                       0x30,
                                       15,
                                       0x10,
                                       12,
                                       static_cast<uint8_t>(20 + i % 40),
                                       0,
                                       static_cast<uint8_t>(i % 8 == 0 ? 10 : 0xFF)};
            frames.insert(frames.end(), frame, frame + 14);
        }
        image.frames = frames.data();
        image.byteSize = static_cast<int32_t>(frames.size());
        image.format = SongFormat::Ym3;
    }
};

// The loaded song and the classic emulator whose load reset it.
struct LoadedSong {
    std::unique_ptr<ChipEmulator> chip = std::make_unique<ChipEmulator>();
    SongImage image;
    std::unique_ptr<GeneratedSong> generated;

    explicit LoadedSong(const std::string& name) {
        initialise(*chip, 16);
        const std::string path = std::string(QUIBREL_SHARED_FIXTURES) + "/songs/" + name;
        if (loadSong(*chip, image, path.c_str()) != LoadError::Ok) {
            generated = std::make_unique<GeneratedSong>(3000);
            image = generated->image;
        }
    }
    ~LoadedSong() {
        if (!generated) releaseSong(image);
    }
};

// Renders `total` samples at 16 bits in blocks of 8192.
void renderWhole(HifiEngine& engine, uint64_t total, std::vector<int16_t>& out) {
    for (uint64_t done = 0; done < total;) {
        const auto count = static_cast<int32_t>(std::min<uint64_t>(out.size(), total - done));
        renderHifi(engine, out.data(), count);
        benchmark::DoNotOptimize(out.data());
        done += static_cast<uint64_t>(count);
    }
}

void renderHifiSong(benchmark::State& state, const char* name) {
    LoadedSong song(name);
    const int32_t frames = frameCount(song.image);
    HifiConfig config;
    const uint64_t total = hifiSamplesForFrames(config, static_cast<uint64_t>(frames));
    std::vector<int16_t> out(8192);
    double seconds = 0.0;
    for (auto _ : state) {
        std::unique_ptr<HifiEngine> engine;
        if (createHifiEngine(engine, hifiSongFromImage(song.image), config) != HifiResult::Ok) {
            state.SkipWithError("engine refused the configuration");
            return;
        }
        renderWhole(*engine, total, out);
        seconds += static_cast<double>(total) / config.outputRate;
    }
    state.counters["xRealTime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(song.generated ? "generated song" : name);
}

// The song as a record of the formats path: the shared file, or the
// generated song's frames as a YM3 record.
struct RecordedSong {
    SongRecord record;
    bool generated = false;

    explicit RecordedSong(const std::string& name) {
        const std::string path = std::string(QUIBREL_SHARED_FIXTURES) + "/songs/" + name;
        if (readSongFile(path.c_str(), record).error == SongReadError::Ok) return;
        generated = true;
        const GeneratedSong song(3000);
        record = SongRecord{};
        record.frameCount = 3000;
        for (size_t f = 0; f < 3000; ++f) {
            record.frames.insert(record.frames.end(), song.frames.begin() + f * 14,
                                 song.frames.begin() + f * 14 + 14);
            record.frames.insert(record.frames.end(), {0, 0});
        }
    }
};

void renderRecord(benchmark::State& state, const SongRecord& record, const std::string& label) {
    const uint32_t rate = 44100;
    const uint64_t total = hifiSongSampleCount(record, rate);
    std::vector<int16_t> out(8192);
    double seconds = 0.0;
    for (auto _ : state) {
        HifiSongPlayer player;
        if (startHifiSong(player, record, rate) != HifiResult::Ok) {
            state.SkipWithError("the hi-fi engine refused the song");
            return;
        }
        renderWhole(*player.engine, total, out);
        seconds += static_cast<double>(total) / rate;
    }
    state.counters["xRealTime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(label);
}

// The same song read by the formats path, through the hi-fi song player.
void renderHifiRecord(benchmark::State& state, const char* name) {
    const RecordedSong song(name);
    renderRecord(state, song.record, song.generated ? "generated song" : name);
}

// Its frames as a YM6 song at 1,773,400 Hz (the clock of the machine the
// shared songs come from) with every timer effect, through the player.
void renderHifiEffects(benchmark::State& state, const char* name) {
    const RecordedSong song(name);
    const std::vector<uint8_t> member = everyEffectMember(song.record, 1773400);
    SongRecord effects;
    if (readSongBytes(member.data(), member.size(), effects).error != SongReadError::Ok) {
        state.SkipWithError("the YM6 song did not read back");
        return;
    }
    renderRecord(state, effects,
                 std::string("YM6 with every effect from ") + (song.generated ? "generated song" : name));
}

// The chip and frame driver alone at the step rate, without resampling: the
// share of the whole render that is the chip model's.
void runHifiChip(benchmark::State& state, const char* name) {
    LoadedSong song(name);
    HifiConfig config;
    const uint64_t total = hifiFrameStartStep(config.frameRate, config.clock, frameCount(song.image));
    std::vector<float> out(4096);
    double seconds = 0.0;
    for (auto _ : state) {
        HifiChip chip;
        initHifiChip(chip, config.clock);
        HifiFrameDriver driver;
        initFrameDriver(driver, hifiSongFromImage(song.image), config.frameRate, config.clock);
        for (uint64_t done = 0; done < total;) {
            const auto count = static_cast<int32_t>(std::min<uint64_t>(out.size(), total - done));
            hifiDriveSteps(driver, chip, out.data(), count);
            benchmark::DoNotOptimize(out.data());
            done += static_cast<uint64_t>(count);
        }
        seconds += static_cast<double>(total) / (config.clock / 8.0);
    }
    state.counters["xRealTime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(song.generated ? "generated song" : name);
}

// The classic engine on the same song: 22050 Hz, 16-bit.
void renderClassicSong(benchmark::State& state, const char* name) {
    LoadedSong song(name);
    const int64_t total = static_cast<int64_t>(frameCount(song.image)) * kSamplesPerFrame;
    std::vector<uint8_t> out(kStreamBufferSamples * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        initialise(*song.chip, 16);
        song.chip->songPosition = 0;
        song.chip->frameSampleCount = 0;
        for (int64_t done = 0; done < total; done += kStreamBufferSamples) {
            render(*song.chip, song.image, out.data(), kStreamBufferSamples);
            benchmark::DoNotOptimize(out.data());
        }
        seconds += static_cast<double>(total) / kSampleRate;
    }
    state.counters["xRealTime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(song.generated ? "generated song" : name);
}

BENCHMARK_CAPTURE(renderHifiSong, bbt2, "bbt2.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiSong, uranus, "uranus.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiSong, papapa, "PA-PA-PA.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiSong, own_ym2, "own-ym2.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiSong, own_ym3, "own-ym3.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiRecord, bbt2, "bbt2.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiEffects, bbt2, "bbt2.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderHifiEffects, uranus, "uranus.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runHifiChip, bbt2, "bbt2.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runHifiChip, uranus, "uranus.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderClassicSong, bbt2, "bbt2.ym")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
