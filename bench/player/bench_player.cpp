// quibrel-cli play's goals, measured: the CPU of one core while playing (a
// whole process on SDL's dummy driver, which keeps real time, off a
// terminal and with the terminal front drawing in a terminal), the time
// from start to the first sound (a whole process on SDL's disk driver: the
// moment the first song sample reaches the file), and the latency of a key
// from the depth the output holds beyond the player's reach plus the time
// the engine takes to re-render from the cut. Each is reported against its
// goal as a ratio (below 1 meets it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_main.h"
#include "bench/child_run.h"
#include "sound/sound_source.h"
#include "player/player_core.h"
#include "player/sound_output.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kSong = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const fs::path kDir = fs::temp_directory_path() / ("quibrel-bench-player-" + std::to_string(getpid()));

constexpr double kCpuGoalPercent = 1.0;
constexpr double kFirstSoundGoalMs = 100.0;
constexpr double kKeyGoalMs = 150.0;
constexpr int kSdlBufferSamples = 512;  // what quibrel-cli play asks SDL for

pid_t spawn(std::vector<std::string> words, std::vector<std::string> environment) {
    SpawnLists lists(std::move(words), std::move(environment));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    posix_spawnp(&pid, lists.argv[0], &actions, nullptr, lists.argv.data(), lists.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts quibrel-cli play on a song off a terminal, with the given SDL
// driver and its output file. The disk driver keeps no pace (no delay):
// its file then shows when a sample reached the device, not when SDL's
// buffered writes filled up.
pid_t startPlay(const std::string& driver, const fs::path& capture, bool hifi = false) {
    std::vector<std::string> words = {QUIBREL_CLI, "play", kSong};
    if (hifi) words.insert(words.begin() + 2, {"--engine", "hifi"});
    return spawn(words, {"SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=" + capture.string(),
                         "SDL_DISKAUDIODELAY=0"});
}

// The same in a terminal of its own (script(1) gives it one), so that the
// terminal front draws: returns script's process; the player is its child.
pid_t startPlayInTerminal() {
    const std::string command = std::string("exec ") + QUIBREL_CLI + " play '" + kSong + "'";
    return spawn({"script", "-q", "-c", command, "/dev/null"}, {"SDL_AUDIODRIVER=dummy", "TERM=xterm"});
}

pid_t childOf(pid_t parent) {
    pid_t child = 0;
    std::ifstream(fs::path("/proc") / std::to_string(parent) / "task" / std::to_string(parent) /
                  "children") >>
        child;
    return child;
}

// CPU seconds a process has used so far (user and system).
double cpuSeconds(pid_t pid) {
    std::ifstream stat(fs::path("/proc") / std::to_string(pid) / "stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The player's share of one core over ten seconds of play, after its start:
// the line front, the terminal front, the line front on the hi-fi engine.
void BM_PlayCpuOfOneCore(benchmark::State& state) {
    fs::create_directories(kDir);
    const bool terminal = state.range(0) == 1;
    const bool hifi = state.range(0) == 2;
    state.SetLabel(terminal ? "terminal front" : hifi ? "line front, --engine hifi" : "line front");
    constexpr double kSeconds = 10.0;
    for (auto _ : state) {
        const pid_t started =
            terminal ? startPlayInTerminal() : startPlay("dummy", kDir / "unused.raw", hifi);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const pid_t player = terminal ? childOf(started) : started;
        const double before = cpuSeconds(player);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const double cpu = cpuSeconds(player) - before;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        stop(player);
        if (terminal) stop(started);
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["of_goal"] = 100.0 * cpu / wall / kCpuGoalPercent;
    }
}
BENCHMARK(BM_PlayCpuOfOneCore)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The first sample of the song in SDL's output file: the lead before it is
// SDL's own silence (zero bytes) while the device starts.
bool songHasStarted(const fs::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    char byte = 0;
    while (in.get(byte))
        if (byte != 0) return true;
    return false;
}

void BM_StartToFirstSound(benchmark::State& state) {
    fs::create_directories(kDir);
    double totalMs = 0;
    for (auto _ : state) {
        const fs::path capture = kDir / "first.raw";
        fs::remove(capture);
        const auto start = Clock::now();
        const pid_t pid = startPlay("disk", capture);
        while (!songHasStarted(capture) && Clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stop(pid);
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    state.counters["first_sound_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["of_goal"] = totalMs / static_cast<double>(state.iterations()) / kFirstSoundGoalMs;
}
BENCHMARK(BM_StartToFirstSound)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A key is heard from the cut: the samples SDL has taken (one buffer)
// plus the splice margin, plus the engine's time to re-render from there
// (timed here: a setting change serviced after a second of play). On the
// hi-fi engine at 44.1 kHz the queue and margin are play's, twice the
// classic engine's samples.
void BM_KeyToSound(benchmark::State& state) {
    PlayerOptions options;
    if (state.range(0) == 1) {
        state.SetLabel("--engine hifi");
        SoundSettings sound;
        sound.engine = SoundEngine::Hifi;
        options.source = soundSourceFactory(sound);
        options.queueSamples *= 2;
        options.spliceMarginSamples *= 2;
    }
    PlayerCore core(Playlist({kSong}, {}), options);
    CaptureOutput output;
    std::string error;
    output.start(core.sampleRate(), core, error);
    for (int i = 0; i < 43 * core.sampleRate() / 22050; ++i) {
        core.service();
        output.pullNow(kSdlBufferSamples);
    }
    int voice = 0;
    double serviceMs = 0;
    for (auto _ : state) {
        core.changeSetting(PlayerSetting::VoiceA, voice ^= 1);
        const auto start = Clock::now();
        core.service();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        serviceMs = std::max(serviceMs, ms);
        output.pullNow(kSdlBufferSamples);
        output.captured.clear();
    }
    const double depthMs = 1000.0 * (kSdlBufferSamples + options.spliceMarginSamples) / core.sampleRate();
    state.counters["held_beyond_reach_ms"] = depthMs;
    state.counters["engine_worst_ms"] = serviceMs;
    state.counters["key_to_sound_ms"] = depthMs + serviceMs;
    state.counters["of_goal"] = (depthMs + serviceMs) / kKeyGoalMs;
    state.counters["queue_ahead_ms"] = 1000.0 * options.queueSamples / core.sampleRate();
}
BENCHMARK(BM_KeyToSound)->Arg(0)->Arg(1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksInScratch(argc, argv, kDir);
}
