#pragma once
// Recovery copies of unsaved work, without widgets.
//
// While a document has unsaved changes its text is kept in the user's state
// folder, $XDG_STATE_HOME/orvane/ (default ~/.local/state/orvane/, 0700), in
// one file per document and process, 0600:
//
//     <key>-<token>.recovery
//
// key: the first 32 hex digits of the SHA-256 of the document's absolute
// path, or "untitled" for a document without a file; token: random, one per
// process, so that two windows (two processes) never write over each other's
// copy. The process that wrote a copy holds an flock on it for as long as it
// lives; a copy that nobody holds was left by a process that ended without
// closing its window (a crash, kill -9, a power cut), and is the one to offer
// when its file is opened next, or at the next start for an untitled one.
//
// The caller's thread only copies the editor's text; a worker thread of its
// own encodes it (UTF-8, piece by piece) into a uniquely named temporary file
// beside the copy, syncs it and renames it over the previous copy. Nothing in the state folder is reached
// through a symbolic link, and a copy that is not a regular file of the
// user's own, private to them, is never read.

#include "platform/codecs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A copy left behind by a process that is gone. While this object lives it
// holds the copy's lock, so no other window offers the same copy meanwhile.
class LeftCopy {
public:
    LeftCopy() = default;
    ~LeftCopy();
    LeftCopy(const LeftCopy &) = delete;
    LeftCopy &operator=(const LeftCopy &) = delete;

    QString documentPath;  // absolute; empty for an untitled document
    TextEncoding encoding = TextEncoding::None;
    QDateTime written;     // when the text was taken, UTC
    QString text;          // LF line breaks

private:
    friend class DocumentRecovery;
    int fd = -1;
    std::string name;  // within the state folder
};

class DocumentRecovery {
public:
    DocumentRecovery();
    // Writes a queued copy and keeps this process's copy: a window that is
    // torn down without closing (an exception on its way out) is no clean
    // exit, and its copy is offered again.
    ~DocumentRecovery();
    DocumentRecovery(const DocumentRecovery &) = delete;
    DocumentRecovery &operator=(const DocumentRecovery &) = delete;

    // $XDG_STATE_HOME/orvane, or ~/.local/state/orvane when that is not set
    // to an absolute path.
    static QString FolderPath();
    // The name part before "-<token>.recovery" for a document ("" untitled).
    static QString KeyOf(const QString &documentPath);

    // Queues a copy of the text (the editor's pieces, LF breaks) of the
    // document at documentPath ("" untitled); a copy still waiting is
    // replaced. The pieces are read before this returns.
    void Keep(const QString &documentPath, TextEncoding encoding, const QDateTime &when,
              const std::vector<QStringView> &pieces);
    // Drops a queued copy, waits for one being written and removes this
    // process's copy from the folder.
    void Discard();
    // Waits until the queued copy is on disk (or has failed).
    void Flush();
    // The full path of this process's copy once one is on disk; empty otherwise.
    QString OwnCopyPath();

    // The newest copy of documentPath ("" untitled) that no running process
    // holds, read whole; null when there is none.
    std::unique_ptr<LeftCopy> FindLeftCopy(const QString &documentPath);
    // The left copy becomes this process's copy (renamed, still locked).
    void Adopt(LeftCopy &copy);
    // Deletes the left copy.
    void Remove(LeftCopy &copy);

private:
    struct Job {
        std::string name;
        QByteArray header;  // up to the length of the text's bytes
        QString text;
    };

    void run();
    bool write(const Job &job);  // on the worker
    void dropHeldLocked();       // with `lock` held and the worker idle

    std::string token;
    std::mutex lock;
    std::condition_variable changed;
    std::thread worker;
    bool stopping = false;
    bool busy = false;
    std::unique_ptr<Job> pending;
    int heldFd = -1;        // this process's copy, locked
    std::string heldName;
};

// The question shown for a left copy: which document, when the copy was
// taken, a note when the file on disk is newer than the copy, and what each
// answer does. fileModified: the document file's modification time (invalid
// for an untitled document).
QString RecoveryQuestion(const LeftCopy &copy, const QDateTime &fileModified);
