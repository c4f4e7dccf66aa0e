#include "platform/store/PrefsStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/store/PrefsFile.h"
#include "platform/store/WalSyncer.h"

namespace fl {
namespace {

namespace fs = std::filesystem;

// A retry runs inside a frame: it never waits for a lock and tries again at the next interval.
constexpr int kStartBusyTimeoutMs = 2000;
constexpr int kRetryBusyTimeoutMs = 0;
// After a failed write the end of a frame tries again this often; at exit, a lock is waited out this long.
constexpr std::chrono::milliseconds kWriteRetry{250};
constexpr std::chrono::seconds kExitRetry{3};

PrefsFailure FailureOf(const std::error_code& ec) {
    if (ec == std::errc::no_space_on_device) return PrefsFailure::Full;
    if (ec == std::errc::io_error) return PrefsFailure::Io;
    if (ec == std::errc::device_or_resource_busy) return PrefsFailure::Busy;
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        return PrefsFailure::Access;
    return PrefsFailure::InTheWay;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// What is in the place of the file or of its journal, log or shared-memory file when that is not a regular
// file, or empty. Opening would follow a link out of the folder, block on a pipe or write into a device.
std::string NotAFile(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::string place = path + suffix;
        struct stat st {};
        if (lstat(place.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        const char* kind = S_ISLNK(st.st_mode)    ? "symbolic link"
                           : S_ISFIFO(st.st_mode) ? "named pipe"
                           : S_ISDIR(st.st_mode)  ? "directory"
                           : S_ISSOCK(st.st_mode) ? "socket"
                                                  : "device";
        return std::string("a ") + kind +
               (*suffix ? " is in the place of \"" + place + "\"" : std::string(" is in its place"));
    }
    return {};
}

// Renames the file and its log files to "<path>.damaged-<time>[-n]"; the log goes too, or SQLite would replay
// its frames into the new file. Returns the new path of the file, or empty with `error` set.
std::string SetAside(const std::string& path, std::error_code& error) {
    const std::string stamped = path + ".damaged-" + UtcStamp();
    std::string aside = stamped;
    for (int n = 1; fs::exists(aside, error) || fs::exists(aside + "-wal", error); ++n)
        aside = stamped + "-" + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!fs::exists(path + suffix, error)) continue;
        fs::rename(path + suffix, aside + suffix, error);
        if (error) return {};
    }
    return aside;
}

}  // namespace

PrefsStore::PrefsStore(PrefsSettings settings) {
    if (settings.inMemory) return;
    mode_ = Mode::Writing;
    directory_ = settings.directory;
    path_ = (fs::path(settings.directory) / settings.fileName).string();
    retryInterval_ = settings.retryInterval;
    clock_ = settings.clock ? std::move(settings.clock) : [] { return std::chrono::steady_clock::now(); };
    // No folder is no file, never one beside wherever the game was started.
    if (directory_.empty()) {
        FallBackToMemory(
            {PrefsOpenError::Unavailable, "no folder was found for it", PrefsFailure::Permanent});
        return;
    }
    PrefsOpenResult opened = OpenFile(values_, kStartBusyTimeoutMs);
    if (opened.error != PrefsOpenError::None) {
        // What the failed open read may be partial; the read meant for a file that cannot be written says
        // whether it got everything.
        values_.clear();
        std::error_code ec;
        fs::file_status status = fs::symlink_status(path_, ec);
        if (ec) {
            readWhole_ = false;  // cannot even be looked at
        } else if (fs::is_regular_file(status)) {
            if (opened.failure == PrefsFailure::InTheWay ||
                PrefsFile().Read(path_, values_, readWhole_).error != PrefsOpenError::None)
                readWhole_ = false;
        }
        FallBackToMemory(opened);
        return;
    }
    AdoptLastingSettings();
}

PrefsStore::~PrefsStore() {
    Save();
    // A lock may be let go in a moment; anything else will not pass while the game closes.
    const auto giveUp = std::chrono::steady_clock::now() + kExitRetry;
    auto left = [&] { return mode_ != Mode::Off && HasChanges(); };
    while (left() && Locked() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Write(true);
    }
    // A store that went on in memory for another reason said so when it did.
    if (left() && (InFile() || Locked())) ReportUnwritten();
    syncer_.reset();
    file_.reset();
}

bool PrefsStore::unwritten() const {
    return mode_ != Mode::Off && (!InFile() || HasChanges());
}

void PrefsStore::ReportUnwritten() const {
    std::string what = clearPending_ ? "every setting deleted" : "";
    for (const auto& [key, value] : pending_) {
        if (!what.empty()) what += ", ";
        what += key + (value ? " = " + std::to_string(*value) : " deleted");
    }
    Log::Error("Stored settings could not be written to \"" + path_ +
               "\" before the game closed; not written: " + what + ".");
}

void PrefsStore::OnLateFrame() {
    if ((WriteRetried() && clock_() >= nextWrite_) || (WaitingForFile() && HasChanges())) Write(false);
}

PrefsOpenResult PrefsStore::OpenFile(PrefsValues& values, int busyTimeoutMs) {
    fs::path dir(directory_);
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec)
            return {PrefsOpenError::Unavailable, "its directory cannot be created: " + ec.message(),
                    FailureOf(ec)};
    }
    if (std::string inTheWay = NotAFile(path_); !inTheWay.empty())
        return {PrefsOpenError::Unavailable, inTheWay, PrefsFailure::InTheWay};

    auto file = std::make_unique<PrefsFile>();
    PrefsOpenResult opened = file->Open(path_, values, busyTimeoutMs);
    if (opened.error == PrefsOpenError::Damaged) {
        file.reset();
        values.clear();
        std::string aside = SetAside(path_, ec);
        if (aside.empty())
            return {PrefsOpenError::Unavailable,
                    "it is damaged (" + opened.reason + ") and cannot be moved aside: " + ec.message(),
                    FailureOf(ec)};
        Log::Error("Stored settings file \"" + path_ + "\" is damaged (" + opened.reason +
                   "); moved it to \"" + aside + "\" and started an empty store.");
        file = std::make_unique<PrefsFile>();
        opened = file->Open(path_, values, busyTimeoutMs);
    }
    if (opened.error != PrefsOpenError::None) {
        // A new file found damaged at once: something under it fails, so try again later.
        if (opened.failure == PrefsFailure::None) opened.failure = PrefsFailure::Io;
        return opened;
    }

    std::string error;
    syncer_ = WalSyncer::Start(path_, &error);
    if (!syncer_)
        return {PrefsOpenError::Unavailable, "cannot start the disk syncer: " + error, PrefsFailure::Io};
    file_ = std::move(file);
    file_->WaitWhile([this] { return syncer_ && syncer_->syncing(); });
    return {};
}

void PrefsStore::EnterMemory(PrefsFailure failure) {
    mode_ = failure == PrefsFailure::Permanent ? Mode::MemoryForRun
            : failure == PrefsFailure::Busy    ? Mode::WaitingForLock
                                               : Mode::Waiting;
    saidFailures_.set(static_cast<size_t>(failure));
    nextRetry_ = clock_() + retryInterval_;
}

// Unsaid only for a lock met the first time in a row: it is said when it is still there at the retry.
void PrefsStore::WriteFailed(bool busy, const std::string& why) {
    const bool said = mode_ == Mode::LockHeld || mode_ == Mode::WriteFailing;
    const Mode next = !busy ? Mode::WriteFailing : mode_ == Mode::Writing ? Mode::LockMet : Mode::LockHeld;
    nextWrite_ = clock_() + kWriteRetry;
    if (!said && next != Mode::LockMet)
        Log::Error("Stored settings could not be written to \"" + path_ + "\" (" + why +
                   "); the changes are kept and written at the next save.");
    mode_ = next;
}

// Where the file lasts only as long as the process, its lasting copy is what the game starts from; a file
// the page read back from its earlier whole copy is carried over to it instead.
void PrefsStore::AdoptLastingSettings() {
    std::optional<platform::LastingSettings> lasting = platform::ReadLastingSettings();
    if (!lasting) return;
    auto asChanges = [](const PrefsValues& values) {
        PrefsChanges changes;
        for (const auto& [key, value] : values)
            changes.emplace(key, value);
        return changes;
    };
    if (lasting->carryFolder) return HandOn(false, asChanges(values_));
    // The file is new (the folder is in memory): it takes the values so that later commits keep the better
    // of them; if it cannot, the game still plays from them and later commits write what changes.
    if (Status s = file_->Commit(true, asChanges(lasting->values)); !s.ok())
        Log::Error("Stored settings could not be copied into \"" + path_ + "\": " + s.message());
    values_ = std::move(lasting->values);
}

void PrefsStore::HandOn(bool clearAll, const PrefsChanges& changes) const {
    std::vector<platform::SettingChange> handed;
    handed.reserve(changes.size());
    for (const auto& [key, value] : changes) {
        auto keep = keeps_.find(key);
        const int better = keep == keeps_.end() ? 0 : keep->second == PrefsKeep::Highest ? 1 : -1;
        handed.push_back({key, value, better});
    }
    platform::KeepSettingChanges(clearAll, handed);
}

void PrefsStore::WriteLanded() {
    if (mode_ == Mode::LockHeld || mode_ == Mode::WriteFailing)
        Log::Info("Stored settings are written to \"" + path_ + "\" again.");
    mode_ = Mode::Writing;
    HandOn(clearPending_, pending_);
    pending_.clear();
    clearPending_ = false;
    syncer_->Request();
}

void PrefsStore::FallBackToMemory(const PrefsOpenResult& failed) {
    EnterMemory(failed.failure);
    Log::Error("Stored settings file \"" + path_ + "\" cannot be used (" + failed.reason +
               "); settings are kept in memory " +
               (WaitingForFile() ? "until it can be opened." : "for this run."));
}

// On success the file's values are merged under the memory's and every memory value is pending, so the
// next commit makes the file hold what the game sees.
bool PrefsStore::Reopen(bool now) {
    if (!WaitingForFile() || (!now && clock_() < nextRetry_)) return false;
    PrefsValues stored;
    PrefsOpenResult opened = OpenFile(stored, kRetryBusyTimeoutMs);
    if (opened.error != PrefsOpenError::None) {
        const bool said = saidFailures_.test(static_cast<size_t>(opened.failure));
        EnterMemory(opened.failure);
        if (!said)
            Log::Warning("Stored settings file \"" + path_ + "\" still cannot be used (" + opened.reason +
                         "); settings stay in memory " +
                         (WaitingForFile() ? "until it can be opened." : "for this run."));
        return false;
    }
    mode_ = Mode::Writing;
    Log::Info("Stored settings file \"" + path_ +
              "\" can be used again; the settings kept in memory are written to it.");
    if (!readWhole_) {
        // This run started from less than the file holds, so its values for the file's keys were never
        // right: the file's stay, and only keys it lacks are written.
        Log::Warning("Stored settings file \"" + path_ +
                     "\" could not be read whole at start-up; the values it holds are kept over this run's.");
        clearPending_ = false;
        for (const auto& [key, value] : stored) {
            values_.insert_or_assign(key, value);
            pending_.erase(key);
            kept_.insert(key);
        }
        readWhole_ = true;
    }
    for (const auto& [key, value] : values_)
        if (!kept_.contains(key)) pending_.insert_or_assign(key, value);
    if (!clearPending_)
        for (const auto& [key, value] : stored)
            if (!pending_.contains(key)) values_.emplace(key, value);
    return true;
}

// The folder or the file went away under the open connection, whose writes now reach no path.
void PrefsStore::Recreate() {
    Log::Warning("Stored settings file \"" + path_ +
                 "\" was removed while the game ran; it is created again with every setting the game holds.");
    syncer_.reset();
    file_.reset();
    PrefsValues stored;
    PrefsOpenResult opened = OpenFile(stored, kRetryBusyTimeoutMs);
    pending_.clear();
    for (const auto& [key, value] : values_)
        pending_.insert_or_assign(key, value);
    clearPending_ = true;
    if (opened.error != PrefsOpenError::None) FallBackToMemory(opened);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    if (!kept_.contains(key)) pending_.insert_or_assign(std::string(key), value);
}

void PrefsStore::SetIntKeeping(std::string_view key, int value, PrefsKeep keep) {
    keeps_.insert_or_assign(std::string(key), keep);
    if (auto held = values_.find(key); held != values_.end())
        value = keep == PrefsKeep::Highest ? std::max(value, held->second) : std::min(value, held->second);
    SetInt(key, value);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!kept_.contains(key)) pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearPending_ = true;
}

bool PrefsStore::Save() {
    return Write(false);
}

bool PrefsStore::Write(bool now) {
    if (file_ && file_->Lost()) Recreate();
    if (!file_ && !Reopen(now)) {
        // Kept while the file may still open: deletions made meanwhile must reach it too.
        if (!WaitingForFile()) {
            pending_.clear();
            clearPending_ = false;
        }
        return true;
    }
    if (!HasChanges()) return true;
    bool busy = false;
    Status written = file_->Commit(clearPending_, pending_, keeps_, &busy);
    if (!written) {
        WriteFailed(busy, written.message());
        return false;
    }
    WriteLanded();
    return true;
}

}  // namespace fl
