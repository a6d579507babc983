// The tree widget's own drags move rows; drops from outside carry URLs of
// files and folders, handed on as they are (the window searches folders
// off its thread). Details come back from the reading thread in batches
// and are matched to rows by their ids, so that rows moved, sorted or
// removed meanwhile get theirs or none.
#include "playlist_view.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QShortcut>
#include <unordered_map>

#include "player/song_paths.h"
#include "song_texts.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
// The reason a song cannot be played, kept with its row. A row without one counts as playable, and
// failed() asks nothing else.
constexpr int kFailureRole = Qt::UserRole + 1;
// Ids tell rows apart where paths cannot, since the same file may be listed twice, and they stay
// with a row when its position changes.
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kSortRole = Qt::UserRole + 3;  // per column: what a click on its header sorts by
constexpr size_t kDetailsBatch = 64;         // songs read before the rows are updated

// Drags of this list's own rows have the view as their source, and a drag without URLs carries no
// files. Both are left to the tree widget's own handling.
bool fromOutside(const QDropEvent* event, const QWidget* self) {
    return event->source() != self && event->mimeData()->hasUrls();
}

// The event's own choice among what is offered falls on a move when a move
// is offered without a copy.
Qt::DropAction harmlessAction(Qt::DropActions offered) {
    // Copy comes first, then link. An offer of a move alone gets IgnoreAction, because a source
    // told that its files were moved may delete the originals.
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

QString fileNameOf(const QTreeWidgetItem* song) {
    return QFileInfo(song->data(0, kPathRole).toString()).fileName();
}

// Whole seconds, rounded down. Below an hour clockText does it all; 3725000 ms is 3725 s, so hour
// 1 is split off and the remaining 125 s are padded with zeros to five characters, giving 1:02:05.
QString totalText(int64_t ms) {
    const int64_t seconds = ms / 1000;
    if (seconds < 3600) return clockText(seconds, 1);
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600)
        .arg(clockText(seconds % 3600, 1).rightJustified(5, '0'));
}

}  // namespace

// Lengths compare as numbers, because as text 10:00 would come before 9:00. Rows not yet read hold
// -1 and so come first in ascending order. The other columns compare by the user's locale,
// ignoring case.
bool PlaylistItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, kSortRole), theirs = other.data(column, kSortRole);
    if (column == PlaylistView::LengthColumn) return mine.toLongLong() < theirs.toLongLong();
    return QString::localeAwareCompare(mine.toString().toCaseFolded(), theirs.toString().toCaseFolded()) < 0;
}

// Takes the base class of the enter, move and drop events, so that one rule answers all three. The
// result tells a drop handler whether there are URLs to take.
bool acceptFileDrag(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return false;
    }
    event->setDropAction(harmlessAction(event->possibleActions()));
    event->accept();
    return true;
}

// URLs that are not local files are left out, so the list can be empty even after acceptFileDrag
// said yes.
QStringList droppedPaths(const QDropEvent* event) {
    QStringList local;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) local << url.toLocalFile();
    return local;
}

// Folders are searched with all their subfolders, which can take long. The flag is handed to the
// search by pointer, so it has to outlive this call.
std::vector<std::string> songPathsFor(const QStringList& paths, const std::atomic<bool>* stop) {
    std::vector<std::string> arguments;
    for (const QString& path : paths) arguments.push_back(path.toStdString());
    SongPathOptions options;
    options.recursive = true;
    options.stop = stop;
    return collectSongPaths(arguments, options);
}

PlaylistView::PlaylistView(QWidget* parent) : QTreeWidget(parent) {
    setAccessibleName(QStringLiteral("Playlist"));
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Length"),
                     QStringLiteral("Format")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAcceptDrops(true);
    setAlternatingRowColors(true);
    // Drops are allowed on the root but not on songs (makeItem takes that flag away), so a dragged
    // row lands between others and never becomes a child of one. The rest of the class counts on a
    // flat list.
    invisibleRootItem()->setFlags(invisibleRootItem()->flags() | Qt::ItemIsDropEnabled);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(AuthorColumn, QHeaderView::Interactive);
    header()->resizeSection(AuthorColumn, 160);
    for (int column : {LengthColumn, FormatColumn})
        header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // A shown indicator has already turned on the click: its order is the one asked for.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // With no indicator shown, before the first sort or after a drag has ended one, a click
        // starts in ascending order.
        sortBy(column,
               header()->isSortIndicatorShown() ? header()->sortIndicatorOrder() : Qt::AscendingOrder);
    });
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* song) { Q_EMIT rowActivated(row(song)); });
    // Rows can leave by ways that pass through no method here, such as a drag to another list, so
    // the count and total follow the model's own signal.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { updateSummary(); });

    details_ = new WorkQueue(this);
    filter_ = new QLineEdit;
    filter_->setPlaceholderText(QStringLiteral("Filter by title, author or file name (Ctrl+F)"));
    filter_->setAccessibleName(QStringLiteral("Filter the playlist"));
    connect(filter_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    summary_ = new QLabel;
    summary_->setAccessibleName(QStringLiteral("Playlist length"));
    summary_->setTextFormat(Qt::PlainText);
    // The label's text asks for no width of its own, so a long summary cannot force the window
    // wider.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* find =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        filter_->setFocus(Qt::ShortcutFocusReason);
        filter_->selectAll();
    });
    auto* heard =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(heard, &QShortcut::activated, this, [this] { showHeard(); });
    // Escape works only while the filter field has the focus, unlike the two shortcuts above,
    // which work anywhere in the window.
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), filter_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(clear, &QShortcut::activated, filter_, &QLineEdit::clear);
    updateSummary();
}

// The field and label live where the window put them; those it did not
// place are the view's to delete.
PlaylistView::~PlaylistView() {
    // Reading jobs hold a pointer to this view, so their queue goes first, while the view is still
    // whole. The null afterwards is what updateSummary checks if it is called during the rest of
    // the teardown.
    delete details_;
    details_ = nullptr;
    if (filter_ != nullptr && filter_->parent() == nullptr) delete filter_;
    if (summary_ != nullptr && summary_->parent() == nullptr) delete summary_;
}

// The file name stands in for the title, as text and as sort key, until the details arrive. A
// length key of -1 means not read yet. The caller owns the item until it is put in the tree.
PlaylistItem* PlaylistView::makeItem(const std::string& path) const {
    const QString qpath = QString::fromStdString(path);
    auto* song = new PlaylistItem;
    const QString name = QFileInfo(qpath).fileName();
    song->setText(TitleColumn, name);
    song->setData(TitleColumn, kSortRole, name);
    song->setData(LengthColumn, kSortRole, qlonglong{-1});
    song->setTextAlignment(LengthColumn, Qt::AlignRight | Qt::AlignVCenter);
    song->setData(0, kPathRole, qpath);
    song->setData(0, kIdRole, QVariant::fromValue<qulonglong>(nextId_++));
    song->setToolTip(TitleColumn, qpath);
    song->setFlags((song->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    return song;
}

std::vector<std::string> PlaylistView::paths() const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count()));
    for (int row = 0; row < count(); ++row)
        out.push_back(item(row)->data(0, kPathRole).toString().toStdString());
    return out;
}

// Goes through the same rows in the same order as paths(), filtered ones included, so that entry n
// of both belongs to the same song. The window pairs them up by index.
std::vector<uint64_t> PlaylistView::ids() const {
    std::vector<uint64_t> out;
    out.reserve(static_cast<size_t>(count()));
    for (int row = 0; row < count(); ++row) out.push_back(item(row)->data(0, kIdRole).toULongLong());
    return out;
}

void PlaylistView::addPaths(const std::vector<std::string>& paths) {
    QList<QTreeWidgetItem*> songs;
    std::vector<std::pair<uint64_t, std::string>> toRead;
    for (const std::string& path : paths) {
        PlaylistItem* song = makeItem(path);
        toRead.emplace_back(song->data(0, kIdRole).toULongLong(), path);
        applyFilter(song);
        songs << song;
    }
    addTopLevelItems(songs);
    // Hiding is a matter of the view, so a row can be hidden only once it is in the tree.
    for (QTreeWidgetItem* song : songs) applyFilter(song);
    // Posted before the summary is written, since updateSummary asks the queue whether it is idle.
    readDetails(toRead);
    updateSummary();
}

void PlaylistView::setPaths(const std::vector<std::string>& paths) {
    clear();
    // The old row number means nothing in the new list. Details still on their way for the old
    // rows find no matching id and are dropped.
    current_ = -1;
    addPaths(paths);
}

// The songs' details read on the view's thread, a batch at a time.
void PlaylistView::readDetails(const std::vector<std::pair<uint64_t, std::string>>& songs) {
    if (songs.empty()) return;
    // Runs off the window's thread, so it touches no rows and only hands back closures that do.
    // The songs are captured by value because the caller's list is gone by then. For 150 songs,
    // two batches of 64 are delivered on the way and the last 22 come with the returned closure.
    details_->post([this, songs](const std::atomic<bool>& stopping) -> std::function<void()> {
        std::vector<std::pair<uint64_t, SongSummary>> read;
        for (const auto& [id, path] : songs) {
            // An empty function means there is nothing left to do on the view; songs read since
            // the last batch are dropped.
            if (stopping) return {};
            read.emplace_back(id, summarizeSong(path));
            if (read.size() == kDetailsBatch) {
                details_->deliver([this, batch = std::move(read)] { showDetails(batch); });
                read.clear();
            }
        }
        return [this, read = std::move(read)] {
            showDetails(read);
            updateSummary();
        };
    });
}

void PlaylistView::showDetails(const std::vector<std::pair<uint64_t, SongSummary>>& read) {
    // Points into the caller's batch, which outlives this call, so erasing an entry leaves the
    // summary usable. Each match is erased so that the loop can end as soon as the batch is used
    // up.
    std::unordered_map<uint64_t, const SongSummary*> byId;
    for (const auto& [id, summary] : read) byId.emplace(id, &summary);
    for (int row = 0; row < count() && !byId.empty(); ++row) {
        QTreeWidgetItem* song = item(row);
        const auto found = byId.find(song->data(0, kIdRole).toULongLong());
        if (found == byId.end()) continue;
        const SongSummary& summary = *found->second;
        byId.erase(found);
        if (!summary.read) {
            markFailed(row, QString::fromStdString(summary.problem));
            continue;
        }
        const QString title = songText(summary.title);
        // A row already marked as failed keeps its reason on show, though its sort key and other
        // columns are still filled in.
        if (!failed(row) && !title.isEmpty()) song->setText(TitleColumn, title);
        song->setData(TitleColumn, kSortRole, title.isEmpty() ? fileNameOf(song) : title);
        song->setText(AuthorColumn, songText(summary.author));
        song->setData(AuthorColumn, kSortRole, song->text(AuthorColumn));
        song->setText(LengthColumn, clockText(summary.lengthMs, 1000));
        song->setData(LengthColumn, kSortRole, qlonglong{summary.lengthMs});
        song->setText(FormatColumn, QString::fromStdString(summary.format));
        song->setData(FormatColumn, kSortRole, song->text(FormatColumn));
        applyFilter(song);
    }
    updateSummary();
}

int64_t PlaylistView::knownLengthMs() const {
    int64_t total = 0;
    for (int row = 0; row < count(); ++row)
        total += std::max<qlonglong>(item(row)->data(LengthColumn, kSortRole).toLongLong(), 0);
    return total;
}

void PlaylistView::updateSummary() {
    if (summary_ == nullptr) return;
    const int songs = count();
    QString text = songs == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(songs);
    if (songs > 0) text += QStringLiteral(", %1").arg(totalText(knownLengthMs()));
    if (songs > 0 && details_ != nullptr && !details_->idle()) text += QStringLiteral(" (reading…)");
    summary_->setText(text);
}

// A song shows while the filter's words are all in its title, author or
// file name, whatever their case.
void PlaylistView::applyFilter(QTreeWidgetItem* song) const {
    // An empty filter gives no words, and then every song shows.
    const QStringList words =
        filter_ != nullptr ? filter_->text().split(QChar(' '), Qt::SkipEmptyParts) : QStringList();
    // The line breaks keep a word from matching across two fields: a title ending in "sun" before
    // an author "set" is no match for "sunset".
    const QString haystack =
        song->text(TitleColumn) + QChar('\n') + song->text(AuthorColumn) + QChar('\n') + fileNameOf(song);
    bool shown = true;
    for (const QString& word : words) shown = shown && haystack.contains(word, Qt::CaseInsensitive);
    song->setHidden(!shown);
}

void PlaylistView::applyFilter() {
    for (int row = 0; row < count(); ++row) applyFilter(item(row));
}

// An invalid id, which callers pass when no song is heard, gives -1 without a search.
int PlaylistView::rowOfId(const QVariant& id) const {
    for (int row = 0; row < count() && id.isValid(); ++row)
        if (item(row)->data(0, kIdRole) == id) return row;
    return -1;
}

// Sorting reorders the list itself (the order songs play in), as a drag
// does; the song heard goes on.
void PlaylistView::sortBy(int column, Qt::SortOrder order) {
    const QTreeWidgetItem* now = item(current_);
    const QVariant heard = now != nullptr ? now->data(0, kIdRole) : QVariant();
    // The comparison asks the tree for its sort column, which comes from the header's indicator,
    // so that is shown and set before the rows are sorted.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    sortItems(column, order);
    current_ = rowOfId(heard);
    Q_EMIT reordered(current_);
}

void PlaylistView::showHeard() {
    QTreeWidgetItem* heard = item(current_);
    if (heard == nullptr) return;
    // Clearing the field runs applyFilter at once through its signal, so the row is visible again
    // before it is scrolled to. A filter that already shows the song is left alone.
    if (heard->isHidden()) filter_->clear();
    setCurrentItem(heard);
    scrollToItem(heard, QAbstractItemView::PositionAtCenter);
    setFocus(Qt::ShortcutFocusReason);
}

void PlaylistView::setCurrent(int entry) {
    for (int row = 0; row < count(); ++row) {
        QTreeWidgetItem* song = item(row);
        // Rows that already look right are skipped: going from row 4 to row 7 changes the fonts of
        // those two only. An entry of -1 leaves no row bold.
        if (song->font(0).bold() == (row == entry)) continue;
        QFont font = song->font(0);
        font.setBold(row == entry);
        for (int column = 0; column < columnCount(); ++column) song->setFont(column, font);
    }
    current_ = entry;
}

void PlaylistView::markFailed(int entry, const QString& reason) {
    QTreeWidgetItem* song = item(entry);
    // The first reason stays, whether it came from reading the file or from trying to play it.
    if (song == nullptr || failed(entry)) return;
    song->setData(0, kFailureRole, reason);
    song->setText(TitleColumn, fileNameOf(song) + QStringLiteral(" — cannot be played: ") + reason);
    song->setToolTip(TitleColumn, song->data(0, kPathRole).toString() + QStringLiteral("\n") + reason);
    for (int column = 0; column < columnCount(); ++column)
        song->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
}

bool PlaylistView::failed(int entry) const {
    return !failure(entry).isEmpty();
}

QString PlaylistView::failure(int entry) const {
    const QTreeWidgetItem* song = item(entry);
    return song != nullptr ? song->data(0, kFailureRole).toString() : QString();
}

void PlaylistView::dragEnterEvent(QDragEnterEvent* event) {
    if (!fromOutside(event, this)) return QTreeWidget::dragEnterEvent(event);
    acceptFileDrag(event);
}

void PlaylistView::dragMoveEvent(QDragMoveEvent* event) {
    if (!fromOutside(event, this)) return QTreeWidget::dragMoveEvent(event);
    acceptFileDrag(event);
}

// A move inside the list keeps the song heard by its item (and ends a
// sorted order); a drop from outside adds the songs it names.
void PlaylistView::dropEvent(QDropEvent* event) {
    if (fromOutside(event, this)) {
        if (acceptFileDrag(event)) Q_EMIT pathsDropped(droppedPaths(event));
        return;
    }
    // The item is remembered instead of its row number, because the tree widget is about to move
    // rows about.
    QTreeWidgetItem* heard = item(current_);
    QTreeWidget::dropEvent(event);
    header()->setSortIndicatorShown(false);
    current_ = heard != nullptr ? row(heard) : -1;
    Q_EMIT reordered(current_);
}

// Rows dragged to another list as a move leave this one: the list is edited
// as by Remove.
void PlaylistView::startDrag(Qt::DropActions actions) {
    // By id: the item heard may be gone with the rows.
    const QTreeWidgetItem* now = item(current_);
    const QVariant heard = now != nullptr ? now->data(0, kIdRole) : QVariant();
    const int before = count();
    QTreeWidget::startDrag(actions);
    // The drag has ended by now. A move within the list was already handled by dropEvent and
    // leaves the count unchanged, as a cancelled drag does; only rows that left for elsewhere go
    // on from here.
    if (count() == before) return;
    // This is -1 if the song heard was among the rows that left.
    current_ = rowOfId(heard);
    Q_EMIT reordered(current_);
}
