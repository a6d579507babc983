// Addition and subtraction with the 68000's flags, shared by ADD, SUB, CMP,
// NEG and their extended and quick forms.
#pragma once

#include <cstdint>

#include "core.h"

namespace m68k::detail {

// dst + src + x; sets X N Z V C (Z only cleared when `extended`).
std::uint32_t addWithFlags(Core& core, std::uint32_t src, std::uint32_t dst, bool x, int size, bool extended);
// dst - src - x; sets X N Z V C (Z only cleared when `extended`).
std::uint32_t subWithFlags(Core& core, std::uint32_t src, std::uint32_t dst, bool x, int size, bool extended);
// dst - src for the compares: N Z V C, X untouched.
void compareFlags(Core& core, std::uint32_t src, std::uint32_t dst, int size);

}  // namespace m68k::detail
