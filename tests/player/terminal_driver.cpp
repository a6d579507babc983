// tmux as the test's terminal: every call is one tmux command on the
// session's own socket.
#include "tests/player/terminal_driver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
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

TmuxTerminal::TmuxTerminal(int columns, int rows, const std::string& scriptPath) {
    static int sessions = 0;
    socket_ = "quibrel-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shellQuoted("sh " + shellQuoted(scriptPath)));
}

TmuxTerminal::~TmuxTerminal() {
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
