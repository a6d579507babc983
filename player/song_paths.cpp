// Finding songs: folders are listed with std::filesystem, their entries
// sorted by name and recognised by their first bytes, so that pictures and
// texts beside the songs are passed over.
#include "player/song_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sound/playable_song.h"

namespace fs = std::filesystem;

namespace {

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Sorted names of a folder's visible entries; an unreadable folder has none.
std::vector<fs::directory_entry> sortedEntries(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(".")) continue;
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return entries;
}

void addFolder(const std::string& folder, const SongPathOptions& options, std::vector<std::string>& out) {
    for (const fs::directory_entry& entry : sortedEntries(folder)) {
        if (options.stop != nullptr && options.stop->load()) return;
        std::error_code error;
        const std::string path = entry.path().string();
        if (entry.is_directory(error)) {
            // Links to folders are not followed: a link to a parent would never end.
            if (options.recursive && !entry.is_symlink(error)) addFolder(path, options, out);
        } else if (looksLikeSong(path) || isPlayableSndhFile(path)) {
            const std::vector<std::string> entries = playlistEntriesOf(path);
            out.insert(out.end(), entries.begin(), entries.end());
        }
    }
}

}  // namespace

// Opened without waiting, and only a regular file read: a FIFO or device
// in a folder would block the scan, or lose the bytes read from it.
bool looksLikeSong(const std::string& path) {
    char head[7] = {};
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool read7 =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && read(fd, head, sizeof head) == sizeof head;
    close(fd);
    if (!read7) return false;
    const bool lha = head[2] == '-' && head[3] == 'l' && (head[4] == 'h' || head[4] == 'z') && head[6] == '-';
    const bool ym = std::memcmp(head, "YM", 2) == 0 || std::memcmp(head, "MIX1", 4) == 0;
    return lha || ym;
}

std::vector<std::string> songsInFolder(const std::string& folder, const SongPathOptions& options) {
    std::vector<std::string> out;
    addFolder(folder, options, out);
    return out;
}

std::vector<std::string> collectSongPaths(const std::vector<std::string>& arguments,
                                          const SongPathOptions& options, std::istream* list) {
    std::vector<std::string> out;
    for (const std::string& argument : arguments) {
        if (argument == "-" && list != nullptr) {
            const std::vector<std::string> listed = collectSongPaths(readPathList(*list), options);
            out.insert(out.end(), listed.begin(), listed.end());
        } else if (isFolder(argument)) {
            addFolder(argument, options, out);
        } else {
            const std::vector<std::string> entries = playlistEntriesOf(argument);
            out.insert(out.end(), entries.begin(), entries.end());
        }
    }
    return out;
}

std::vector<std::string> readPathList(std::istream& in) {
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paths.push_back(line);
    }
    return paths;
}
