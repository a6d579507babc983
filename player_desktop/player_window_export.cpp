// The window's exports: the song heard or the songs selected, in a format
// the dialog offers (the one last chosen first, into the folder last
// chosen, else the user's music folder), at the settings and engine heard. The files are written
// by the export jobs quibrel-cli export runs, on a thread of their own, with
// a progress dialog whose Cancel stops them, after a question before any
// existing file is replaced.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>

#include "export_dialog.h"
#include "player_window.h"

namespace {

// Takes an export from the request to its closing message. exportSongs asks the dialog for a
// target and a format, startExport turns the songs into output names and jobs for an ExportRunner,
// followExport copies the runner's progress to the dialog, and exportFinished clears up and
// reports. The state they share is export_: while it is set an export is under way and no other
// can start, and the progress dialog and timer serve that one export.
QString nameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

// A relative target is taken from the first song's folder.
std::string absoluteTarget(const std::string& target, const std::string& firstSong) {
    // With /music/x/b.ym as the first song, a typed out/a.wav becomes /music/x/out/a.wav, whatever
    // folder the program was started from.
    const QString typed = QString::fromStdString(target);
    if (QFileInfo(typed).isAbsolute()) return target;
    return QFileInfo(QString::fromStdString(firstSong)).dir().absoluteFilePath(typed).toStdString();
}

// The folder last exported into while it exists, else the user's music
// folder (XDG), else the home folder.
QString exportFolder(const QString& remembered) {
    // A remembered folder that was deleted or unmounted since fails isDir, and the choice falls
    // through to the next one.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // writableLocation may name a folder that does not exist, hence the second isDir test.
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

// Cancelled songs are left out, since the status bar already tells of the cancel. An empty text
// means that nothing failed, and exportFinished then shows no box.
QString failureList(const std::vector<ExportResult>& results) {
    QString text;
    // Name and reason go into one arg call, so a file name that contains %2 is not taken for a
    // place marker.
    for (const ExportResult& result : results)
        if (result.status != 0 && !result.cancelled)
            text +=
                QStringLiteral("%1: %2\n").arg(nameOf(result.name), QString::fromStdString(result.failure));
    return text.trimmed();
}

}  // namespace

// The song heard, else the one selected.
std::vector<std::string> PlayerWindow::songToExport() const {
    const int heard = playlist_->current();
    const QList<QTreeWidgetItem*> chosen = playlist_->selectedItems();
    // With nothing heard, the selection counts only when it is exactly one row: two selected rows
    // give -1 and so an empty result, which exportSongs answers with its status bar message.
    const int entry = heard >= 0 ? heard : chosen.size() == 1 ? playlist_->row(chosen.front()) : -1;
    if (entry < 0 || playlist_->failed(entry)) return {};
    return {playlist_->paths()[static_cast<size_t>(entry)]};
}

// The songs selected, in the list's order, those that failed left out.
std::vector<std::string> PlayerWindow::selectedSongs() const {
    // Taken once before the loop; the row number indexes both this copy and the widget's items, so
    // the two must have the same order and length.
    const std::vector<std::string> paths = playlist_->paths();
    std::vector<std::string> songs;
    for (int row = 0; row < playlist_->count(); ++row)
        if (playlist_->item(row)->isSelected() && !playlist_->failed(row))
            songs.push_back(paths[static_cast<size_t>(row)]);
    return songs;
}

void PlayerWindow::exportSongs(const std::vector<std::string>& songs) {
    // One export at a time: a second request is dropped without a message.
    if (export_ != nullptr) return;
    if (songs.empty()) {
        statusBar()->showMessage(QStringLiteral("Nothing to export: choose a song in the playlist."));
        return;
    }
    // Several songs go into a folder under names made for them; a single song goes to the one file
    // named in the dialog.
    const bool intoFolder = songs.size() > 1;
    const QFileInfo first(QString::fromStdString(songs.front()));
    QSettings settings;
    const QString folder = exportFolder(settings.value(QStringLiteral("export/folder")).toString());
    // completeBaseName cuts only the last suffix: tune.v2.ym suggests tune.v2 in the folder.
    // startExport passes the target through withExtension later.
    const QString suggested = intoFolder ? folder : folder + QChar('/') + first.completeBaseName();
    ExportDialog dialog(exportFormatChoices(session_.sound.engine), intoFolder, suggested, this,
                        static_cast<int>(soundRate(session_.sound)));
    // findText gives -1 for a format that is not among the choices for the present engine; the
    // dialog then keeps its own first choice.
    const int remembered =
        dialog.formatBox()->findText(settings.value(QStringLiteral("export/format")).toString());
    if (remembered >= 0) dialog.formatBox()->setCurrentIndex(remembered);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string target = absoluteTarget(dialog.target(), songs.front());
    // Remembered as soon as the dialog is accepted, so the choice is kept even if the export is
    // then refused at the question about existing files.
    settings.setValue(QStringLiteral("export/format"), dialog.format().name);
    settings.setValue(QStringLiteral("export/folder"),
                      intoFolder ? QString::fromStdString(target)
                                 : QFileInfo(QString::fromStdString(target)).absolutePath());
    startExport(songs, target, dialog.format());
}

// Asks before replacing files that exist; true to go on.
bool PlayerWindow::mayReplace(const std::vector<std::string>& outputs) {
    QStringList existing;
    for (const std::string& output : outputs)
        if (QFileInfo::exists(QString::fromStdString(output))) existing << nameOf(output);
    if (existing.isEmpty()) return true;
    // The joined names are filled in last, so a percent sign in one of them cannot catch a later
    // argument.
    const QString question = existing.size() == 1
                                 ? QStringLiteral("“%1” already exists. Replace it?").arg(existing.front())
                                 : QStringLiteral("%1 files already exist (%2). Replace them?")
                                       .arg(existing.size())
                                       .arg(existing.join(", "));
    // No is the default button, so pressing Enter at once keeps the files.
    return QMessageBox::question(this, QStringLiteral("Replace files"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Returns false, with export_ still unset, when an export is running, there are no songs, the
// folder cannot be made or the user declines to replace files. True means the runner exists and
// the dialog is up.
bool PlayerWindow::startExport(const std::vector<std::string>& songs, const std::string& target,
                               const ExportFormatChoice& format, ExportRunner::RunJob run) {
    if (export_ != nullptr || songs.empty()) return false;
    // outputs[i] belongs to songs[i]; the loop that builds the jobs relies on this pairing.
    const std::vector<std::string> outputs =
        songs.size() > 1 ? outputsInFolder(songs, target, format.extension)
                         : std::vector<std::string>{withExtension(target, format.extension)};
    // mkpath also succeeds for a folder that is already there, so only a real failure ends here.
    if (songs.size() > 1 && !QDir().mkpath(QString::fromStdString(target))) {
        showExportFailures(
            QStringLiteral("The folder %1 cannot be made.").arg(QString::fromStdString(target)));
        return false;
    }
    if (!mayReplace(outputs)) return false;
    std::vector<ExportJob> jobs;
    for (size_t i = 0; i < songs.size(); ++i)
        jobs.push_back(exportJobFor(songs[i], outputs[i], format, controller_.settings(), session_.sound));
    export_ = std::make_unique<ExportRunner>(std::move(jobs), std::move(run));
    // The range of 1000 matches the permille the runner reports.
    exportProgress_ =
        new QProgressDialog(QStringLiteral("Exporting…"), QStringLiteral("Cancel"), 0, 1000, this);
    exportProgress_->setWindowTitle(QStringLiteral("Export"));
    exportProgress_->setWindowModality(Qt::WindowModal);
    exportProgress_->setMinimumDuration(0);
    // Without these two the dialog would reset and hide itself on reaching 1000, before
    // exportFinished has run.
    exportProgress_->setAutoClose(false);
    exportProgress_->setAutoReset(false);
    // Cancel only asks the runner to stop; the clearing up is left to exportFinished. The test
    // covers a signal that arrives after export_ was reset.
    connect(exportProgress_, &QProgressDialog::canceled, this, [this] {
        if (export_ != nullptr) export_->cancel();
    });
    exportTimer_.start(50);
    exportProgress_->show();
    return true;
}

void PlayerWindow::followExport() {
    if (export_ == nullptr) return;
    // current() can equal the number of jobs once the last is done: 3 of 3 jobs gives index 2,
    // shown as 3 of 3. The subtraction cannot wrap, because startExport refuses an empty list.
    const size_t song = std::min(export_->current(), export_->jobs().size() - 1);
    exportProgress_->setLabelText(QStringLiteral("Exporting %1 (%2 of %3)…")
                                      .arg(nameOf(export_->jobs()[song].song))
                                      .arg(song + 1)
                                      .arg(export_->jobs().size()));
    exportProgress_->setValue(std::max(exportProgress_->value(), export_->permille()));
    if (export_->finished()) exportFinished();
}

void PlayerWindow::exportFinished() {
    exportTimer_.stop();
    // Results, count and cancel flag are copied out first, because the reset below destroys the
    // runner that holds them.
    const std::vector<ExportResult> results = export_->results();
    const size_t asked = export_->jobs().size();
    const bool cancelled = export_->cancelled();
    export_.reset();
    // Deleted from the event loop and not here, since this may run while the dialog is still
    // handling an event.
    exportProgress_->deleteLater();
    exportProgress_ = nullptr;
    const auto written = static_cast<size_t>(std::count_if(
        results.begin(), results.end(), [](const ExportResult& result) { return result.status == 0; }));
    if (cancelled)
        statusBar()->showMessage(
            QStringLiteral("Export cancelled: %1 of %2 songs written.").arg(written).arg(asked));
    else
        statusBar()->showMessage(QStringLiteral("Exported %1 of %2 songs.").arg(written).arg(asked));
    const QString failures = failureList(results);
    if (!failures.isEmpty()) showExportFailures(failures);
    // Comes last, when export_ is already empty, so a receiver can start the next export from
    // here.
    Q_EMIT exportEnded();
}

// Shown without waiting, so that the window goes on.
void PlayerWindow::showExportFailures(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Export"),
                                QStringLiteral("Some songs were not exported."), QMessageBox::Ok, this);
    box->setInformativeText(text);
    // Nobody keeps a pointer to the box: it deletes itself when closed, as open() returns at once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
