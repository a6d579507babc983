// tmux as the test's terminal: every call is one tmux command on the
// session's own socket.
#include "tests/player/terminal_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string shellOutput(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool haveTmux() {
    return shellOutput("command -v tmux").find("tmux") != std::string::npos;
}

namespace {

// The session a live process leads or belongs to (the sixth field of its
// stat line, after the name in parentheses), or -1. Read with read(): a
// process that ends between the open and the read fails the read, which a
// stream buffer would throw out of the test.
pid_t sessionOf(pid_t pid) {
    const int file = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return -1;
    char bytes[1024];
    const ssize_t got = read(file, bytes, sizeof bytes - 1);
    close(file);
    if (got <= 0) return -1;
    const std::string stat(bytes, static_cast<size_t>(got));
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    int parent = 0, group = 0, session = -1;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d %d", &state, &parent, &group, &session) != 4)
        return -1;
    return state == 'Z' ? -1 : session;  // a zombie has ended, waiting only to be reaped
}

}  // namespace

std::vector<int> processesOfSession(int leader) {
    std::vector<int> found;
    if (leader <= 0) return found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (sessionOf(pid) == leader) found.push_back(pid);
    }
    return found;
}

TmuxTerminal::TmuxTerminal(int columns, int rows, const std::string& scriptPath) {
    static int sessions = 0;
    socket_ = "quibrel-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shellQuoted("sh " + shellQuoted(scriptPath)));
    panePid_ = std::atoi(format("#{pane_pid}").c_str());
}

// Ends everything the terminal ran, whatever the test's outcome: the pane's
// session, then the tmux server.
// Every process of the pane's session goes: its shell survives the hang-up
// of a closed terminal (as an interactive one would) and would live on.
TmuxTerminal::~TmuxTerminal() {
    for (int pid : processesOfSession(panePid_)) kill(pid, SIGKILL);
    tmux("kill-server");
}

std::string TmuxTerminal::tmux(const std::string& arguments) const {
    return shellOutput("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
}

std::string TmuxTerminal::screen(bool withAttributes) const {
    return tmux(withAttributes ? "capture-pane -p -e" : "capture-pane -p");
}

std::string TmuxTerminal::format(const std::string& format) const {
    std::string out = tmux("display-message -p " + shellQuoted(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void TmuxTerminal::keys(const std::vector<std::string>& keys) const {
    std::string arguments = "send-keys";
    for (const std::string& key : keys) arguments += " " + shellQuoted(key);
    tmux(arguments);
}

bool TmuxTerminal::waitFor(const std::function<bool(const std::string&)>& test, double seconds) const {
    // The bound only ends a failing test; a loaded machine (or the sanitizer
    // build) may take far longer than the caller's figure to draw a screen.
    seconds = std::max(seconds, 30.0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (test(screen())) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxTerminal::waitForText(const std::string& text, double seconds) const {
    return waitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
                   seconds);
}

void TmuxTerminal::resize(int columns, int rows) const {
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxTerminal::closePane() const {
    tmux("kill-pane");
}
