// Runs an SNDH song: the machine is driven by the hi-fi engine's frame hook,
// one frame period at a time, up to the period's last CPU cycle; the chip
// writes it made are placed on their chip steps within the period (writes
// of a later step wait for the next period). The engine plays no frames of
// its own, so nothing of the YM songs' path is touched.
#include "atari_st/sndh_run.h"

#include <algorithm>

namespace atari_st {

namespace {

// The vertical blank shares the final return with a value outside the enum, so every song gets a
// tick source.
TickSource tickSource(SndhTimer timer) {
    switch (timer) {
        case SndhTimer::TimerA:
            return TickSource::TimerA;
        case SndhTimer::TimerB:
            return TickSource::TimerB;
        case SndhTimer::TimerC:
            return TickSource::TimerC;
        case SndhTimer::TimerD:
            return TickSource::TimerD;
        case SndhTimer::VerticalBlank:
            break;
    }
    return TickSource::VerticalBlank;
}

// Turns a CPU cycle into a chip step counted from origin: with origin 1000, cycle 1100 gives 100 /
// 32 = step 3. A cycle at or before origin gives 0, since the unsigned subtraction would wrap.
uint64_t stepOf(const SndhRun& run, uint64_t cycle) {
    return cycle <= run.origin ? 0 : (cycle - run.origin) / kCyclesPerChipStep;
}

void frameHook(void* context, int32_t /*frame*/, HifiFrameEvents& events) {
    SndhRun& run = *static_cast<SndhRun*>(context);
    const uint64_t end = events.frameStart + events.frameSteps;
    run.machine.runUntil(run.origin + end * kCyclesPerChipStep);
    std::vector<ChipWrite> taken = run.machine.takeChipWrites();
    // New writes go behind those left over from the last period, so pending stays oldest first and
    // the loop can stop at the first write not yet due.
    run.pending.insert(run.pending.end(), taken.begin(), taken.end());
    size_t used = 0;
    for (; used < run.pending.size(); ++used) {
        const ChipWrite& write = run.pending[used];
        // A write from before this period lands on its first step, as init's writes do in the
        // first period; unclamped, the offset below would wrap.
        const uint64_t step = std::max(stepOf(run, write.cycle), events.frameStart);
        if (step >= end) break;
        hifiScheduleWrite(events, static_cast<uint32_t>(step - events.frameStart), write.reg, write.value);
    }
    run.pending.erase(run.pending.begin(), run.pending.begin() + static_cast<std::ptrdiff_t>(used));
    if (run.machine.stopped() && run.message.empty()) run.message = run.machine.stopMessage();
}

}  // namespace

SndhRunError startSndh(std::unique_ptr<SndhRun>& run, const SndhSong& song, int subtune,
                       const HifiConfig& config) {
    if (subtune < 1 || subtune > static_cast<int>(song.subtunes.size())) return SndhRunError::BadSubtune;
    auto made = std::make_unique<SndhRun>();
    if (!made->machine.load(kSndhLoadAddress, song.program.data(), song.program.size()))
        return SndhRunError::TooLarge;
    const CallResult init =
        made->machine.call(kSndhLoadAddress + song.initAt, static_cast<uint32_t>(subtune), kSndhInitBudget);
    if (init == CallResult::OutOfBudget) return SndhRunError::InitTooLong;
    // The one failure that hands over a run, so that the caller can read its message. Its engine
    // is still null, so it must not be rendered.
    if (init != CallResult::Returned) {
        run = std::move(made);
        run->message = run->machine.stopMessage();
        return SndhRunError::InitStopped;
    }
    // Taken after init returned, so the time init spent is not rendered as silence before the
    // song.
    made->origin = made->machine.cycle();
    made->exitAddress = kSndhLoadAddress + song.exitAt;
    made->machine.setTick(tickSource(song.tick.timer), song.tick.hz, kSndhLoadAddress + song.playAt);
    HifiConfig engineConfig = config;
    engineConfig.clock = kSndhChipClock;
    engineConfig.frameRate = HifiFrameRate{kVblHz, 1};
    if (createHifiEngine(made->engine, HifiSong{}, engineConfig) != HifiResult::Ok)
        return SndhRunError::EngineFailed;
    made->engine->driver.hook = frameHook;
    // The raw pointer stays valid through the move below, which passes on ownership but leaves the
    // SndhRun where it is.
    made->engine->driver.hookContext = made.get();
    run = std::move(made);
    return SndhRunError::Ok;
}

const char* sndhRunErrorText(SndhRunError error) {
    switch (error) {
        case SndhRunError::Ok:
            return "no error";
        case SndhRunError::BadSubtune:
            return "the song has no such subtune";
        case SndhRunError::TooLarge:
            return "the replay does not fit in the Atari ST's memory";
        case SndhRunError::InitTooLong:
            // The figure repeats kSndhInitBudget and has to change with it.
            return "the replay's init did not return within 4 seconds";
        case SndhRunError::InitStopped:
            return "the replay's init stopped the machine";
        case SndhRunError::EngineFailed:
            return "the sound engine refused the settings";
    }
    return "unknown error";
}

SndhExitResult stopSndh(SndhRun& run) {
    if (run.exited) return SndhExitResult::AlreadyRun;
    // Set before the call, so an exit that stops or overruns its budget is not started a second
    // time.
    run.exited = true;
    run.machine.stopTick();
    // The clock advances here outside frameHook. The chip writes stay in the machine until the
    // next rendered period takes them, and those beyond its end wait in pending.
    const CallResult exit = run.machine.call(run.exitAddress, 0, kSndhExitBudget);
    if (exit == CallResult::Returned) return SndhExitResult::Ran;
    if (exit == CallResult::OutOfBudget) return SndhExitResult::TooLong;
    if (run.message.empty()) run.message = run.machine.stopMessage();
    return SndhExitResult::Stopped;
}

// Rendering is what moves the song on: the engine calls frameHook for each period, which runs the
// machine. It needs a run from a start that returned Ok.
int32_t renderSndh(SndhRun& run, int16_t* out, int32_t count) {
    return renderHifi(*run.engine, out, count);
}

int32_t renderSndhFloat(SndhRun& run, float* out, int32_t count) {
    return renderHifiFloat(*run.engine, out, count);
}

}  // namespace atari_st
