// A program run to its end as the whole-process benchmarks measure it:
// standard output to /dev/null, its wall time and its own CPU time (user
// and system), and whether it ended with status 0.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// The argument and environment lists posix_spawn takes, pointing into the
// strings kept here: the words as given, the environment the settings given
// first (the first of a name wins) and then ours.
struct SpawnLists {
    std::vector<std::string> words;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;

    SpawnLists(std::vector<std::string> givenWords, std::vector<std::string> settings)
        : words(std::move(givenWords)), environment(std::move(settings)) {
        for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
    }
    SpawnLists(const SpawnLists&) = delete;
    SpawnLists& operator=(const SpawnLists&) = delete;
};

struct ChildRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// words[0] is looked up on the PATH.
inline ChildRun runChild(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) < 0) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
