// Reading a file in blocks, so that a pipe reads as well as a file. Opened
// non-blocking: a FIFO without a writer opens at once, and every wait for a
// pipe's bytes is a poll with what is left of the wait bound.
#include "file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t kBlock = 65536;

std::string reason(int error) {
    return std::string(" (") + std::strerror(error) + ")";
}

SongReadResult tooLarge(uint64_t limit) {
    return {SongReadError::TooLarge,
            "the file is larger than the limit of " + std::to_string(limit) + " bytes"};
}

SongReadResult noMemory() {
    return {SongReadError::OutOfMemory, "no memory for the file"};
}

}  // namespace

#ifndef _WIN32

namespace {

// Waits for bytes on fd within the wait left (spent as it waits); false
// when it runs out.
bool waitForBytes(int fd, std::chrono::milliseconds& left) {
    const auto start = std::chrono::steady_clock::now();
    pollfd ready{fd, POLLIN, 0};
    const int got = poll(&ready, 1, static_cast<int>(left.count()));
    left -= std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return got > 0 || (got < 0 && errno == EINTR && left.count() > 0);
}

SongReadResult readOpenFile(int fd, uint64_t limit, GrowingBytes& bytes) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return {SongReadError::CannotOpen, "the file cannot be read" + reason(errno)};
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<uint64_t>(info.st_size) > limit) return tooLarge(limit);
    // A regular file's size is known: one block of its size (and one byte
    // to see its end), not steps.
    if (regular && !bytes.resize(static_cast<size_t>(info.st_size) + 1)) return noMemory();
    std::chrono::milliseconds left(kSourceWaitMilliseconds);
    size_t have = 0;
    for (;;) {
        // Half as much again each time: few steps, and never far past the limit.
        if (have == bytes.size() && !bytes.resize(static_cast<size_t>(std::min<uint64_t>(
                                        std::max(have + kBlock, have + have / 2), limit + 1))))
            return noMemory();
        // A pipe or device is polled first: a FIFO whose writer has not come
        // yet reads as ended, but polls as not ready.
        if (!regular && !waitForBytes(fd, left))
            return {SongReadError::CannotOpen, "the file gives no data (a pipe or device without a writer)"};
        const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return {SongReadError::CannotOpen, "the file cannot be read" + reason(errno)};
        }
        have += static_cast<size_t>(got);
        if (have > limit) return tooLarge(limit);
    }
    bytes.resize(have);
    return {};
}

}  // namespace

bool readFileHead(const char* path, uint8_t* head, size_t count, size_t& got, uint64_t& size) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t read = regular ? ::read(fd, head, count) : -1;
    close(fd);
    if (read < 0) return false;
    got = static_cast<size_t>(read);
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

SongReadResult readFileBytes(const char* path, uint64_t limit, GrowingBytes& bytes) {
    errno = 0;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {SongReadError::CannotOpen, "the file cannot be opened" + reason(errno)};
    SongReadResult result = readOpenFile(fd, limit, bytes);
    close(fd);
    return result;
}

#else

bool readFileHead(const char* path, uint8_t* head, size_t count, size_t& got, uint64_t& size) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    got = std::fread(head, 1, count, file);
    const bool sized = _fseeki64(file, 0, SEEK_END) == 0;
    const long long end = sized ? _ftelli64(file) : -1;
    std::fclose(file);
    if (end < 0) return false;
    size = static_cast<uint64_t>(end);
    return true;
}

SongReadResult readFileBytes(const char* path, uint64_t limit, GrowingBytes& bytes) {
    errno = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return {SongReadError::CannotOpen, "the file cannot be opened" + reason(errno)};
    SongReadResult result;
    size_t have = 0;
    while (result.error == SongReadError::Ok) {
        if (!bytes.resize(std::max(have + kBlock, have + have / 2))) {
            result = noMemory();
            break;
        }
        const size_t room = bytes.size() - have;
        const size_t got = std::fread(bytes.data() + have, 1, room, file);
        have += got;
        if (have > limit) result = tooLarge(limit);
        if (got < room) break;
    }
    if (result.error == SongReadError::Ok && std::ferror(file))
        result = {SongReadError::CannotOpen, "the file cannot be read" + reason(errno)};
    std::fclose(file);
    if (result.error == SongReadError::Ok) bytes.resize(have);
    return result;
}

#endif
