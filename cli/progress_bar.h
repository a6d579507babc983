// A progress bar on standard error for long renders: it appears only when
// standard error is a terminal and the work has run for about a second.
#pragma once

#include <chrono>
#include <cstdint>

struct ProgressBar {
    int64_t total = 0;
    std::chrono::steady_clock::time_point start;
    bool enabled = false;
    bool shown = false;
    int lastPercent = -1;
    const char* label = "rendering";  // the word before the bar
};

ProgressBar startProgress(int64_t total);
void showProgress(ProgressBar& bar, int64_t done);
// Clears the bar's line if it was drawn.
void endProgress(ProgressBar& bar);
