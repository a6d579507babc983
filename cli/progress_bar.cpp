// A progress bar on standard error for long renders: it appears only when
// standard error is a terminal and the work has run for about a second.
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kBarWidth = 40;
constexpr auto kQuietTime = std::chrono::seconds(1);

}  // namespace

ProgressBar startProgress(int64_t total) {
    ProgressBar bar;
    bar.total = total;
    bar.start = std::chrono::steady_clock::now();
    bar.enabled = total > 0 && isatty(STDERR_FILENO) == 1;
    return bar;
}

void showProgress(ProgressBar& bar, int64_t done) {
    if (!bar.enabled) return;
    if (!bar.shown && std::chrono::steady_clock::now() - bar.start < kQuietTime) return;
    int percent = static_cast<int>(100 * std::min(done, bar.total) / bar.total);
    if (percent == bar.lastPercent) return;
    bar.shown = true;
    bar.lastPercent = percent;
    int filled = percent * kBarWidth / 100;
    std::string line = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", bar.label, line.c_str(), percent);
    std::fflush(stderr);
}

void endProgress(ProgressBar& bar) {
    if (!bar.shown) return;
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 20, "");
    std::fflush(stderr);
    bar.shown = false;
}
