// The one render loop of quibrel-cli render: whole playback refills
// (8192 samples a call, as the stream's refills ask for them), of which the
// requested count is written, with a progress bar. Each engine or song path
// brings only its render call.
#pragma once

#include <cstdint>
#include <functional>

#include "commands.h"
#include "io/output_file.h"

// Samples asked for with --samples or --seconds.
int64_t requestedSamples(const RenderOptions& options);

// Calls renderCall(out, 8192) until total samples of bits/8 bytes each are
// written; false once a write failed.
bool writeRenderCalls(OutputFile& output, int64_t total, int bits,
                      const std::function<void(uint8_t* out, int count)>& renderCall);
