// Helpers shared by the emulator tests: a fresh emulator on the heap (its
// random sequence starts at 1, as at program start) and small song images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "emulator/chip_emulator.h"
#include "emulator/digidrums.h"
#include "emulator/frame_interpreter.h"
#include "emulator/sample_renderer.h"
#include "tests/emulator/reference_renderer.h"

inline std::unique_ptr<ChipEmulator> freshChip(int width = 8) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, width);
    return chip;
}

// Renders one chunk of n samples straight through the sample renderer, in
// its playback form unless the test asks for another.
inline std::vector<uint8_t> renderSamples(ChipEmulator& chip, int n,
                                          void (*form)(ChipEmulator&) = renderChunk) {
    std::vector<uint8_t> out(static_cast<size_t>(n) * (chip.outputWidth / 8));
    chip.chunkLength = n;
    chip.outputCursor = out.data();
    form(chip);
    return out;
}

// A song whose frames live in a vector the test keeps.
struct SongFixture {
    std::vector<uint8_t> bytes;
    SongImage image;

    SongFixture(std::vector<RegisterFrame> frames, SongFormat format) {
        for (const RegisterFrame& frame : frames) {
            bytes.insert(bytes.end(), frame.r, frame.r + kFrameSize);
        }
        image.frames = bytes.empty() ? nullptr : bytes.data();
        image.byteSize = static_cast<int32_t>(bytes.size());
        image.format = format;
    }
    SongFixture(const SongFixture&) = delete;
    SongFixture& operator=(const SongFixture&) = delete;
};

// A frame with R13 = 0xFF (envelope left alone) unless the test says otherwise.
inline RegisterFrame quietFrame() {
    RegisterFrame frame{};
    frame.r[7] = 0x3F;
    frame.r[13] = 0xFF;
    return frame;
}
