#pragma once
// WalSyncer: a background thread that makes committed settings safe against power loss, so that the frame
// thread's commits stay plain writes into the write-ahead log.
//
// After each request it checkpoints on its own connection: the log is fsynced, copied into the database and
// the database fsynced. Once the log is fully copied, SQLite starts it over at the next write, and the
// connection that writes first must fsync the new log header. To keep that fsync off the frame thread the
// syncer writes first itself: a one-page mark (the schema version, rewritten unchanged). The frame only waits
// if it saves within that one fsync, and then only for it.
//
// The browser build has no threads: there Request checkpoints at once, on the calling thread.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Platform.h"

struct sqlite3;

namespace fl {

class WalSyncer {
  public:
    // Opens a second connection to the database at `path`, which must already be in write-ahead-log mode.
    // Null, with a reason, when it cannot.
    static std::unique_ptr<WalSyncer> Start(const std::string& path, std::string* error);
    // Finishes a sync that is under way, then stops; the final checkpoint is the frame connection's close.
    ~WalSyncer();
    WalSyncer(const WalSyncer&) = delete;
    WalSyncer& operator=(const WalSyncer&) = delete;

    // Asks for a sync soon; requests that arrive during one are folded into the next.
    void Request();
    // A sync is under way: a lock on the file may be this syncer's, held for one fsync.
    bool syncing() const { return syncing_; }

  private:
    WalSyncer(sqlite3* db, std::string path);
    void Run();
    void Checkpoint();

    sqlite3* db_;
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    std::atomic<bool> syncing_ = false;
    bool failureLogged_ = false;                      // the syncing thread only
    std::unique_ptr<platform::WorkerThread> worker_;  // none without threads: then Request syncs at once
};

}  // namespace fl
