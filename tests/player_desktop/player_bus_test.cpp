// quibrel-player on a private session bus: remote control through MPRIS (a
// position set lands on its frame, pause holds the sound and play resumes
// it with nothing lost, also after a pause long enough to close the sound
// device, the song's metadata), and a single instance (a
// second launch hands its file to the first and ends; a broken file is
// marked with the reason and passed over).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "tests/player/fifo_guard.h"
#include "tests/player/player_harness.h"
#include "tests/player_desktop/player_bus.h"

namespace {

const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.quibrel_player");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "player_bus_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class PlayerBus : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        if (!bus_.running()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
        static int connections = 0;
        const QString name = QStringLiteral("test%1").arg(++connections);
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), name));
        ASSERT_TRUE(connection_->isConnected());
    }

    QVariant property(const QString& name) const {
        QDBusInterface props(kMpris, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                             *connection_);
        const QDBusReply<QVariant> reply = props.call(QStringLiteral("Get"), kPlayerInterface, name);
        return reply.isValid() ? reply.value() : QVariant();
    }

    bool setProperty(const QString& name, const QVariant& value) const {
        QDBusInterface props(kMpris, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                             *connection_);
        return props
                   .call(QStringLiteral("Set"), kPlayerInterface, name,
                         QVariant::fromValue(QDBusVariant(value)))
                   .type() == QDBusMessage::ReplyMessage;
    }

    QVariantMap metadata() const {
        QVariantMap map;
        property(QStringLiteral("Metadata")).value<QDBusArgument>() >> map;
        return map;
    }

    bool call(const QString& method, const QList<QVariant>& arguments = {}) const {
        QDBusInterface player(kMpris, kMprisPath, kPlayerInterface, *connection_);
        return player.callWithArgumentList(QDBus::Block, method, arguments).type() ==
               QDBusMessage::ReplyMessage;
    }

    bool named(const QString& name) const {
        return connection_->interface()->isServiceRegistered(name).value();
    }

    QStringList instanceList(const QString& method) const {
        QDBusInterface instance(QStringLiteral("org.quibrel.Player"), QStringLiteral("/org/quibrel/Player"),
                                QStringLiteral("org.quibrel.Player"), *connection_);
        const QDBusReply<QStringList> reply = instance.call(method);
        return reply.isValid() ? reply.value() : QStringList{QStringLiteral("<no reply>")};
    }

    bool waitUntil(const std::function<bool()>& done, int seconds = 20) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return done();
    }

    PrivateBus bus_;
    std::unique_ptr<QDBusConnection> connection_;
    RunFolder folder_;
};

// Paused for a second of the card's time, then on: the capture is the render with one held
// stretch in it, and nothing of the song lost or repeated.
TEST_F(PlayerBus, PauseHoldsTheSoundAndPlayResumesIt) {
    saveClassicEngineSession(folder_);
    PlayerProcess player(folder_);
    player.start({kDemoYm3});
    ASSERT_TRUE(waitUntil([&] { return property("PlaybackStatus").toString() == "Playing"; }));
    ASSERT_TRUE(player.waitForSamples(22050, std::chrono::seconds(20)));
    ASSERT_TRUE(call("Pause"));
    EXPECT_TRUE(waitUntil([&] { return property("PlaybackStatus").toString() == "Paused"; }));
    const qlonglong pausedAt = property("Position").toLongLong();
    // A second of the sound card's time, counted in what it took, not on the
    // wall clock: a loaded machine starves the card's thread of its pace.
    ASSERT_TRUE(player.waitForSamples(player.captured().size() + 22050, std::chrono::seconds(60)));
    EXPECT_EQ(property("Position").toLongLong(), pausedAt);
    ASSERT_TRUE(call("Play"));
    EXPECT_TRUE(waitUntil([&] { return property("PlaybackStatus").toString() == "Playing"; }));
    const size_t before = player.captured().size();
    ASSERT_TRUE(player.waitForSamples(before + 22050, std::chrono::seconds(20)));
    player.stop();

    const std::vector<int16_t> heard = player.captured();
    Reference reference(kDemoYm3);
    reference.renderTo(static_cast<int64_t>(heard.size()));
    size_t cut = 0;
    while (cut < heard.size() && heard[cut] == reference.samples[cut]) ++cut;
    ASSERT_GT(cut, 11025u);
    ASSERT_LT(cut, heard.size());
    const int16_t held = heard[cut - 1];
    size_t resumed = cut;
    while (resumed < heard.size() && heard[resumed] == held) ++resumed;
    EXPECT_GT(resumed - cut, 22050u / 2) << "the pause held for at least half a second";
    const size_t rest = heard.size() - resumed;
    ASSERT_GT(rest, 11025u);
    EXPECT_TRUE(std::equal(heard.begin() + static_cast<std::ptrdiff_t>(resumed), heard.end(),
                           reference.samples.begin() + static_cast<std::ptrdiff_t>(cut)));
}

// A pause of more than 5 s of the card's time closes the device (SDL's
// disk driver stops writing), after fading the held level out, and Play
// opens it again (its file starts over), rising back to that level: what
// it wrote before and after is the render with one held stretch in it,
// nothing of the song lost or repeated.
TEST_F(PlayerBus, LongPauseClosesTheDeviceAndPlayGoesOnFromThePause) {
    saveClassicEngineSession(folder_);
    PlayerProcess player(folder_);
    player.start({kDemoYm3});
    ASSERT_TRUE(waitUntil([&] { return property("PlaybackStatus").toString() == "Playing"; }));
    ASSERT_TRUE(player.waitForSamples(22050, std::chrono::seconds(20)));
    ASSERT_TRUE(call("Pause"));
    ASSERT_TRUE(waitUntil([&] { return property("PlaybackStatus").toString() == "Paused"; }));
    // The card's time again, not the wall clock's; then its file stops
    // growing (for two seconds on end, as the card writes every 12 ms).
    ASSERT_TRUE(player.waitForSamples(player.captured().size() + 4 * 22050, std::chrono::seconds(60)));
    size_t size = 0;
    auto still = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(
        [&] {
            const size_t now = player.captured().size();
            if (now != size) {
                size = now;
                still = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - still > std::chrono::seconds(2);
        },
        60))
        << "the device still writes";
    const std::vector<int16_t> before = player.captured();
    ASSERT_TRUE(call("Play"));
    // Its file started over (seen once is enough: the check must not
    // depend on reading the file again at one moment), then grew a second.
    bool restarted = false;
    size_t heardAfter = 0;
    EXPECT_TRUE(waitUntil([&] {
        heardAfter = player.captured().size();
        restarted = restarted || heardAfter < before.size();
        return restarted && heardAfter >= 22050;
    })) << "the device opened again: "
        << restarted << ", " << heardAfter << " samples";
    player.stop();
    const std::vector<int16_t> after = player.captured();

    // Before the device closed, the held level went down to 0 without a
    // step: each sample nearer 0 than the one before, by a small step.
    size_t fade = before.size();
    while (fade > 0 && before[fade - 1] == 0) --fade;  // the silence after the fade
    while (fade > 1 && before[fade - 1] != before[fade - 2]) --fade;
    EXPECT_EQ(before.back(), 0) << "faded out before the device closed";
    for (size_t i = fade; i + 1 < before.size(); ++i) {
        EXPECT_LE(std::abs(before[i + 1]), std::abs(before[i])) << "at " << i;
        EXPECT_LE(std::abs(before[i + 1] - before[i]), 400) << "a step at " << i;
    }
    // The pause began at some sample p where the song took up its held
    // value for a while, or at the first that differs: before holds the
    // render to p, then p-1's value until the fade; after is the render
    // from p.
    Reference reference(kDemoYm3);
    reference.renderTo(static_cast<int64_t>(before.size() + after.size()));
    size_t cut = 0;
    while (cut < before.size() && before[cut] == reference.samples[cut]) ++cut;
    ASSERT_GT(cut, 11025u);
    ASSERT_LT(cut, fade);
    // Opened again, the sound rises from 0 to the held level before the
    // song goes on: each sample further from 0, by a small step.
    size_t risen = 0;
    while (risen < after.size() && after[risen] != before[fade - 1]) ++risen;
    EXPECT_GT(risen, 100u) << "no rise from 0 to the held level";
    for (size_t i = 0; i + 1 <= risen && i + 1 < after.size(); ++i) {
        EXPECT_GE(std::abs(after[i + 1]), std::abs(after[i])) << "at " << i;
        EXPECT_LE(std::abs(after[i + 1] - after[i]), 400) << "a step at " << i;
    }
    bool goesOn = false;
    for (size_t p = cut; p > 0 && p + 22050 > cut && !goesOn; --p) {
        const int16_t held = before[p - 1];
        goesOn = std::all_of(before.begin() + static_cast<std::ptrdiff_t>(p),
                             before.begin() + static_cast<std::ptrdiff_t>(fade),
                             [&](int16_t s) { return s == held; }) &&
                 risen < after.size() &&
                 std::equal(after.begin() + static_cast<std::ptrdiff_t>(risen) + 1, after.end(),
                            reference.samples.begin() + static_cast<std::ptrdiff_t>(p));
    }
    EXPECT_TRUE(goesOn) << "held while paused, then on from the sample after the pause";
    EXPECT_GT(fade - cut, 4u * 22050u);
}

// A position set through the bus is the start of its frame: it reads back
// as asked; one that is not a whole frame lands on the frame it falls in.
TEST_F(PlayerBus, SetPositionLandsOnTheFrameAsked) {
    PlayerProcess player(folder_);
    player.start({kDemoYm3});
    ASSERT_TRUE(waitUntil([&] { return metadata().contains("mpris:trackid"); }));
    ASSERT_TRUE(call("Pause"));
    const QVariant track = QVariant::fromValue(metadata().value("mpris:trackid").value<QDBusObjectPath>());
    for (const auto& [asked, frame] :
         {std::pair{qlonglong{24680000}, 1234}, std::pair{qlonglong{10009999}, 500}}) {
        ASSERT_TRUE(call("SetPosition", {track, QVariant::fromValue(asked)}));
        EXPECT_TRUE(
            waitUntil([&] { return property("Position").toLongLong() == qlonglong{frame} * 20000; }, 5))
            << asked << " read back as " << property("Position").toLongLong();
    }
    // Seek moves by an offset from there.
    ASSERT_TRUE(call("Seek", {QVariant::fromValue(qlonglong{-2000000})}));
    EXPECT_TRUE(waitUntil([&] { return property("Position").toLongLong() == 400 * 20000; }, 5));
}

TEST_F(PlayerBus, MetadataNamesTheSongHeard) {
    PlayerProcess player(folder_);
    player.start({kFormats + "ym6-effects.ym"});
    ASSERT_TRUE(waitUntil([&] { return metadata().contains("xesam:title"); }));
    const QVariantMap song = metadata();
    EXPECT_EQ(song.value("xesam:title").toString().toStdString(), "All effects");
    EXPECT_EQ(song.value("xesam:artist").toStringList(), QStringList{"Quibrel fixtures"});
    EXPECT_EQ(song.value("mpris:length").toLongLong(), 4000000);
}

TEST_F(PlayerBus, SecondLaunchHandsItsSongToTheFirst) {
    PlayerProcess first(folder_);
    first.start({kDemoYm3});
    ASSERT_TRUE(
        waitUntil([&] { return instanceList("Playlist") == QStringList{QString::fromStdString(kDemoYm3)}; }));
    PlayerProcess second(folder_, "second.raw");
    second.start({kFormats + "ym5-plain.ym"});
    EXPECT_EQ(second.waitForExit(std::chrono::seconds(20)), 0);
    EXPECT_EQ(instanceList("Playlist"), (QStringList{QString::fromStdString(kDemoYm3),
                                                     QString::fromStdString(kFormats + "ym5-plain.ym")}));
}

TEST_F(PlayerBus, BrokenSongIsMarkedAndPassedOver) {
    const fs::path broken = folder_ / "broken.ym";
    std::ofstream(broken, std::ios::binary) << "YM5!LeOnArD!cut short";
    PlayerProcess player(folder_);
    player.start({broken.string(), kDemoYm3});
    ASSERT_TRUE(waitUntil([&] { return !instanceList("Failures").value(0).isEmpty(); }));
    EXPECT_TRUE(instanceList("Failures").value(1).isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        return metadata().value("mpris:trackid").value<QDBusObjectPath>().path() ==
               "/org/quibrel/Player/track/1";
    }));
}

struct FifoFolderCase {
    const char* name;
    int way;  // 0 the command line, 1 a second launch, 2 MPRIS OpenUri
};

// A folder holding a FIFO beside a song, reached each way a folder reaches
// the player: the song is listed and played, the program answers on the
// bus, and the FIFO is never waited on (the folder search opened every
// entry on the window's thread, and the window froze until something
// wrote to the FIFO).
TEST_F(PlayerBus, FolderHoldingAFifoNeverFreezesTheWindow) {
    const FifoFolderCase cases[] = {{"command line", 0}, {"second launch", 1}, {"OpenUri", 2}};
    for (const FifoFolderCase& way : cases) {
        SCOPED_TRACE(way.name);
        const fs::path songs = folder_ / (std::string("songs-") + std::to_string(way.way));
        fs::create_directories(songs);
        fs::copy_file(kDemoYm3, songs / "b.ym", fs::copy_options::overwrite_existing);
        FifoGuard fifo((songs / "a.ym").string(), std::chrono::seconds(30));
        ASSERT_TRUE(fifo.made());
        const QStringList expected = {QString::fromStdString((songs / "b.ym").string())};
        const std::string firstSong = kFormats + "ym5-plain.ym";
        const QStringList firstList = {QString::fromStdString(firstSong)};
        PlayerProcess player(folder_);
        player.start({way.way == 0 ? songs.string() : firstSong});
        if (way.way == 1) {
            ASSERT_TRUE(waitUntil([&] { return instanceList("Playlist") == firstList; }));
            PlayerProcess second(folder_, "second.raw");
            second.start({songs.string()});
            EXPECT_EQ(second.waitForExit(std::chrono::seconds(20)), 0);
        } else if (way.way == 2) {
            // MPRIS is published just after the single instance's name.
            ASSERT_TRUE(waitUntil([&] {
                return instanceList("Playlist") == firstList &&
                       !property("PlaybackStatus").toString().isEmpty();
            }));
            ASSERT_TRUE(
                call("OpenUri", {QUrl::fromLocalFile(QString::fromStdString(songs.string())).toString()}));
        }
        EXPECT_TRUE(waitUntil([&] { return instanceList("Playlist").endsWith(expected.front()); }))
            << instanceList("Playlist").join(", ").toStdString();
        EXPECT_TRUE(waitUntil([&] { return metadata().value("xesam:url").toString().endsWith("/b.ym"); }))
            << metadata().value("xesam:url").toString().toStdString();
        EXPECT_FALSE(fifo.hadToFree());
        player.stop();
        // The bus lets go of a stopped player's names a moment after it
        // ends; the next case's player must not find them still taken.
        ASSERT_TRUE(
            waitUntil([&] { return !named(QStringLiteral("org.quibrel.Player")) && !named(kMpris); }));
        fs::remove_all(folder_ / "config");
        fs::create_directories(folder_ / "config");
    }
}

// A song named on the command line joins the list kept from the last run
// and plays; the list is not thrown away.
TEST_F(PlayerBus, SongNamedAtLaunchJoinsTheSavedList) {
    fs::create_directories(folder_ / "config" / "quibrel");
    std::ofstream(folder_ / "config" / "quibrel" / "quibrel-player.conf")
        << "[General]\nplaylist=" << kFormats << "ym6-effects.ym\nentry=0\n";
    PlayerProcess player(folder_);
    player.start({kDemoYm3});
    const QStringList both = {QString::fromStdString(kFormats + "ym6-effects.ym"),
                              QString::fromStdString(kDemoYm3)};
    EXPECT_TRUE(waitUntil([&] { return instanceList("Playlist") == both; }))
        << instanceList("Playlist").join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return metadata().value("mpris:trackid").value<QDBusObjectPath>().path() ==
                   "/org/quibrel/Player/track/1" &&
               property("PlaybackStatus").toString() == "Playing";
    }));
}

// Bad arguments from a remote: a seek by the largest offset goes on to the
// next song (it never wraps back); a volume that is not a number or is
// infinite is refused; a file URI that names no file adds nothing.
TEST_F(PlayerBus, BadArgumentsAreSaturatedOrRefused) {
    PlayerProcess player(folder_);
    player.start({kDemoYm3, kFormats + "ym6-effects.ym"});
    ASSERT_TRUE(waitUntil([&] { return property("Position").toLongLong() > 100000; }));
    ASSERT_TRUE(call("Seek", {QVariant::fromValue(std::numeric_limits<qlonglong>::max())}));
    EXPECT_TRUE(waitUntil([&] { return metadata().value("xesam:title").toString() == "All effects"; }, 10))
        << metadata().value("xesam:title").toString().toStdString();
    for (const double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()})
        setProperty(QStringLiteral("Volume"), bad);
    EXPECT_EQ(property("Volume").toDouble(), 1.0);
    call("OpenUri", {QStringLiteral("file://")});
    EXPECT_EQ(instanceList("Playlist").size(), 2);
}

}  // namespace
