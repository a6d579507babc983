// Drives a program in a real terminal: a detached tmux session of its own
// (its own server socket) runs a shell script; the test sends keys, reads
// the screen and asks tmux about the terminal's modes.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A shell word for s.
std::string shellQuoted(const std::string& s);
// Runs a shell command and returns its standard output.
std::string shellOutput(const std::string& command);
bool haveTmux();
// The live processes of the session that leader leads.
std::vector<int> processesOfSession(int leader);

class TmuxTerminal {
public:
    TmuxTerminal(int columns, int rows, const std::string& scriptPath);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // The screen as text; with attributes, with the escape sequences of
    // colours and styles as tmux sees them.
    std::string screen(bool withAttributes = false) const;
    // A tmux format about the pane (#{alternate_on}, #{cursor_flag}, ...).
    std::string format(const std::string& format) const;
    // Keys in tmux's names ("Space", "Right", "C-c", "q").
    void keys(const std::vector<std::string>& keys) const;
    // Polls the screen until test holds (true) or seconds pass (false).
    bool waitFor(const std::function<bool(const std::string&)>& test, double seconds) const;
    bool waitForText(const std::string& text, double seconds) const;
    void resize(int columns, int rows) const;
    void closePane() const;
    // The pane's shell, the leader of the session the terminal runs.
    int shellPid() const { return panePid_; }

private:
    std::string tmux(const std::string& arguments) const;
    std::string socket_;
    int panePid_ = 0;  // the pane's shell, the leader of its session
};
