#pragma once
// PrefsStore: the persistent integer settings of one game (coins, level, age), as an engine service.
//
// Reads never touch the disk: every value is loaded into a map when the store opens. Set and Delete change
// the map and remember the key; Save writes every remembered change in one SQLite transaction.
//
// Durability without stalling the frame. The file is a SQLite database in write-ahead-log mode with
// synchronous=NORMAL, so the commit inside Save is a write() of a few pages into the log: once Save returns
// the bytes are in the OS page cache and a killed process loses nothing. The frame thread never waits for an
// fsync: automatic checkpoints are off on its connection, and a background syncer (WalSyncer) checkpoints
// after each Save, which forces the log and then the database to the disk, so a power cut a moment later
// loses nothing either. A power cut before that can drop the newest commits but never tears one: the log is
// checksummed.
//
// Failures never stop the game. A file that is not a database, is damaged or has a foreign schema is logged,
// renamed to "<name>.damaged-<UTC time>" and replaced by an empty store; a file that cannot be opened for
// writing (a full disk, an I/O error, a lock, no permission, a directory in its place) is logged and the
// store goes on in memory, with whatever it could read (its write-ahead log included). Anything but a regular
// file in the place of the file or its journal, log or shared-memory file (a link, a pipe, a device) is never
// opened, renamed or followed. While the reason may pass, Save and the end of each frame try the file again,
// at most once per retry interval of real time; each kind of failure is logged once. Once the file opens,
// every value in memory is written over what the file had (they are newer; unless the file could not be read
// whole at start-up: then the file's values stay and this run never writes those keys), keys deleted in
// memory are deleted there, and the store carries on as a file store. A file removed while the game runs (its
// folder deleted) is created again at the next Save with every value held.
//
// No write waits for a lock another process holds: a failed Save (disk full, a lock) is logged once, its
// changes stay pending and the end of a later frame tries again. Only at exit does the store wait, for a
// lock at most kExitRetry, and then it logs what could not be written.
//
// Where the file lives only as long as the process (a browser tab's folder is in memory), the target keeps a
// lasting copy of its own (platform/core/Platform.h): the store starts from what that copy holds, and each
// landed commit hands it the same changes, keys that were not changed untouched.
//
// Frame thread only.
#include <bitset>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/store/PrefsFile.h"

namespace fl {

class WalSyncer;

struct PrefsSettings {
    std::string directory;  // the per-user data directory or --save-dir; created when missing
    std::string fileName = "prefs.db";
    bool inMemory = false;  // no file at all (tests, tools)
    // How often a store that fell back to memory tries its file again, and the clock it measures that on
    // (tests set their own).
    std::chrono::milliseconds retryInterval{3000};
    std::function<std::chrono::steady_clock::time_point()> clock = {};

    static PrefsSettings InMemory() {
        PrefsSettings s;
        s.inMemory = true;
        return s;
    }
};

class PrefsStore : public EngineService {
  public:
    explicit PrefsStore(PrefsSettings settings = {});
    // Saves what is pending and closes the file: the last close also folds the log into the database.
    ~PrefsStore() override;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    // Sets a value that only ever gets better (a record, a level reached): the better of `value` and what is
    // held, and in the file the better of that and what the file holds by then, so no other writer's
    // progress is ever written over. DeleteKey and DeleteAll still remove it.
    void SetIntKeeping(std::string_view key, int value, PrefsKeep keep);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits every change since the last Save. False when the file could not be written (the changes stay
    // pending); true also for a store that lives in memory.
    bool Save();

    // Backed by a file; false for an in-memory store, chosen or fallen back to.
    bool persistent() const { return file_ != nullptr; }
    // Holds changes that are not in the file yet (never, for a store in memory by choice).
    bool unwritten() const;

    // Retries a write that failed, or a file that could not be opened.
    void OnLateFrame() override;
    // The database file's path (empty in memory by choice).
    const std::string& path() const { return path_; }

  private:
    // Where the store stands; every change of mode goes through one of the transitions below.
    //   Off: in memory by choice, no file.
    //   Writing: the file is open and took the last write.
    //   LockMet: the last write met a lock another connection holds; said only if it is still held at the
    //     retry (our own syncer's, met at an unlucky moment, is gone by then).
    //   LockHeld: writes keep meeting that lock (said); the end of each frame tries again, the exit waits.
    //   WriteFailing: writes fail for another reason (said once); the end of each frame tries again.
    //   Waiting: in memory, the file could not be opened for a reason that may pass; tried each interval.
    //   WaitingForLock: the same, because another connection holds its lock (the exit waits for it).
    //   MemoryForRun: in memory for the rest of the run.
    enum class Mode { Off, Writing, LockMet, LockHeld, WriteFailing, Waiting, WaitingForLock, MemoryForRun };

    bool InFile() const { return mode_ == Mode::Writing || WriteRetried(); }
    bool WriteRetried() const {
        return mode_ == Mode::LockMet || mode_ == Mode::LockHeld || mode_ == Mode::WriteFailing;
    }
    bool WaitingForFile() const { return mode_ == Mode::Waiting || mode_ == Mode::WaitingForLock; }
    bool Locked() const {
        return mode_ == Mode::LockMet || mode_ == Mode::LockHeld || mode_ == Mode::WaitingForLock;
    }

    // Transitions.
    void EnterMemory(PrefsFailure failure);  // the file cannot be opened, now or for the run
    void WriteFailed(bool busy, const std::string& why);
    void WriteLanded();

    void AdoptLastingSettings();
    // Hands a landed commit to the target's lasting copy, where it keeps one (platform/core/Platform.h).
    void HandOn(bool clearAll, const PrefsChanges& changes) const;
    PrefsOpenResult OpenFile(std::map<std::string, int, std::less<>>& values, int busyTimeoutMs);
    void FallBackToMemory(const PrefsOpenResult& failed);
    bool Reopen(bool now);
    void Recreate();
    bool Write(bool now);
    bool HasChanges() const { return !pending_.empty() || clearPending_; }
    void ReportUnwritten() const;

    Mode mode_ = Mode::Off;
    std::string directory_;
    std::string path_;
    std::chrono::milliseconds retryInterval_{};
    std::function<std::chrono::steady_clock::time_point()> clock_;
    std::chrono::steady_clock::time_point nextRetry_{};
    std::bitset<8> saidFailures_;  // the kinds of open failure already logged, by PrefsFailure
    std::chrono::steady_clock::time_point nextWrite_{};
    bool readWhole_ = true;  // start-up read all the file held (false: the file's values win on reopen)
    std::map<std::string, int, std::less<>> values_;
    std::map<std::string, std::optional<int>, std::less<>> pending_;  // nullopt: deleted
    bool clearPending_ = false;                                       // DeleteAll since the last Save
    // Keys whose values in the file this run never read (see Reopen): changed in memory, never written.
    std::set<std::string, std::less<>> kept_;
    PrefsKeeps keeps_;  // the keys set through SetIntKeeping, whatever writes them (a reopen's rewrite too)
    std::unique_ptr<PrefsFile> file_;
    std::unique_ptr<WalSyncer> syncer_;
};

}  // namespace fl
