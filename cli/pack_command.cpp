// quibrel-cli pack: stores a file as the one "-lh5-" member of a level-0 LHA
// archive under its base name, packed by our own lh5 encoder.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "commands.h"
#include "exit_status.h"
#include "io/output_file.h"
#include "packer/lha_writer.h"

namespace {

// Reads the whole file; false if it cannot be read or exceeds 32-bit sizes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= UINT32_MAX)
        bytes.insert(bytes.end(), block, block + got);
    bool ok = !std::ferror(file) && bytes.size() <= UINT32_MAX;
    std::fclose(file);
    return ok;
}

int fail(const std::string& path, const char* what, int status) {
    std::fprintf(stderr, "quibrel-cli: %s: %s\n", path.c_str(), what);
    return status;
}

}  // namespace

int runPack(const PackOptions& options) {
    std::vector<uint8_t> member;
    if (!readWholeFile(options.member, member))
        return fail(options.member, "cannot be read (or is 4 GiB or larger)", kExitFailure);
    std::string name = std::filesystem::path(options.member).filename().string();
    std::vector<uint8_t> archive;
    LhaWriteError error =
        buildLhaArchive(name.c_str(), member.data(), static_cast<uint32_t>(member.size()), archive);
    if (error != LhaWriteError::Ok) return fail(options.member, lhaWriteErrorText(error), kExitFailure);
    OutputFile output;
    if (!openCliOutput(output, options.output)) return fail(options.output, "cannot be created", kExitOutput);
    writeOutput(output, archive.data(), archive.size());
    if (!closeOutput(output)) return fail(options.output, "writing failed", kExitOutput);
    return kExitOk;
}
