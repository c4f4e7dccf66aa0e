#include "platform/store/WalSyncer.h"

#include <sqlite3.h>

#include "platform/core/Log.h"

namespace fl {

std::unique_ptr<WalSyncer> WalSyncer::Start(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Reading the mode also makes this connection see the log; a checkpoint before that does nothing.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close; db is null if
        // SQLite could not allocate one.
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<WalSyncer>(new WalSyncer(db, path));
}

WalSyncer::WalSyncer(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
    worker_ = platform::WorkerThread::Start([this](std::stop_token) { Run(); });
}

WalSyncer::~WalSyncer() {
    if (worker_) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.reset();  // joins
    }
    sqlite3_close(db_);
}

void WalSyncer::Request() {
    if (!worker_) {
        Checkpoint();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void WalSyncer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_) return;
        requested_ = false;
        lock.unlock();
        syncing_ = true;
        Checkpoint();
        syncing_ = false;
        lock.lock();
    }
}

void WalSyncer::Checkpoint() {
    int logFrames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    // Busy: another checkpoint is running; the next request catches up.
    if (rc == SQLITE_OK && logFrames > 0 && copied == logFrames) {
        // Constant text: it rewrites page 1 so that this thread, not the frame, restarts the log.
        rc = sqlite3_exec(db_, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) return;
    if (failureLogged_) return;
    failureLogged_ = true;
    Log::Error("Stored settings in \"" + path_ +
               "\" could not be synced to the disk: " + sqlite3_errmsg(db_));
}

}  // namespace fl
