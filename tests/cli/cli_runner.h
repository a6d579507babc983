// Runs the built quibrel-cli in a child process and collects its exit
// status, standard output and standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CliRun {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
    int64_t peakKilobytes = 0;  // the most memory the run held (its peak resident set)
};

// fileSizeLimit > 0 sets RLIMIT_FSIZE in the child (SIGXFSZ stays default:
// the program itself must not be killed by it). A stdoutPath sends standard
// output there instead of collecting it.
CliRun runCli(const std::vector<std::string>& args, int64_t fileSizeLimit = 0,
              const std::string& stdoutPath = "");

// Starts quibrel-cli without waiting for it (standard output and error go
// to /dev/null); waitCli gives its status as runCli does.
int startCli(const std::vector<std::string>& args);
int waitCli(int child, int64_t* peakKilobytes = nullptr);

std::string readText(const std::string& path);
std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
