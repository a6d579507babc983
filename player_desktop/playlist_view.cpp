// The list widget's own drags move rows; drops from outside carry URLs of
// files and folders, which are gathered as the command line gathers them.
#include "playlist_view.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>

#include "player/song_paths.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kFailureRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;

bool fromOutside(const QDropEvent* event, const QWidget* self) {
    return event->source() != self && event->mimeData()->hasUrls();
}

// The event's own choice among what is offered falls on a move when a move
// is offered without a copy.
Qt::DropAction harmlessAction(Qt::DropActions offered) {
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

}  // namespace

bool acceptFileDrag(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return false;
    }
    event->setDropAction(harmlessAction(event->possibleActions()));
    event->accept();
    return true;
}

std::vector<std::string> droppedSongPaths(const QDropEvent* event) {
    QStringList local;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) local << url.toLocalFile();
    return songPathsFor(local);
}

std::vector<std::string> songPathsFor(const QStringList& paths) {
    std::vector<std::string> arguments;
    for (const QString& path : paths) arguments.push_back(path.toStdString());
    SongPathOptions options;
    options.recursive = true;
    return collectSongPaths(arguments, options);
}

PlaylistView::PlaylistView(QWidget* parent) : QListWidget(parent) {
    setAccessibleName(QStringLiteral("Playlist"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAcceptDrops(true);
    setAlternatingRowColors(true);
}

QListWidgetItem* PlaylistView::makeItem(const std::string& path) const {
    const QString qpath = QString::fromStdString(path);
    auto* item = new QListWidgetItem(QFileInfo(qpath).fileName());
    item->setData(kPathRole, qpath);
    item->setData(kIdRole, QVariant::fromValue<qulonglong>(nextId_++));
    item->setToolTip(qpath);
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    return item;
}

std::vector<std::string> PlaylistView::paths() const {
    std::vector<std::string> out;
    for (int row = 0; row < count(); ++row)
        out.push_back(item(row)->data(kPathRole).toString().toStdString());
    return out;
}

std::vector<uint64_t> PlaylistView::ids() const {
    std::vector<uint64_t> out;
    for (int row = 0; row < count(); ++row) out.push_back(item(row)->data(kIdRole).toULongLong());
    return out;
}

void PlaylistView::addPaths(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) addItem(makeItem(path));
}

void PlaylistView::setPaths(const std::vector<std::string>& paths) {
    clear();
    current_ = -1;
    addPaths(paths);
}

void PlaylistView::setCurrent(int entry) {
    for (int row = 0; row < count(); ++row) {
        QFont font = item(row)->font();
        font.setBold(row == entry);
        item(row)->setFont(font);
    }
    current_ = entry;
}

void PlaylistView::markFailed(int entry, const QString& reason) {
    QListWidgetItem* song = item(entry);
    if (song == nullptr || failed(entry)) return;
    const QString name = QFileInfo(song->data(kPathRole).toString()).fileName();
    song->setData(kFailureRole, reason);
    song->setText(name + QStringLiteral(" — cannot be played: ") + reason);
    song->setToolTip(song->data(kPathRole).toString() + QStringLiteral("\n") + reason);
    song->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
}

bool PlaylistView::failed(int entry) const {
    return !failure(entry).isEmpty();
}

QString PlaylistView::failure(int entry) const {
    const QListWidgetItem* song = item(entry);
    return song != nullptr ? song->data(kFailureRole).toString() : QString();
}

void PlaylistView::dragEnterEvent(QDragEnterEvent* event) {
    if (!fromOutside(event, this)) return QListWidget::dragEnterEvent(event);
    acceptFileDrag(event);
}

void PlaylistView::dragMoveEvent(QDragMoveEvent* event) {
    if (!fromOutside(event, this)) return QListWidget::dragMoveEvent(event);
    acceptFileDrag(event);
}

// A move inside the list keeps the song heard by its item; a drop from
// outside adds the songs it names.
void PlaylistView::dropEvent(QDropEvent* event) {
    if (fromOutside(event, this)) {
        if (acceptFileDrag(event)) Q_EMIT pathsDropped(droppedSongPaths(event));
        return;
    }
    QListWidgetItem* heard = item(current_);
    QListWidget::dropEvent(event);
    current_ = heard != nullptr ? row(heard) : -1;
    Q_EMIT reordered(current_);
}

// Rows dragged to another list as a move leave this one: the list is edited
// as by Remove.
void PlaylistView::startDrag(Qt::DropActions actions) {
    // By id: the item heard may be gone with the rows.
    const QListWidgetItem* now = item(current_);
    const QVariant heard = now != nullptr ? now->data(kIdRole) : QVariant();
    const int before = count();
    QListWidget::startDrag(actions);
    if (count() == before) return;
    current_ = -1;
    for (int row = 0; row < count() && heard.isValid(); ++row)
        if (item(row)->data(kIdRole) == heard) current_ = row;
    Q_EMIT reordered(current_);
}
