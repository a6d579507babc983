// Reading M3U lists a piece at a time: a line is kept only while it stays
// under its bound, so the memory a list takes is the paths it yields plus
// one bounded line, never the stream's longest line.
#include "player/m3u_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A file:// URL's path with its %XX escapes decoded; empty if it has none
// or names another host.
std::string fileUrlPath(const std::string& url) {
    std::string rest = url.substr(7);
    if (rest.starts_with("localhost/")) rest.erase(0, 9);
    if (!rest.starts_with("/")) return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        const int high = rest[i] == '%' && i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

class LineTaker {
public:
    LineTaker(const std::string& folder, const M3uLimits& limits, M3uList& list)
        : folder_(folder), limits_(limits), list_(list) {}

    // Takes bytes of the stream; false once the list is full.
    bool take(const char* bytes, size_t size) {
        while (size > 0) {
            const auto* end = static_cast<const char*>(std::memchr(bytes, '\n', size));
            const size_t piece = end != nullptr ? static_cast<size_t>(end - bytes) : size;
            keep(bytes, piece);
            if (end == nullptr) return true;
            if (!endLine()) return false;
            bytes += piece + 1;
            size -= piece + 1;
        }
        return true;
    }

    bool endLine() {
        const bool first = first_;
        first_ = false;
        std::string line;
        line.swap(line_);
        if (tooLong_) {
            tooLong_ = false;
            ++list_.longLines;
            return true;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > limits_.maxLineBytes) {
            ++list_.longLines;
            return true;
        }
        if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        if (line.empty() || line[0] == '#') return true;
        return addPath(line);
    }

private:
    // A line is kept up to one byte past its bound (room for a carriage
    // return); past that only the fact that it is too long is.
    void keep(const char* bytes, size_t size) {
        if (tooLong_) return;
        if (line_.size() + size > limits_.maxLineBytes + 1) {
            tooLong_ = true;
            line_.clear();
            line_.shrink_to_fit();
            return;
        }
        line_.append(bytes, size);
    }

    bool addPath(const std::string& line) {
        std::string path = line.starts_with("file://") ? fileUrlPath(line) : line;
        if (path.empty() || path.find('\0') != std::string::npos) {
            ++list_.invalidLines;
            return true;
        }
        if (list_.paths.size() >= limits_.maxEntries) {
            list_.cut = true;
            return false;
        }
        if (path[0] != '/' && !folder_.empty()) path = folder_ + (folder_.back() == '/' ? "" : "/") + path;
        list_.paths.push_back(std::move(path));
        return true;
    }

    const std::string& folder_;
    const M3uLimits& limits_;
    M3uList& list_;
    std::string line_;
    bool tooLong_ = false;
    bool first_ = true;
};

}  // namespace

namespace {

// The list from whatever next() yields (bytes read into a buffer, 0 at the end).
template <typename Next>
M3uList readChunks(Next next, const std::string& folder, const M3uLimits& limits) {
    M3uList list;
    LineTaker taker(folder, limits, list);
    std::vector<char> chunk(kChunkBytes);
    uint64_t read = 0;
    for (size_t got = next(chunk.data(), chunk.size()); got > 0; got = next(chunk.data(), chunk.size())) {
        if (read + got > limits.maxListBytes) {
            taker.take(chunk.data(), static_cast<size_t>(limits.maxListBytes - read));
            list.cut = true;
            return list;
        }
        read += got;
        if (!taker.take(chunk.data(), got)) return list;
    }
    taker.endLine();
    return list;
}

}  // namespace

M3uList readM3u(std::istream& in, const std::string& folder, const M3uLimits& limits) {
    return readChunks(
        [&in](char* buffer, size_t size) {
            in.read(buffer, static_cast<std::streamsize>(size));
            return static_cast<size_t>(in.gcount());
        },
        folder, limits);
}

M3uReadError readM3uFile(const std::string& file, M3uList& list, const M3uLimits& limits) {
    list = {};
    // Opened without waiting, then refused unless it is a regular file: a
    // FIFO would otherwise hold the reader until someone writes to it.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return M3uReadError::CannotOpen;
    struct stat about {};
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        close(fd);
        return M3uReadError::NotAFile;
    }
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
    bool failed = false;
    list = readChunks(
        [fd, &failed](char* buffer, size_t size) -> size_t {
            ssize_t got = -1;
            do {
                got = ::read(fd, buffer, size);
            } while (got < 0 && errno == EINTR);
            failed = failed || got < 0;
            return got > 0 ? static_cast<size_t>(got) : 0;
        },
        folder, limits);
    close(fd);
    return failed ? M3uReadError::CannotOpen : M3uReadError::Ok;
}

namespace {

// A path as a line of the list: as it is, or, where the line read back
// would differ (a line feed inside splits it, a carriage return at its end
// is read as the line end's), as a file:// URL with those two (and any %
// that would read as an escape) escaped. A carriage return inside is kept
// as it is: escaping it made a long path's line grow past the line's bound,
// and the list read back lost it. Never longer than the line the path was
// read from.
std::string m3uLine(const std::string& path) {
    const bool endsInReturn = !path.empty() && path.back() == '\r';
    if (path.find('\n') == std::string::npos && !endsInReturn) return path;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line = "file://";
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool readAsEscape =
            c == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 && hexValue(path[i + 2]) >= 0;
        if (c == '\n' || (c == '\r' && i + 1 == path.size()) || readAsEscape) {
            line += '%';
            line += kHex[static_cast<unsigned char>(c) >> 4];
            line += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

std::string m3uText(const std::vector<std::string>& paths) {
    std::string text = "#EXTM3U\n";
    for (const std::string& path : paths) text += m3uLine(path) + "\n";
    return text;
}
