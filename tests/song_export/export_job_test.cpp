// A cancelled export writes nothing: the target an earlier export left is
// as it was, and no temporary file stays beside it, on each path (the
// classic loader's WAV, the song player's WAV, an encoded format from
// either engine). The voices turned off are not heard in the export.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "song_export/export_job.h"

namespace {

namespace fs = std::filesystem;

// Joined at compile time, so QUIBREL_SOURCE_DIR has to be defined as a string literal.
const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";

// Binary, so that bytes compare exactly. A file that can't be opened reads as an empty string,
// which the callers' checks then report.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One way through runExportJob. `name` serves as both folder name and test name, so it must be
// unique; the three flags are filled by position in the list below.
struct CancelCase {
    const char* name;
    bool classic;
    bool encoded;
    bool hifi;
};

class CancelledExport : public testing::TestWithParam<CancelCase> {};

TEST_P(CancelledExport, LeavesTheOldFileAndNothingElse) {
    const CancelCase& c = GetParam();
    const fs::path folder = fs::path(QUIBREL_TEST_OUTPUT) / (std::string("cancel-") + c.name);
    // Files left by an earlier run would be counted in the listing at the end.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "song.out";
    // The temporary stream closes at the end of this statement, so the old export is on disk
    // before the job starts.
    std::ofstream(target) << "an earlier export";
    ExportJob job;
    job.song = kDemoYm3;
    job.output = target.string();
    job.classicLoader = c.classic;
    job.sound.engine = c.hifi ? SoundEngine::Hifi : SoundEngine::Classic;
    if (c.encoded) job.encoding = exportEncoding(job.sound, EncodedFormat::Flac);
    // Set before the job starts, so the outcome doesn't depend on timing or on a second thread.
    const std::atomic<bool> cancel{true};
    std::atomic<int> progress{0};
    const ExportResult result = runExportJob(job, &progress, &cancel);
    EXPECT_TRUE(result.cancelled);
    // A cancelled export counts as not done: callers that look at the status alone must not take
    // it for a success.
    EXPECT_NE(result.status, 0);
    EXPECT_LT(progress.load(), 1000);
    EXPECT_EQ(readAll(target), "an earlier export");
    // Listing the whole folder finds a leftover temporary file whatever its name.
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"song.out"});
}

INSTANTIATE_TEST_SUITE_P(EveryPath, CancelledExport,
                         testing::Values(CancelCase{"classic-wav", true, false, false},
                                         CancelCase{"record-wav", false, false, false},
                                         CancelCase{"classic-flac", false, true, false},
                                         CancelCase{"hifi-flac", false, true, true}),
                         [](const testing::TestParamInfo<CancelCase>& info) {
                             // GoogleTest doesn't accept a hyphen in a parameter's name, so
                             // "classic-wav" becomes "classic_wav".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(SongExport, VoicesTurnedOffAreSilentInTheExport) {
    const fs::path out = fs::path(QUIBREL_TEST_OUTPUT) / "voices-off.wav";
    SettingChoices settings;
    // Exports to the same file each time, with the voices given, and returns what follows the
    // 44-byte WAV header. The header is cut off because its bytes differ from one another and
    // would spoil the check for silence.
    const auto exported = [&](int a, int b, int c) {
        settings.voiceEnabled[0] = a;
        settings.voiceEnabled[1] = b;
        settings.voiceEnabled[2] = c;
        const ExportResult result =
            exportRecordWav(kDemoYm3, settings, out.string(), [](int64_t, int64_t) { return true; });
        EXPECT_EQ(result.status, 0) << result.failure;
        return readAll(out).substr(44);
    };
    const std::string silent = exported(0, 0, 0);
    ASSERT_FALSE(silent.empty());
    // Silence means that every byte equals the first. For 16-bit samples that needs a steady level
    // whose two bytes are alike, as 0 is.
    EXPECT_EQ(silent.find_first_not_of(silent[0]), std::string::npos) << "a voice turned off was heard";
    const std::string all = exported(1, 1, 1);
    // Shows that the song does sound with its voices on; otherwise the silence above would prove
    // nothing.
    EXPECT_NE(all.find_first_not_of(all[0]), std::string::npos);
    // With just the middle voice off the result must differ, so the switches work one by one and
    // not only together.
    EXPECT_NE(exported(1, 0, 1), all);
}

}  // namespace
