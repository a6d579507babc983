// quibrel-cli pack: stores a file as the one "-lh5-" member of a level-0 LHA
// archive under its base name, packed by our own lh5 encoder.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <vector>

#include "commands.h"
#include "exit_status.h"
#include "io/output_file.h"
#include "loader/lha_archive.h"
#include "packer/lha_writer.h"

namespace {

// Reads the whole member. It stops as soon as the file proves larger than a
// member the loader unpacks: /dev/zero is not read for gigabytes.
bool readMember(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    uint8_t block[65536];
    size_t got = 0;
    while (bytes.size() <= kMaxSongBytes && (got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed)
        why = "cannot be read";
    else if (bytes.size() > kMaxSongBytes)
        why = "is larger than a song member can be (256 MiB)";
    else if (bytes.empty())
        why = "is empty: an empty member makes no song";
    return why.empty();
}

}  // namespace

int runPack(const PackOptions& options) {
    std::vector<uint8_t> member;
    std::string why;
    if (!readMember(options.member, member, why)) return reportFailure(options.member, why, kExitFailure);
    std::string name = std::filesystem::path(options.member).filename().string();
    std::vector<uint8_t> archive;
    LhaWriteError error =
        buildLhaArchive(name.c_str(), member.data(), static_cast<uint32_t>(member.size()), archive);
    if (error != LhaWriteError::Ok)
        return reportFailure(options.member, lhaWriteErrorText(error), kExitFailure);
    OutputFile output;
    if (!openCliOutput(output, options.output, options.member)) return kExitOutput;
    writeOutput(output, archive.data(), archive.size());
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
