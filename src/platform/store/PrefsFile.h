#pragma once
// PrefsFile: the frame thread's connection to one settings database: opening with a health check, loading
// every row, and committing a batch of changes in one transaction with bound parameters only.
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Status.h"
#include "platform/store/PrefsKeep.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fl {

using PrefsValues = std::map<std::string, int, std::less<>>;
using PrefsChanges = std::map<std::string, std::optional<int>, std::less<>>;  // nullopt: delete the key

// The keys whose value only ever gets better, and which way.
using PrefsKeeps = std::map<std::string, PrefsKeep, std::less<>>;

enum class PrefsOpenError {
    None,
    Damaged,      // not a database, unreadable pages, or a schema that is not ours: set it aside
    Unavailable,  // cannot be opened or written (permissions, a full disk): go on without it
};

// Why a file could not be used, as far as it decides whether trying again later can help: everything but
// Permanent may pass (space frees up, a lock is released, a folder becomes writable or a directory goes).
enum class PrefsFailure {
    None,
    Full,
    Io,
    Busy,       // busy or locked by another connection
    Access,     // no permission, a read-only file or folder
    InTheWay,   // a directory in the file's place, or a file in its folder's
    Permanent,  // the file system or SQLite cannot do what the store needs
};

struct PrefsOpenResult {
    PrefsOpenError error = PrefsOpenError::None;
    std::string reason;
    PrefsFailure failure = PrefsFailure::None;  // for Unavailable
};

class PrefsFile {
  public:
    PrefsFile() = default;
    ~PrefsFile();
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // Opens (creating an empty store when the file is new) and reads every row into `values`. After an
    // Unavailable result `values` holds what could be read. A lock held by another connection is waited for
    // `busyTimeoutMs` at most while opening.
    PrefsOpenResult Open(const std::string& path, PrefsValues& values, int busyTimeoutMs = 2000);
    // Reads every row of a file that cannot be opened for writing, without creating any file beside it,
    // its write-ahead log included: the file and its log are read from a private copy. `complete` is false
    // when only the file itself could be read (its log, if it had one, was left out).
    PrefsOpenResult Read(const std::string& path, PrefsValues& values, bool& complete);
    // One transaction: clears the table first when `clearAll`, then applies `changes`, a key of `keeps`
    // keeping the better value. All or nothing. Never waits for a lock another process holds (`busy` tells
    // that it was held); see WaitWhile.
    Status Commit(bool clearAll, const PrefsChanges& changes, const PrefsKeeps& keeps = {},
                  bool* busy = nullptr);
    // A lock is waited for (briefly) only while `ours` says our own other connection holds it.
    void WaitWhile(std::function<bool()> ours);
    // The file's path no longer names the file this connection has open (removed, or replaced).
    bool Lost() const;

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    PrefsOpenResult Fail(int rc, const std::string& what) const;
    PrefsOpenResult Connect(const std::string& path, const std::string& name, int flags);
    PrefsOpenResult ReadRows(PrefsValues& values, bool& hasTable);
    PrefsOpenResult CheckHealth();
    PrefsOpenResult CheckSchema(bool& hasTable);
    PrefsOpenResult Load(PrefsValues& values);
    PrefsOpenResult PrepareForWriting(bool createTable, int busyTimeoutMs);
    Statement Prepare(const char* sql, int& rc) const;
    int Run(sqlite3_stmt* statement) const;

    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::function<bool()> ours_;
    int oursSeenAt_ = 0;  // the busy wait's last attempt that found the lock ours
    sqlite3* db_ = nullptr;
    Statement begin_, commit_, rollback_, upsert_, upsertHighest_, upsertLowest_, erase_, eraseAll_;
};

}  // namespace fl
