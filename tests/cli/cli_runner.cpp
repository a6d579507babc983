// Runs the built quibrel-cli in a child process and collects its exit
// status, standard output and standard error (through temporary files).
#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// mkstemp fills in the X's of pattern in place, so path receives the name that was really created.
// The descriptor and the file pass to the caller: runCli closes the one and unlinks the other.
int temporaryFile(std::string& path) {
    std::string pattern = "/tmp/quibrel-cli-run-XXXXXX";
    int fd = mkstemp(pattern.data());
    path = pattern;
    return fd;
}

[[noreturn]] void execCli(const std::vector<std::string>& args, int out, int err, int64_t fileSizeLimit) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (fileSizeLimit > 0) {
        // Soft and hard limit are set together, so the program cannot just raise the soft one
        // again.
        rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(QUIBREL_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(QUIBREL_CLI, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // child inherited from the test process.
    _exit(127);
}

}  // namespace

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::string text = readText(path);
    return {text.begin(), text.end()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int startCli(const std::vector<std::string>& args) {
    int quiet = open("/dev/null", O_WRONLY);
    pid_t child = fork();
    if (child == 0) execCli(args, quiet, quiet, 0);
    close(quiet);
    return child;
}

int waitCli(int child, int64_t* peakKilobytes) {
    int status = 0;
    rusage usage{};
    // A failed fork gives -1, which wait4 would take as "any child", so it is turned away first.
    if (child <= 0 || wait4(child, &status, 0, &usage) != child) return -1;
    if (peakKilobytes != nullptr) *peakKilobytes = usage.ru_maxrss;
    // An exit status passes through unchanged; death by SIGINT (2) gives 130.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

CliRun runCli(const std::vector<std::string>& args, int64_t fileSizeLimit, const std::string& stdoutPath) {
    std::string outPath, errPath;
    // There is no O_CREAT here, so stdoutPath must name something that exists, such as /dev/full.
    int out = stdoutPath.empty() ? temporaryFile(outPath) : open(stdoutPath.c_str(), O_WRONLY);
    int err = temporaryFile(errPath);
    CliRun run;
    pid_t child = fork();
    if (child == 0) execCli(args, out, err, fileSizeLimit);
    close(out);
    close(err);
    // The wait comes before the reads, so both files hold the whole output.
    run.status = waitCli(child, &run.peakKilobytes);
    if (stdoutPath.empty()) {
        run.out = readText(outPath);
        unlink(outPath.c_str());
    }
    run.err = readText(errPath);
    unlink(errPath.c_str());
    return run;
}
