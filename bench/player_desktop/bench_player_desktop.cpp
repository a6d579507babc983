// quibrel-player's goals, measured on the real program (offscreen, SDL's
// dummy driver, which takes a buffer every buffer's time as a sound card
// does, a private session bus): the time from its start to its window
// drawn (warm: after a first start), and while it plays a song with its
// voice views shown its share of one core (against quibrel-cli play of the
// same song on the same driver in the same run), its peak memory, the
// views' frames a second, the longest gap between two, and the sound
// device's underruns; and its peak memory with a list of 5,000 songs whose
// details it reads off the window's thread. The program reports its frames and underruns itself
// in a measuring run (QUIBREL_PLAYER_STATISTICS). Each figure is also given
// against its goal as a ratio (below 1 meets it; for frames, 1 or more).
// QUIBREL_BENCH_PLAY_SECONDS sets how long the play is measured (20 s by
// default; 600 for the ten-minute figure). Idle, the player's share of a
// core and its wake-ups a second (every thread's context switches) are
// measured paused, stopped and minimised while playing (the window's own
// thread then), driven as a desktop drives it (MPRIS on the bus, the window
// minimised), each against its goal; and quibrel-cli play's, paused in a
// terminal over the same seconds, beside them. QUIBREL_BENCH_IDLE_SECONDS sets each idle phase's
// length (4 s by default).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_main.h"
#include "bench/child_run.h"
#include "tests/player_desktop/player_bus.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSong = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const fs::path kDir = fs::temp_directory_path() / ("quibrel-bench-desktop-" + std::to_string(getpid()));

constexpr double kShownGoalMs = 200.0;
constexpr double kCpuGoalPercent = 3.0;
constexpr double kRssGoalMb = 80.0;
constexpr double kFramesGoal = 60.0;
constexpr double kWarmUpSeconds = 2.0;
constexpr double kListRssGoalMb = 120.0;
constexpr int kListSongs = 5000;             // after the window is shown, before the CPU is counted
constexpr double kIdleWakesGoal = 1.0;       // a second, paused, stopped or minimised
constexpr double kIdleCpuGoalPercent = 0.1;  // of a core: next to nothing
constexpr double kRestSeconds = 6.0;         // the sound device closes after 5 s of pause

double playSeconds() {
    const char* asked = std::getenv("QUIBREL_BENCH_PLAY_SECONDS");
    return asked != nullptr && std::atof(asked) > 0 ? std::atof(asked) : 20.0;
}

double idleSeconds() {
    const char* asked = std::getenv("QUIBREL_BENCH_IDLE_SECONDS");
    return asked != nullptr && std::atof(asked) > 0 ? std::atof(asked) : 4.0;
}

// A process started with its standard output on a pipe of ours (or
// /dev/null), its error output on /dev/null and its standard input on
// /dev/null or, if asked, on `in` (a pipe or a terminal).
struct Child {
    pid_t pid = -1;
    int out = -1;
    int in = -1;  // our end of its standard input, when we write to it
};

Child spawn(std::vector<std::string> words, std::vector<std::string> environment, bool readOutput,
            int in = -1) {
    SpawnLists lists(std::move(words), std::move(environment));
    int pipeEnds[2] = {-1, -1};
    if (readOutput && pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) {
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (readOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    posix_spawnp(&child.pid, lists.argv[0], &actions, nullptr, lists.argv.data(), lists.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        close(pipeEnds[1]);
        child.out = pipeEnds[0];
    }
    return child;
}

// The player in a measuring run that plays `seconds` after its window is
// shown; with orders, its standard input on a pipe we write to.
Child startPlayer(double seconds, bool orders = false) {
    int ends[2] = {-1, -1};
    if (orders && pipe2(ends, O_CLOEXEC) != 0) return {};
    Child child = spawn({QUIBREL_PLAYER, kSong},
                        {"QUIBREL_PLAYER_STATISTICS=" + std::to_string(seconds), "QT_QPA_PLATFORM=offscreen",
                         "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (kDir / "config").string()},
                        true, ends[0]);
    if (orders) {
        close(ends[0]);
        child.in = ends[1];
    }
    return child;
}

// The next line the child writes, or empty at its end or after `most`.
std::string readLine(const Child& child, std::chrono::seconds most) {
    const auto deadline = Clock::now() + most;
    std::string line;
    char byte = 0;
    while (Clock::now() < deadline) {
        pollfd ready{child.out, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        if (read(child.out, &byte, 1) != 1) break;
        if (byte == '\n') return line;
        line += byte;
    }
    return line;
}

// CPU seconds a process has used so far, all its threads, user and system,
// from the scheduler's own count (exact, where the ticks of /proc/PID/stat
// are too coarse for a few percent of a core).
double cpuSeconds(pid_t pid) {
    clockid_t clock = 0;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0.0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Context switches so far of each thread of a process (voluntary: it
// slept and was woken; involuntary: it was woken and preempted), by thread.
std::map<std::string, long long> switchesByThread(pid_t pid) {
    std::map<std::string, long long> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return threads;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        long long count = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                count += std::atoll(line.c_str() + line.find(':') + 1);
        }
        threads[entry->d_name] = count;
    }
    closedir(dir);
    return threads;
}

// What a process used over a stretch of time: its share of a core (every
// thread, those ended too) and its wake-ups a second (every thread alive
// at the end; one that ended meanwhile is not counted), and those of its
// first thread (a Qt program's window thread).
struct Usage {
    double cpuPercent = 0.0;
    double wakesPerSecond = 0.0;
    double firstThreadWakesPerSecond = 0.0;
};

Usage measure(pid_t pid, double seconds) {
    const std::map<std::string, long long> before = switchesByThread(pid);
    const double cpuBefore = cpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = cpuSeconds(pid) - cpuBefore;
    const std::map<std::string, long long> after = switchesByThread(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    Usage usage;
    long long wakes = 0;
    for (const auto& [thread, count] : after) {
        const auto earlier = before.find(thread);
        const long long woken = count - (earlier != before.end() ? earlier->second : 0);
        wakes += woken;
        if (thread == std::to_string(pid))
            usage.firstThreadWakesPerSecond = static_cast<double>(woken) / wall;
    }
    usage.cpuPercent = 100.0 * cpu / wall;
    usage.wakesPerSecond = static_cast<double>(wakes) / wall;
    return usage;
}

// quibrel-cli play in a terminal of its own (a pseudo-terminal of 80 by 24
// whose screen a thread of ours reads and drops, so that its drawing never
// blocks); keys go to `keys`. Ended by `q`, or SIGTERM if it does not.
struct TerminalChild {
    pid_t pid = -1;
    int keys = -1;
    std::thread screen;

    bool press(const char* key) const { return write(keys, key, std::strlen(key)) > 0; }
    void end() {
        if (pid > 0) {
            press("q");
            int status = 0;
            for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGTERM);
                waitpid(pid, &status, 0);
            }
            pid = -1;
        }
        if (screen.joinable()) screen.join();  // ends as the terminal's last user does
        if (keys >= 0) close(keys);
        keys = -1;
    }
};

void startInTerminal(TerminalChild& child, std::vector<std::string> words,
                     std::vector<std::string> environment) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &size);
    const std::string slave = ptsname(master);
    environment.insert(environment.begin(), "TERM=xterm");
    SpawnLists lists(std::move(words), std::move(environment));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, slave.c_str(), fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawnp(&child.pid, lists.argv[0], &actions, &attributes, lists.argv.data(), lists.envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    child.keys = master;
    child.screen = std::thread([master] {
        char bytes[4096];
        while (read(master, bytes, sizeof bytes) > 0) {
        }
    });
}

// A call to the player's MPRIS interface on the session bus, by dbus-send.
bool mpris(const std::string& method) {
    Child send = spawn({"dbus-send", "--session", "--type=method_call", "--print-reply",
                        "--dest=org.mpris.MediaPlayer2.quibrel_player", "/org/mpris/MediaPlayer2",
                        "org.mpris.MediaPlayer2.Player." + method},
                       {}, false);
    if (send.pid <= 0) return false;
    int status = 0;
    waitpid(send.pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for the child's end; returns its peak resident memory in MB.
double reapPeakMb(Child& child) {
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    if (child.out >= 0) close(child.out);
    if (child.in >= 0) close(child.in);
    child = {};
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// "key=value key=value" into numbers.
std::map<std::string, double> fields(const std::string& line) {
    std::map<std::string, double> values;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos)
            values[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
    }
    return values;
}

// A private session bus for the player, as a desktop gives it one; without
// dbus-daemon, no bus at all (never the bus this benchmark runs under).
std::string useBus(const PrivateBus& bus) {
    if (!bus.running())
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (kDir / "no-bus").string()).c_str(), 1);
    return bus.running() ? "private session bus" : "no session bus";
}

// The playlist repeats, so that a run longer than the song goes on playing.
void writeRepeatingSession() {
    fs::create_directories(kDir / "config" / "quibrel");
    std::ofstream(kDir / "config" / "quibrel" / "quibrel-player.conf") << "[General]\nrepeat=true\n";
}

// From the start of the process to its window drawn, after one start that
// warms the caches; the program quits once shown.
void BM_StartToShownWindow(benchmark::State& state) {
    PrivateBus bus;
    state.SetLabel(useBus(bus));
    writeRepeatingSession();
    Child warm = startPlayer(0);
    readLine(warm, std::chrono::seconds(30));
    reapPeakMb(warm);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        Child player = startPlayer(0);
        const bool shown = readLine(player, std::chrono::seconds(30)) == "shown";
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        reapPeakMb(player);
        if (!shown) state.SkipWithError("the window was not shown");
        state.SetIterationTime(ms.back() / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["shown_ms_median"] = ms[ms.size() / 2];
    state.counters["shown_ms_min"] = ms.front();
    state.counters["shown_ms_max"] = ms.back();
    state.counters["of_goal"] = ms[ms.size() / 2] / kShownGoalMs;
}
BENCHMARK(BM_StartToShownWindow)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The player and quibrel-cli play side by side on the same song, the CPU
// of each counted over the same seconds once both are under way.
void BM_PlayingWithViews(benchmark::State& state) {
    PrivateBus bus;
    const double seconds = playSeconds();
    state.SetLabel(std::to_string(static_cast<int>(seconds)) + " s of play, " + useBus(bus));
    writeRepeatingSession();
    for (auto _ : state) {
        Child player = startPlayer(kWarmUpSeconds + seconds + 1.0);
        Child cli = spawn({QUIBREL_CLI, "play", "--loop", kSong}, {"SDL_AUDIODRIVER=dummy"}, false);
        if (readLine(player, std::chrono::seconds(30)) != "shown")
            state.SkipWithError("the window was not shown");
        std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
        const double playerBefore = cpuSeconds(player.pid), cliBefore = cpuSeconds(cli.pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double playerCpu = cpuSeconds(player.pid) - playerBefore,
                     cliCpu = cpuSeconds(cli.pid) - cliBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        kill(cli.pid, SIGTERM);
        reapPeakMb(cli);
        const std::map<std::string, double> run = fields(readLine(player, std::chrono::seconds(30)));
        const double peakMb = reapPeakMb(player);
        if (run.count("frames") == 0) state.SkipWithError("the player gave no figures");
        state.SetIterationTime(wall);
        const double cpuPercent = 100.0 * playerCpu / wall;
        state.counters["cpu_percent"] = cpuPercent;
        state.counters["cpu_of_goal"] = cpuPercent / kCpuGoalPercent;
        state.counters["cli_cpu_percent"] = 100.0 * cliCpu / wall;
        state.counters["cpu_vs_cli"] = playerCpu / std::max(cliCpu, 1e-9);
        state.counters["peak_rss_mb"] = peakMb;
        state.counters["rss_of_goal"] = peakMb / kRssGoalMb;
        const double runSeconds = std::max(run.count("seconds") ? run.at("seconds") : 0.0, 1e-9);
        state.counters["frames_per_s"] = run.count("frames") ? run.at("frames") / runSeconds : 0.0;
        state.counters["ticks_per_s"] = run.count("ticks") ? run.at("ticks") / runSeconds : 0.0;
        state.counters["ticks_of_goal"] = state.counters["ticks_per_s"] / kFramesGoal;
        state.counters["longest_gap_ms"] = run.count("longest_gap_ms") ? run.at("longest_gap_ms") : 0.0;
        state.counters["underruns"] = run.count("underruns") ? run.at("underruns") : -1.0;
    }
}
BENCHMARK(BM_PlayingWithViews)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The player idle, each phase measured after it has settled: minimised
// while it plays (the sound goes on, so the window's thread is what must
// be quiet, and the whole program keeps to the playing share of a core),
// paused and stopped (the whole program), each against its goal.
// Paused, the sound device closes once the pause has lasted (5 s of its
// time), so the phase is measured from a little after.
void BM_Idle(benchmark::State& state) {
    PrivateBus bus;
    const double seconds = idleSeconds();
    state.SetLabel(std::to_string(static_cast<int>(seconds)) + " s a phase");
    if (!bus.running()) {
        state.SkipWithError("no dbus-daemon for a session bus (scripts/install-deps test)");
        return;
    }
    writeRepeatingSession();
    const auto settle = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    const auto order = [](const Child& player, const std::string& line) {
        const std::string text = line + "\n";
        return write(player.in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    const auto note = [&state](const std::string& phase, const Usage& usage, double wakes, double cpuGoal) {
        state.counters[phase + "_cpu_percent"] = usage.cpuPercent;
        state.counters[phase + "_cpu_of_goal"] = usage.cpuPercent / cpuGoal;
        state.counters[phase + "_wakes_per_s"] = usage.wakesPerSecond;
        state.counters[phase + "_wakes_of_goal"] = wakes / kIdleWakesGoal;
    };
    for (auto _ : state) {
        TerminalChild cli;
        startInTerminal(cli, {QUIBREL_CLI, "play", "--loop", kSong}, {"SDL_AUDIODRIVER=dummy"});
        Child player = startPlayer(3600.0, true);
        if (readLine(player, std::chrono::seconds(30)) != "shown") {
            state.SkipWithError("the window was not shown");
            break;
        }
        settle(kWarmUpSeconds);
        const Usage playing = measure(player.pid, seconds);
        state.counters["playing_cpu_percent"] = playing.cpuPercent;
        state.counters["playing_wakes_per_s"] = playing.wakesPerSecond;
        order(player, "minimise");
        settle(1.0);
        const Usage minimised = measure(player.pid, seconds);
        note("minimised", minimised, minimised.firstThreadWakesPerSecond, kCpuGoalPercent);
        state.counters["minimised_window_wakes_per_s"] = minimised.firstThreadWakesPerSecond;
        order(player, "show");
        if (!mpris("Pause")) state.SkipWithError("the player did not take Pause on the bus");
        cli.press(" ");
        settle(kRestSeconds);
        const double cliBefore = cpuSeconds(cli.pid);
        const std::map<std::string, long long> cliSwitches = switchesByThread(cli.pid);
        const Usage paused = measure(player.pid, seconds);
        note("paused", paused, paused.wakesPerSecond, kIdleCpuGoalPercent);
        // The terminal player, paused over the same seconds.
        long long cliWakes = 0;
        for (const auto& [thread, count] : switchesByThread(cli.pid))
            cliWakes += count - (cliSwitches.count(thread) ? cliSwitches.at(thread) : 0);
        state.counters["cli_paused_cpu_percent"] = 100.0 * (cpuSeconds(cli.pid) - cliBefore) / seconds;
        state.counters["cli_paused_wakes_per_s"] = static_cast<double>(cliWakes) / seconds;
        if (!mpris("Stop")) state.SkipWithError("the player did not take Stop on the bus");
        settle(2.0);
        const Usage stopped = measure(player.pid, seconds);
        note("stopped", stopped, stopped.wakesPerSecond, kIdleCpuGoalPercent);
        kill(player.pid, SIGTERM);
        reapPeakMb(player);
        cli.end();
        state.SetIterationTime(5 * seconds);
    }
}
BENCHMARK(BM_Idle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A saved list of 5,000 songs (links to the demo and fixture songs, each
// its own path) brought back at the start: the player's peak memory once
// every row's texts and length are read (on the view's own thread), and
// how long that took after the window was shown.
void BM_ListOf5000Songs(benchmark::State& state) {
    PrivateBus bus;
    state.SetLabel(useBus(bus));
    const fs::path songs = kDir / "many";
    fs::create_directories(songs);
    const std::vector<std::string> sources = {kSong, QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym",
                                              QUIBREL_SOURCE_DIR "/tests/data/formats/ym6-effects.ym",
                                              QUIBREL_SOURCE_DIR "/tests/data/formats/ym5-plain.ym"};
    std::string list;
    for (int i = 0; i < kListSongs; ++i) {
        const fs::path song = songs / ("song-" + std::to_string(i) + ".ym");
        std::error_code error;
        if (!fs::exists(song))
            fs::create_symlink(sources[static_cast<size_t>(i) % sources.size()], song, error);
        list += (i == 0 ? "" : ", ") + song.string();
    }
    fs::create_directories(kDir / "config" / "quibrel");
    std::ofstream(kDir / "config" / "quibrel" / "quibrel-player.conf")
        << "[General]\nplaylist=" << list << "\nentry=0\n";
    for (auto _ : state) {
        Child player = spawn({QUIBREL_PLAYER},
                             {"QUIBREL_PLAYER_STATISTICS=20", "QT_QPA_PLATFORM=offscreen",
                              "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (kDir / "config").string()},
                             true);
        if (readLine(player, std::chrono::seconds(60)) != "shown")
            state.SkipWithError("the window was not shown");
        const std::map<std::string, double> run = fields(readLine(player, std::chrono::seconds(60)));
        const double peakMb = reapPeakMb(player);
        if (run.count("songs") == 0 || run.at("songs") != kListSongs)
            state.SkipWithError("the list did not come back whole");
        if (run.count("details_ms") == 0 || run.at("details_ms") < 0)
            state.SkipWithError("the list's details were not all read in 20 s");
        state.counters["songs"] = run.count("songs") ? run.at("songs") : 0.0;
        state.counters["details_ms"] = run.count("details_ms") ? run.at("details_ms") : -1.0;
        state.counters["peak_rss_mb"] = peakMb;
        state.counters["rss_of_goal"] = peakMb / kListRssGoalMb;
    }
}
BENCHMARK(BM_ListOf5000Songs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksInScratch(argc, argv, kDir);
}
