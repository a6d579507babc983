// The playlist pane: songs in columns (title, or the file's name where the
// song has none; author; length; format), sorted by a click on a header,
// reordered by dragging, files and folders dropped from a file manager
// added (accepted as a copy), the song heard in bold, songs that cannot be
// played marked with the reason. Each song's texts and length are read on
// a thread of the view's own, so that a long list never holds the window.
// A filter field (Ctrl+F) shows the songs whose title, author or file name
// hold its words; Ctrl+J shows the song heard; a line sums up the list.
#pragma once

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "player/song_summary.h"
#include "work_queue.h"

// A row of the list; text() and font() without a column are the title's.
class PlaylistItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::font;
    using QTreeWidgetItem::QTreeWidgetItem;
    using QTreeWidgetItem::text;
    QString text() const { return text(0); }
    QFont font() const { return font(0); }
    bool operator<(const QTreeWidgetItem& other) const override;
};

class PlaylistView final : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { TitleColumn, AuthorColumn, LengthColumn, FormatColumn };

    explicit PlaylistView(QWidget* parent = nullptr);
    ~PlaylistView() override;

    std::vector<std::string> paths() const;
    // Each row's lasting id, so that an edit can say where every song went.
    std::vector<uint64_t> ids() const;
    void addPaths(const std::vector<std::string>& paths);
    void setPaths(const std::vector<std::string>& paths);
    // The song heard (-1 none) in bold.
    void setCurrent(int entry);
    int current() const { return current_; }
    // Marks a song that could not be played, with the reason.
    void markFailed(int entry, const QString& reason);
    bool failed(int entry) const;
    QString failure(int entry) const;

    // Rows, as a list of one column would have them.
    int count() const { return topLevelItemCount(); }
    PlaylistItem* item(int row) const { return static_cast<PlaylistItem*>(topLevelItem(row)); }
    int row(const QTreeWidgetItem* item) const {
        return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    }
    QTreeWidgetItem* takeItem(int row) { return takeTopLevelItem(row); }
    void insertItem(int row, QTreeWidgetItem* item) { insertTopLevelItem(row, item); }
    void setCurrentRow(int row) { setCurrentItem(topLevelItem(row)); }

    // The filter field and the line that sums the list up, for the window
    // to place; the view keeps them up to date.
    QLineEdit* filterField() const { return filter_; }
    QLabel* summaryLabel() const { return summary_; }
    // Sorts the list by a column, as a click on its header does.
    void sortBy(int column, Qt::SortOrder order);
    // Scrolls to the song heard and selects it (the filter cleared if it hides it).
    void showHeard();
    // The songs' details all read (none waiting on the reading thread).
    bool detailsRead() const { return details_->idle(); }
    // The list's length in milliseconds: the songs whose length is known.
    int64_t knownLengthMs() const;

Q_SIGNALS:
    // Rows were moved by dragging or sorting (or dragged away to another
    // list): the entry heard is now at currentEntry (-1: it went).
    void reordered(int currentEntry);
    // Files or folders were dropped from outside.
    void pathsDropped(const QStringList& paths);
    // A row was double-clicked or Enter pressed on it.
    void rowActivated(int row);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    PlaylistItem* makeItem(const std::string& path) const;
    void readDetails(const std::vector<std::pair<uint64_t, std::string>>& songs);
    void showDetails(const std::vector<std::pair<uint64_t, SongSummary>>& read);
    void applyFilter(QTreeWidgetItem* song) const;
    void applyFilter();
    void updateSummary();
    int rowOfId(const QVariant& id) const;

    int current_ = -1;
    mutable uint64_t nextId_ = 1;
    WorkQueue* details_ = nullptr;
    QPointer<QLineEdit> filter_;
    QPointer<QLabel> summary_;
};

// The paths a drop or a command line names, folders and their subfolders
// searched for songs. Reads the folders: not for the window's thread.
std::vector<std::string> songPathsFor(const QStringList& paths, const std::atomic<bool>* stop = nullptr);

// A drag of files from outside (a file manager) is taken as a copy or a
// link, never as a move: the file manager would answer a move by deleting
// the files. Offered a move only, it is taken with no action for the
// source to carry out. False, and refused, when it carries no files.
bool acceptFileDrag(QDropEvent* event);
// The local files and folders a drop names.
QStringList droppedPaths(const QDropEvent* event);
