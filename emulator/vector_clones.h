// Where the compiler can pick the instruction set at load time, the
// renderer's vectorised loops also get versions for 8-lane (AVX2) and
// 16-lane (AVX-512) integer operations; the default version runs anywhere.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define QUIBREL_WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define QUIBREL_WIDE_VECTOR_CLONES
#endif
