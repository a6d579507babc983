// Reading M3U lists: what a list written by another program yields, and
// that a hostile one (a line of 50 MB, many long lines, more songs than a
// list may hold, a FIFO in place of a file) is cut or refused with little
// memory and without waiting. This program counts the bytes it holds on
// the heap (its own operator new), so that a read's peak is measured.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <new>
#include <sstream>
#include <streambuf>
#include <thread>

#include "player/m3u_list.h"

namespace {

std::atomic<int64_t> heldBytes{0};
std::atomic<int64_t> peakBytes{0};

void noteHeld(int64_t change) {
    const int64_t now = heldBytes.fetch_add(change) + change;
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    noteHeld(static_cast<int64_t>(malloc_usable_size(block)));
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    noteHeld(-static_cast<int64_t>(malloc_usable_size(block)));
    std::free(block);
}

void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}

namespace {

namespace fs = std::filesystem;

// A stream of `lines` lines of `lineBytes` bytes each (the last without a
// line end when `endLast` is false), made as it is read: the test itself
// holds none of it.
class MadeStream : public std::streambuf {
public:
    MadeStream(int64_t lines, int64_t lineBytes, bool endLast)
        : left_(lines * (lineBytes + 1) - (endLast ? 0 : 1)), lineBytes_(lineBytes) {}

protected:
    int_type underflow() override {
        if (left_ <= 0) return traits_type::eof();
        const auto size = static_cast<int64_t>(std::min<int64_t>(left_, sizeof buffer_));
        for (int64_t i = 0; i < size; ++i, ++at_)
            buffer_[i] = at_ % (lineBytes_ + 1) == lineBytes_ ? '\n' : 'a';
        left_ -= size;
        setg(buffer_, buffer_, buffer_ + size);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    char buffer_[8192];
    int64_t left_;
    int64_t lineBytes_;
    int64_t at_ = 0;
};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> paths;
    int64_t longLines;
    int64_t invalidLines;
};

// Lists as other programs write them.
TEST(M3uList, ReadsWhatOtherProgramsWrite) {
    const std::string tooLong(5000, 'x');
    const ReadCase cases[] = {
        {"byte order mark, comments, CRLF, relative and absolute paths",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:12,A - B\r\nsub/a.ym\r\n\r\n/abs/b.ym\r\n",
         {"/lists/sub/a.ym", "/abs/b.ym"},
         0,
         0},
        {"no line end at the end", "a.ym\nb.ym", {"/lists/a.ym", "/lists/b.ym"}, 0, 0},
        {"file URLs, escaped",
         "file:///music/a%20b.ym\nfile://localhost/c.ym\nfile://host/d.ym\n",
         {"/music/a b.ym", "/c.ym"},
         0,
         1},
        {"a line too long among good ones",
         "a.ym\n" + tooLong + "\nb.ym\n",
         {"/lists/a.ym", "/lists/b.ym"},
         1,
         0},
        {"a byte order mark only on the first line",
         "a.ym\n\xEF\xBB\xBF"
         "b.ym\n",
         {"/lists/a.ym",
          "/lists/\xEF\xBB\xBF"
          "b.ym"},
         0,
         0},
        {"a NUL byte in a line", std::string("a\0b.ym\nc.ym\n", 12), {"/lists/c.ym"}, 0, 1},
    };
    for (const ReadCase& read : cases) {
        SCOPED_TRACE(read.name);
        std::istringstream in(read.text);
        const M3uList list = readM3u(in, "/lists");
        EXPECT_EQ(list.paths, read.paths);
        EXPECT_EQ(list.longLines, read.longLines);
        EXPECT_EQ(list.invalidLines, read.invalidLines);
        EXPECT_FALSE(list.cut);
    }
}

// Also paths a file:// line can name and a plain line cannot hold: a line
// end inside (it once came back as two songs) or at the end, and a % that
// would read as an escape; and a path near the line's bound with a carriage
// return inside and many % escapes, as a plain line holds it (saved as a
// URL, it once grew past the bound and was lost; found by fuzzing).
TEST(M3uList, SavedTextReadsBackAsTheSameList) {
    std::string nearTheBound = "/a\rb/";
    while (nearTheBound.size() < 4000) nearTheBound += "%19";
    const std::vector<std::string> paths = {"/a/b.ym",      "/c d/e.lha", "/mus/a\nc/b.ym", "/x/end\r",
                                            "/p/100%25.ym", "/p/50%.ym",  "/p/%",           nearTheBound};
    std::istringstream plainLine(nearTheBound + "\n");
    ASSERT_EQ(readM3u(plainLine, "/lists").paths, std::vector<std::string>{nearTheBound});
    std::istringstream in(m3uText(paths));
    EXPECT_EQ(readM3u(in, "/elsewhere").paths, paths);
}

struct BombCase {
    const char* name;
    int64_t lines;
    int64_t lineBytes;
    bool endLast;
    int64_t longLines;
};

// A 50 MB single line and 20 lines of 1 MB yield nothing, each line
// counted as left out, with the heap never holding more than a small
// buffer and one bounded line (it once held the whole line, and more).
TEST(M3uList, HugeLinesAreLeftOutWithBoundedMemory) {
    const BombCase cases[] = {
        {"one line of 50 MB", 1, 50 << 20, false, 1},
        {"20 lines of 1 MB", 20, 1 << 20, true, 20},
    };
    for (const BombCase& bomb : cases) {
        SCOPED_TRACE(bomb.name);
        MadeStream made(bomb.lines, bomb.lineBytes, bomb.endLast);
        std::istream in(&made);
        const int64_t before = heldBytes.load();
        peakBytes = before;
        const M3uList list = readM3u(in, "/lists");
        EXPECT_LT(peakBytes.load() - before, 256 * 1024);
        EXPECT_TRUE(list.paths.empty());
        EXPECT_EQ(list.longLines, bomb.longLines);
        EXPECT_FALSE(list.cut);
    }
}

// More songs than a list may hold, or more bytes: the list is cut there
// and says so.
TEST(M3uList, ListsPastTheirBoundsAreCut) {
    M3uLimits limits;
    limits.maxEntries = 1000;
    MadeStream many(5000, 10, true);
    std::istream manyIn(&many);
    const M3uList entries = readM3u(manyIn, "/lists", limits);
    EXPECT_EQ(entries.paths.size(), 1000u);
    EXPECT_TRUE(entries.cut);

    limits = {};
    limits.maxListBytes = 1 << 20;
    MadeStream big(1 << 17, 99, true);
    std::istream bigIn(&big);
    const M3uList bytes = readM3u(bigIn, "/lists", limits);
    EXPECT_EQ(bytes.paths.size(), static_cast<size_t>((1 << 20) / 100));
    EXPECT_TRUE(bytes.cut);
}

// A FIFO named as a list is refused at once; it used to hold the reader
// until something wrote to it. Should the read wait all the same, the
// test writes to the FIFO itself, so that the reader ends and the test fails.
TEST(M3uList, FifoIsRefusedWithoutWaiting) {
    const fs::path folder = fs::temp_directory_path() / ("quibrel-m3u-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path fifo = folder / "list.m3u";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] {
        M3uList list;
        return readM3uFile(fifo.string(), list);
    });
    const bool ended = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!ended) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(reading.get(), M3uReadError::NotAFile);

    const fs::path file = folder / "sub" / "list.m3u";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#EXTM3U\nsong.ym\n";
    M3uList list;
    EXPECT_EQ(readM3uFile(file.string(), list), M3uReadError::Ok);
    EXPECT_EQ(list.paths, std::vector<std::string>{(folder / "sub" / "song.ym").string()});
    EXPECT_EQ(readM3uFile((folder / "missing.m3u").string(), list), M3uReadError::CannotOpen);
    fs::remove_all(folder);
}

}  // namespace
