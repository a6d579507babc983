// Walks a song's frames at an exact fractional frame rate: each period's
// first step comes from the period's index alone, so no error builds up
// however long the song plays.
#include "hifi/frame_driver.h"

#include <algorithm>

namespace {

// Room for a frame's worth of effect events without growing while rendering.
constexpr size_t kReservedEvents = 1024;

bool frameIndexValid(const HifiSong& song, int32_t frame) {
    return frame >= 0 && frame < song.frameCount && song.frames != nullptr;
}

// A new period: its length, the song frame it applies, the hook's events.
void startPeriod(HifiFrameDriver& driver, HifiChip& chip) {
    const uint64_t start = hifiFrameStartStep(driver.rate, driver.clock, driver.framesRun);
    const uint64_t end = hifiFrameStartStep(driver.rate, driver.clock, driver.framesRun + 1);
    driver.stepInFrame = 0;
    resetFrameEvents(driver.events, start, static_cast<uint32_t>(end - start));
    const int32_t frame = driver.nextFrame;
    if (frameIndexValid(driver.song, frame)) {
        applyHifiFrame(chip, driver.song.rules,
                       driver.song.frames + static_cast<size_t>(frame) * driver.song.stride);
        const int32_t following = frame + 1;
        driver.nextFrame = following < driver.song.frameCount ? following : driver.song.loopFrame;
        if (!frameIndexValid(driver.song, driver.nextFrame)) driver.nextFrame = 0;
    }
    if (driver.hook != nullptr) driver.hook(driver.hookContext, frame, driver.events);
}

}  // namespace

HifiSong hifiSongFromImage(const SongImage& image) {
    HifiSong song;
    song.frames = image.frames;
    song.frameCount = image.frames != nullptr ? image.byteSize / 14 : 0;
    song.stride = 14;
    song.rules = image.format == SongFormat::Ym2 ? HifiFrameRules::Ym2 : HifiFrameRules::Ym3;
    return song;
}

void initFrameDriver(HifiFrameDriver& driver, const HifiSong& song, HifiFrameRate rate, uint32_t clock) {
    driver = HifiFrameDriver{};
    driver.song = song;
    driver.rate = rate;
    driver.clock = clock;
    driver.events.events.reserve(kReservedEvents);
}

uint64_t hifiFrameStartStep(HifiFrameRate rate, uint32_t clock, uint64_t frame) {
    const unsigned __int128 numerator = static_cast<unsigned __int128>(frame) * rate.seconds * clock;
    return static_cast<uint64_t>(numerator / (8ull * rate.frames));
}

// A period of 0 steps (a frame rate above the step rate) is applied and left
// at once; the engine refuses such rates, the loop still ends.
void hifiDriveSteps(HifiFrameDriver& driver, HifiChip& chip, float* out, int32_t steps) {
    int32_t done = 0;
    while (done < steps) {
        if (!driver.periodOpen || driver.stepInFrame == driver.events.frameSteps) {
            if (driver.periodOpen) ++driver.framesRun;
            driver.periodOpen = true;
            startPeriod(driver, chip);
            continue;
        }
        applyDueEvents(driver.events, chip, driver.stepInFrame);
        const uint32_t until = nextEventStep(driver.events);
        const uint32_t run =
            std::min<uint32_t>(until - driver.stepInFrame, static_cast<uint32_t>(steps - done));
        hifiRunChip(chip, out + static_cast<size_t>(done) * chip.stage.channels, static_cast<int32_t>(run));
        driver.stepInFrame += run;
        done += static_cast<int32_t>(run);
    }
}

void hifiSeekFrame(HifiFrameDriver& driver, int32_t frame) {
    driver.nextFrame = frameIndexValid(driver.song, frame) ? frame : 0;
    driver.framesRun = 0;
    driver.stepInFrame = 0;
    driver.periodOpen = false;
    resetFrameEvents(driver.events, 0, 0);
}
