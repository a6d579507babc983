// Rate conversion of mono float samples from the chip's 22050 Hz to an
// export rate, through libsoxr at its high quality setting.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct RateConverter {
    void* handle = nullptr;  // the soxr_t
    double ratio = 1.0;      // output samples per input sample
};

// False (error says why) if libsoxr refuses.
bool startRateConverter(RateConverter& converter, int inputRate, int outputRate, std::string& error);
// Appends to out what count more input samples give.
bool convertRate(RateConverter& converter, const float* input, size_t count, std::vector<float>& out);
// Appends to out what the converter still holds, at the end of the input.
bool drainRateConverter(RateConverter& converter, std::vector<float>& out);
void stopRateConverter(RateConverter& converter);
