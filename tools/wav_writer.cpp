// The 44-byte RIFF/WAVE header of the export, then the samples.
#include "tools/wav_writer.h"

#include "audio/wav_export.h"
#include "io/output_file.h"

bool writeWav8(const std::string& path, const std::vector<uint8_t>& samples, int rate) {
    std::vector<uint8_t> file(kWavHeaderBytes);
    fillWavHeader(file.data(), static_cast<uint32_t>(samples.size()), rate);
    file.insert(file.end(), samples.begin(), samples.end());
    return writeWholeFile(path, file);
}
