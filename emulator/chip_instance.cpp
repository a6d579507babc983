// The program's one emulator, in static storage: its tables and work buffers
// are fixed-size members, so nothing is allocated while a song plays.
#include "emulator/chip_emulator.h"

ChipEmulator& theChip() {
    static ChipEmulator chip;
    return chip;
}
