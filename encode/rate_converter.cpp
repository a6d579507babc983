// libsoxr, high quality (SOXR_HQ), float in and out, mono, streamed.
#include "rate_converter.h"

#include <soxr.h>

namespace {

soxr_t handleOf(const RateConverter& converter) {
    return static_cast<soxr_t>(converter.handle);
}

// One call into libsoxr with room for what the input can give.
bool process(RateConverter& converter, const float* input, size_t count, size_t& consumed,
             std::vector<float>& out) {
    // The 256 spare samples leave room for rounding and for output held back earlier: 1000 samples
    // at ratio 2 get 2256. When draining, count is 0 and they are all the room there is.
    const size_t room = static_cast<size_t>(static_cast<double>(count) * converter.ratio) + 256;
    const size_t start = out.size();
    out.resize(start + room);
    size_t produced = 0;
    soxr_error_t error =
        soxr_process(handleOf(converter), input, count, &consumed, out.data() + start, room, &produced);
    // Trims the unused room; samples already in out before the call stay in place.
    out.resize(start + produced);
    return error == nullptr;
}

}  // namespace

// On failure the handle stays null, so stopRateConverter has nothing to delete.
bool startRateConverter(RateConverter& converter, int inputRate, int outputRate, std::string& error) {
    soxr_error_t failure = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t handle = soxr_create(inputRate, outputRate, 1, &failure, &io, &quality, nullptr);
    if (failure != nullptr) {
        error = failure;
        return false;
    }
    converter.handle = handle;
    converter.ratio = static_cast<double>(outputRate) / inputRate;
    return true;
}

bool convertRate(RateConverter& converter, const float* input, size_t count, std::vector<float>& out) {
    // One call may take only part of the input, so the rest is offered again until all of it is
    // consumed.
    while (count > 0) {
        size_t consumed = 0;
        if (!process(converter, input, count, consumed, out)) return false;
        input += consumed;
        count -= consumed;
    }
    return true;
}

bool drainRateConverter(RateConverter& converter, std::vector<float>& out) {
    // A null input tells libsoxr that the input has ended. Each round fetches at most 256 samples,
    // and the first that adds none shows that the converter is empty.
    for (;;) {
        const size_t before = out.size();
        size_t consumed = 0;
        if (!process(converter, nullptr, 0, consumed, out)) return false;
        if (out.size() == before) return true;
    }
}

void stopRateConverter(RateConverter& converter) {
    if (converter.handle != nullptr) soxr_delete(handleOf(converter));
    // Clearing the handle lets this be called again without a second delete.
    converter.handle = nullptr;
}
