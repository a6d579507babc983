// The files that make quibrel-player a desktop's player for YM songs: the
// desktop entry passes desktop-file-validate, and with the MIME type
// installed (into a scratch data folder) a song is audio/x-ym by its
// extension, and an unpacked one by its magic whatever its name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kData = QUIBREL_SOURCE_DIR "/player_desktop/data/";

bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(DesktopFiles, DesktopEntryIsValid) {
    if (!haveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate not installed";
    EXPECT_EQ(std::system(("desktop-file-validate " + kData + "quibrel-player.desktop").c_str()), 0);
    std::ifstream entry(kData + "quibrel-player.desktop");
    const std::string text{std::istreambuf_iterator<char>(entry), {}};
    EXPECT_NE(text.find("\nName=Quibrel Player\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=quibrel-player %F\n"), std::string::npos);
    EXPECT_NE(text.find("MimeType=audio/x-ym;"), std::string::npos);
}

TEST(DesktopFiles, SongsAreKnownByNameAndByMagic) {
    if (!haveTool("update-mime-database")) GTEST_SKIP() << "update-mime-database not installed";
    const fs::path folder = fs::temp_directory_path() / ("quibrel-mime-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path mime = folder / "share/mime";
    fs::create_directories(mime / "packages");
    fs::copy_file(kData + "quibrel-player-mime.xml", mime / "packages/quibrel-player.xml");
    ASSERT_EQ(std::system(("update-mime-database " + mime.string() + " >/dev/null 2>&1").c_str()), 0);
    setenv("XDG_DATA_DIRS", ((folder / "share").string() + ":/usr/share").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
    int argc = 1;
    char name[] = "desktop_files_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QMimeDatabase types;

    // Unpacked songs by their first bytes, under a name that says nothing.
    for (const char* magic : {"YM2!", "YM3!", "YM3b", "YM5!", "YM6!"}) {
        const fs::path song = folder / (std::string("song-") + magic[2] + magic[3]);
        std::ofstream(song, std::ios::binary) << magic << std::string(64, '\x01');
        EXPECT_EQ(types.mimeTypeForFile(QString::fromStdString(song.string())).name().toStdString(),
                  "audio/x-ym")
            << magic;
    }
    // A packed song by its extension; something else is not a song.
    EXPECT_EQ(types.mimeTypeForFile(QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym").name().toStdString(),
              "audio/x-ym");
    const fs::path other = folder / "notes";
    std::ofstream(other, std::ios::binary) << "YM7?" << std::string(64, '\x01');
    EXPECT_NE(types.mimeTypeForFile(QString::fromStdString(other.string())).name().toStdString(),
              "audio/x-ym");
    fs::remove_all(folder);
}

}  // namespace
