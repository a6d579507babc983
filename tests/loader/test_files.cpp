// Test helpers for files (see the header).
#include "tests/loader/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files written by this test process, removed when it exits.
std::set<std::string>& writtenFiles() {
    static std::set<std::string>* files = [] {
        std::atexit([] {
            for (const std::string& path : writtenFiles()) std::remove(path.c_str());
        });
        return new std::set<std::string>;
    }();
    return *files;
}

}  // namespace

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string writeTempFile(const std::vector<uint8_t>& bytes, const std::string& name) {
    // The process id keeps test processes that run side by side apart.
    std::string path = testing::TempDir() + "quibrel-loader-" + std::to_string(::getpid()) + "-" + name;
    writtenFiles().insert(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
