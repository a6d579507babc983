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

constexpr int kSlots = 64;
constexpr size_t kPathBytes = 4096;

struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};  // path written, the handler may read it
    char path[kPathBytes];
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

// Only calls that are safe in a signal handler: unlink, signal, raise.
extern "C" void removeTemporariesAndEnd(int signalNumber) {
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

}  // namespace

std::FILE* createTemporaryBeside(const std::string& target, std::string& temporary) {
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
