// Temporaries beside their targets, and their removal when the program is
// interrupted: a fixed table of paths that the signal handler reads.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "io/output_file.h"
#include "temporary_registry.h"

namespace {

// One a worker, for as many workers as a batch may run, and to spare.
constexpr int kSlots = 512;
constexpr size_t kPathBytes = 4096;

struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};  // path written, the handler may read it
    char path[kPathBytes]{};
};
Slot slots[kSlots];
// Registering and forgetting run under this lock (never the signal handler,
// which only reads slots that are ready): a thread forgetting its temporary
// compares paths of slots that another thread may be filling.
std::mutex slotsLock;

int removeFile(const char* path) {
#ifdef _WIN32
    return _unlink(path);
#else
    return unlink(path);
#endif
}

// A signal that ends the program stops new temporaries: creating notes
// itself before it looks at ending, the handler sets ending before it waits
// for the creations under way, so a temporary is either never made or
// registered before the handler removes them all.
std::atomic<bool> ending{false};
std::atomic<int> creating{0};
thread_local bool creatingHere = false;

// Only calls that are safe in a signal handler: atomics, unlink, signal, raise.
extern "C" void removeTemporariesAndEnd(int signalNumber) {
    ending.store(true);
    // The creation this thread was in (if the signal came in it) cannot go on.
    const int own = creatingHere ? 1 : 0;
    while (creating.load() > own) {
    }
    for (Slot& slot : slots)
        if (slot.ready.load()) removeFile(slot.path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

int openExclusive(const std::string& path) {
#ifdef _WIN32
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

// Marks a creation under way for the handler; false once the program is ending.
bool beginCreation() {
    creatingHere = true;
    creating.fetch_add(1);
    if (!ending.load()) return true;
    creating.fetch_sub(1);
    creatingHere = false;
    return false;
}

void endCreation() {
    creating.fetch_sub(1);
    creatingHere = false;
}

std::FILE* createInsideCreation(const std::string& target, std::string& temporary) {
    const size_t slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device entropy;
    std::mt19937 random(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
        temporary = folder + "." + name + ".part-" + suffix;
        // Noted before it exists, so that no signal finds it made but unknown.
        registerTemporary(temporary);
        int descriptor = openExclusive(temporary);
        const int openError = errno;
        if (descriptor < 0) forgetTemporary(temporary);
        if (descriptor >= 0) {
#ifdef _WIN32
            std::FILE* file = _fdopen(descriptor, "wb");
#else
            std::FILE* file = fdopen(descriptor, "wb");
#endif
            if (file != nullptr) return file;
            removeFile(temporary.c_str());
            forgetTemporary(temporary);
            temporary.clear();
            return nullptr;
        }
        errno = openError;
        if (openError != EEXIST) break;
    }
    temporary.clear();
    return nullptr;
}

}  // namespace

std::FILE* createTemporaryBeside(const std::string& target, std::string& temporary) {
    if (!beginCreation()) {
        temporary.clear();
        errno = EINTR;
        return nullptr;
    }
    std::FILE* file = createInsideCreation(target, temporary);
    const int error = errno;
    endCreation();
    errno = error;
    return file;
}

void registerTemporary(const std::string& temporary) {
    if (temporary.size() >= kPathBytes) return;
    std::lock_guard<std::mutex> guard(slotsLock);
    for (Slot& slot : slots) {
        if (slot.used.exchange(true)) continue;
        std::memcpy(slot.path, temporary.c_str(), temporary.size() + 1);
        slot.ready.store(true);
        return;
    }
}

void forgetTemporary(const std::string& temporary) {
    std::lock_guard<std::mutex> guard(slotsLock);
    for (Slot& slot : slots) {
        if (!slot.ready.load() || temporary != slot.path) continue;
        slot.ready.store(false);
        slot.used.store(false);
        return;
    }
}

void removeTemporariesOnSignals() {
    std::signal(SIGINT, removeTemporariesAndEnd);
    std::signal(SIGTERM, removeTemporariesAndEnd);
}

void removeTemporariesOnEndingSignals() {
#ifdef _WIN32
    removeTemporariesOnSignals();
#else
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // A signal ignored by whoever started us (a background job, nohup) stays ignored.
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
#endif
}
