// The handlers store the signal number; nothing else runs in them.
#include "play_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) {
    caught = signal;
}

}  // namespace

void catchEndingSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

int endingSignal() {
    return caught;
}

int endAsSignalOr(int signal, int status) {
    if (signal == 0) return status;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
}
