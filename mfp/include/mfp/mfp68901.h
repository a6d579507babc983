// The MC68901 multi-function peripheral as the Atari ST uses it: four timers
// with their prescalers and modes, sixteen interrupt channels with enable,
// pending, in-service and mask registers, automatic or software end of
// interrupt, the vector register and the general-purpose inputs. It runs on
// its own clock; a machine advances it and asks when the next timer ends.
#pragma once

#include <array>
#include <cstdint>

namespace mfp {

inline constexpr std::uint32_t kClockHz = 2457600;

enum class Timer : int { kA = 0, kB = 1, kC = 2, kD = 3 };

// Register numbers, as the register's byte offset from $FFFA01 divided by two.
enum Register : int {
    kGpip = 0,
    kAer = 1,
    kDdr = 2,
    kIera = 3,
    kIerb = 4,
    kIpra = 5,
    kIprb = 6,
    kIsra = 7,
    kIsrb = 8,
    kImra = 9,
    kImrb = 10,
    kVr = 11,
    kTacr = 12,
    kTbcr = 13,
    kTcdcr = 14,
    kTadr = 15,
    kTbdr = 16,
    kTcdr = 17,
    kTddr = 18,
    kScr = 19,
    kUcr = 20,
    kRsr = 21,
    kTsr = 22,
    kUdr = 23,
    kRegisterCount = 24,
};

// Interrupt channels (0 lowest priority, 15 highest).
inline constexpr int kChannelTimerA = 13;
inline constexpr int kChannelTimerB = 8;
inline constexpr int kChannelTimerC = 5;
inline constexpr int kChannelTimerD = 4;

// One timer: its mode (the control value), the main counter and the reload
// (data register), and the prescaler's position.
struct TimerState {
    std::uint8_t control = 0;
    std::uint8_t data = 0;        // reload value; 0 counts 256
    std::uint16_t counter = 256;  // 1-256
    std::uint32_t prescalerPosition = 0;
    bool input = false;  // TAI/TBI level, for event counting and pulse width
    std::uint64_t timeouts = 0;
};

struct MfpState {
    std::uint8_t gpipOutput = 0;
    std::uint8_t gpipInput = 0xFF;
    std::uint8_t aer = 0;
    std::uint8_t ddr = 0;
    std::uint16_t enable = 0;     // IERA:IERB
    std::uint16_t pending = 0;    // IPRA:IPRB
    std::uint16_t inService = 0;  // ISRA:ISRB
    std::uint16_t mask = 0;       // IMRA:IMRB
    std::uint8_t vector = 0;
    std::array<std::uint8_t, 5> usart{};  // SCR, UCR, RSR, TSR, UDR: kept, not run
    std::array<TimerState, 4> timers{};
};

class Mfp68901 {
public:
    Mfp68901() { reset(); }
    // The RESET line: every register cleared, timers stopped.
    void reset();

    std::uint8_t read(int reg) const;
    void write(int reg, std::uint8_t value);

    // Runs the timers for `ticks` clocks of the MFP.
    void advance(std::uint64_t ticks);
    // Clocks until the next timer in delay mode ends; kNever when none runs.
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    std::uint64_t ticksToNextTimeout() const;

    // The IRQ line: a pending, unmasked channel above every channel in service.
    bool interruptRequested() const;
    // The interrupt acknowledge: the vector of the highest such channel (the
    // pending bit cleared, the in-service bit set in software end-of-interrupt
    // mode), or -1 when none requests.
    int acknowledge();

    // External inputs: a general-purpose line, a timer's TAI/TBI line.
    void setGpipInput(int bit, bool level);
    void setTimerInput(Timer timer, bool level);

    const MfpState& state() const { return state_; }

private:
    void raise(int channel);
    void timeout(int timer);
    void stepTimer(int timer, std::uint64_t ticks);
    void writeControl(int timer, std::uint8_t value);
    void writeData(int timer, std::uint8_t value);

    MfpState state_;
};

}  // namespace mfp
