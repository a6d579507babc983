// Planning a batch: folders walked in name order for *.ym files (any case),
// outputs named after the songs with subfolders kept, one output per song.
#include "batch_plan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "exit_status.h"
#include "io/output_file.h"

namespace fs = std::filesystem;

namespace {

bool isSongFile(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error)) return false;
    // Lowercasing this copy lets "A.YM" match while the path itself keeps its case. The cast to
    // unsigned char matters because std::tolower is undefined for negative values, which a plain
    // char can hold in non-ASCII names.
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ym";
}

// The songs under folder, with their paths relative to it.
std::vector<fs::path> songsIn(const fs::path& folder) {
    std::vector<fs::path> songs;
    std::error_code error;
    const auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(folder, options, error), end; !error && it != end;
         it.increment(error))
        if (isSongFile(*it)) songs.push_back(fs::relative(it->path(), folder, error));
    // Directory iteration has no specified order. Sorting fixes the order of the jobs, and so
    // which song keeps an output that two of them claim.
    std::sort(songs.begin(), songs.end());
    return songs;
}

void addJob(BatchPlan& plan, const ExportJob& model, const fs::path& song, const fs::path& output) {
    ExportJob job = model;
    job.song = song.string();
    job.output = output.string();
    plan.jobs.push_back(job);
}

std::string extensionOf(const ExportJob& model) {
    return std::string(".") + (model.encoding ? encodedFormatExtension(model.encoding->format) : "wav");
}

// A second song for an output already taken is refused, not written over it.
void refuseSharedOutputs(BatchPlan& plan) {
    std::map<std::string, std::string> owners;
    std::vector<ExportJob> kept;
    for (const ExportJob& job : plan.jobs) {
        // The key is compared as text, without resolving links, so it works before any output
        // exists: "out/x/../a.wav" and "out/a.wav" give the same key.
        const std::string key = fs::absolute(job.output).lexically_normal().string();
        // emplace leaves an existing entry alone, so the first song in plan order keeps the output
        // and owner->second names it in the refusal.
        auto [owner, added] = owners.emplace(key, job.song);
        if (added) {
            kept.push_back(job);
            continue;
        }
        plan.refused.push_back(
            {kExitOutput, job.song,
             "has the same output as " + owner->second + " (" + job.output + "); not written"});
    }
    plan.jobs = kept;
}

}  // namespace

BatchPlan planBatch(const ExportChoices& choices, const ExportJob& model) {
    BatchPlan plan;
    const fs::path target(choices.outputDir);
    const std::string extension = extensionOf(model);
    for (const std::string& input : choices.files) {
        std::error_code error;
        // A path that does not exist is no directory either, so it becomes a job here without a
        // check.
        if (!fs::is_directory(input, error)) {
            // Only the last extension is replaced: with "out" as target and a WAV format,
            // "in/a.b.ym" goes to "out/a.b.wav".
            addJob(plan, model, input, target / fs::path(input).stem().concat(extension));
            continue;
        }
        const std::vector<fs::path> songs = songsIn(input);
        if (songs.empty())
            plan.refused.push_back({loadExitStatus(LoadError::NotFound), input, "holds no *.ym song"});
        // The songs are relative to the input folder, so "sub/a.ym" found in "in" is read from
        // "in/sub/a.ym" and written under "out/sub".
        for (const fs::path& song : songs)
            addJob(plan, model, fs::path(input) / song,
                   target / song.parent_path() / song.stem().concat(extension));
    }
    // This has to wait until every input is planned, since "x/a.ym" and "y/a.ym" given separately
    // both claim "out/a.wav".
    refuseSharedOutputs(plan);
    return plan;
}

// Returns false, with failure filled in, only when the top folder is unusable. A subfolder that
// fails just moves its songs from plan.jobs to plan.refused, so this must run before the jobs are
// started.
bool makeOutputFolders(const std::string& folder, BatchPlan& plan, ExportResult& failure) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        failure = {kExitOutput, folder,
                   "cannot be created as a folder" + (error ? " (" + error.message() + ")" : "")};
        return false;
    }
    // A song whose subfolder cannot be made is refused with the folder's
    // own reason (it used to fail later, as a file that cannot be created).
    std::vector<ExportJob> kept;
    for (ExportJob& job : plan.jobs) {
        const fs::path parent = fs::path(job.output).parent_path();
        // A folder that already exists is no error, so songs sharing one pass, and each call
        // resets error for its own song.
        fs::create_directories(parent, error);
        if (!error) {
            kept.push_back(std::move(job));
            continue;
        }
        plan.refused.push_back({kExitOutput, job.song,
                                "cannot be written: its folder " + parent.string() + " cannot be created (" +
                                    error.message() + ")"});
    }
    plan.jobs = std::move(kept);
    return true;
}
