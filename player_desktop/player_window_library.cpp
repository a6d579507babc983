// Where the window's songs come from without the window waiting: folders
// searched and M3U lists read on the gathering thread, their songs added
// on the window's thread once found, and what a list left out said in the
// status bar.
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include "player/m3u_list.h"
#include "player_window.h"

namespace {

// What a list left out, or empty when it yielded every line.
QString skippedText(const M3uList& list) {
    QStringList parts;
    if (list.longLines > 0) parts << QStringLiteral("%1 lines too long").arg(list.longLines);
    if (list.invalidLines > 0) parts << QStringLiteral("%1 lines that name no file").arg(list.invalidLines);
    if (list.cut) parts << QStringLiteral("the rest after %1 songs").arg(list.paths.size());
    return parts.isEmpty() ? QString()
                           : QStringLiteral("Left out of the playlist: %1.").arg(parts.join(", "));
}

QString refusalText(M3uReadError error, const QString& file) {
    const QString name = QFileInfo(file).fileName();
    return error == M3uReadError::NotAFile ? QStringLiteral("%1 is not a playlist file.").arg(name)
                                           : QStringLiteral("%1 cannot be read.").arg(name);
}

}  // namespace

void PlayerWindow::addPaths(const QStringList& paths, bool playNow) {
    if (paths.isEmpty()) return;
    gather_->post([this, paths, playNow](const std::atomic<bool>& stopping) -> std::function<void()> {
        std::vector<std::string> songs = songPathsFor(paths, &stopping);
        return [this, songs = std::move(songs), playNow] { addSongs(songs, playNow); };
    });
}

bool PlayerWindow::gathering() const {
    return !gather_->idle();
}

void PlayerWindow::openPlaylistFile(const QString& file) {
    const std::vector<std::string> now = playlist_->paths();
    if (!now.empty() && now != listAsOpened_) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Open a playlist"),
            QStringLiteral("The playlist was changed. Replace it with %1?").arg(QFileInfo(file).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    const std::string path = QFileInfo(file).absoluteFilePath().toStdString();
    gather_->post([this, path, file](const std::atomic<bool>&) -> std::function<void()> {
        auto list = std::make_shared<M3uList>();
        const M3uReadError error = readM3uFile(path, *list);
        return [this, list, error, file] {
            if (error != M3uReadError::Ok) {
                statusBar()->showMessage(refusalText(error, file));
                return;
            }
            playlist_->setPaths(list->paths);
            listAsOpened_ = list->paths;
            reload(-1, 0, false);
            const QString skipped = skippedText(*list);
            if (!skipped.isEmpty()) statusBar()->showMessage(skipped);
        };
    });
}
