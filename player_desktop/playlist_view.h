// The playlist pane: songs by file name (the path as tooltip), reordered by
// dragging, files and folders dropped from a file manager added (accepted
// as a copy), the song heard in bold, songs that could not be played marked
// with the reason.
#pragma once

#include <QDropEvent>
#include <QListWidget>
#include <string>
#include <vector>

class PlaylistView final : public QListWidget {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);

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

Q_SIGNALS:
    // Rows were moved by dragging (or dragged away to another list): the
    // entry heard is now at currentEntry (-1: it went).
    void reordered(int currentEntry);
    // Files or folders were dropped from outside.
    void pathsDropped(const std::vector<std::string>& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    QListWidgetItem* makeItem(const std::string& path) const;

    int current_ = -1;
    mutable uint64_t nextId_ = 1;
};

// The paths a drop or a command line names, folders and their subfolders
// searched for songs.
std::vector<std::string> songPathsFor(const QStringList& paths);

// A drag of files from outside (a file manager) is taken as a copy or a
// link, never as a move: the file manager would answer a move by deleting
// the files. Offered a move only, it is taken with no action for the
// source to carry out. False, and refused, when it carries no files.
bool acceptFileDrag(QDropEvent* event);
// The songs a drop of files names.
std::vector<std::string> droppedSongPaths(const QDropEvent* event);
