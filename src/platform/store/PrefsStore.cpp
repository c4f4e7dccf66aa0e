#include "platform/store/PrefsStore.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/PrefsFile.h"
#include "platform/store/WalSyncer.h"

namespace fl {
namespace {

namespace fs = std::filesystem;

// A retry runs inside a frame: it gives up on a lock soon and tries again at the next interval.
constexpr int kStartBusyTimeoutMs = 2000;
constexpr int kRetryBusyTimeoutMs = 50;

unsigned Bit(PrefsFailure failure) {
    return 1u << static_cast<unsigned>(failure);
}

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
    directory_ = settings.directory;
    path_ = (fs::path(settings.directory) / settings.fileName).string();
    retryInterval_ = settings.retryInterval;
    clock_ = settings.clock ? std::move(settings.clock) : [] { return std::chrono::steady_clock::now(); };
    PrefsOpenResult opened = OpenFile(values_, kStartBusyTimeoutMs);
    if (opened.error != PrefsOpenError::None) FallBackToMemory(opened);
}

PrefsStore::~PrefsStore() {
    Save();
    syncer_.reset();
    file_.reset();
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
    if (fs::is_directory(path_, ec))
        return {PrefsOpenError::Unavailable, "a directory is in its place", PrefsFailure::InTheWay};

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
        if (values.empty() && fs::exists(path_, ec)) PrefsFile().Read(path_, values);
        // A new file found damaged at once: something under it fails, so try again later.
        if (opened.failure == PrefsFailure::None) opened.failure = PrefsFailure::Io;
        return opened;
    }

    std::string error;
    syncer_ = WalSyncer::Start(path_, &error);
    if (!syncer_)
        return {PrefsOpenError::Unavailable, "cannot start the disk syncer: " + error, PrefsFailure::Io};
    file_ = std::move(file);
    return {};
}

void PrefsStore::FallBackToMemory(const PrefsOpenResult& failed) {
    retrying_ = failed.failure != PrefsFailure::Permanent;
    loggedFailures_ |= Bit(failed.failure);
    nextRetry_ = clock_() + retryInterval_;
    Log::Error("Stored settings file \"" + path_ + "\" cannot be used (" + failed.reason +
               "); settings are kept in memory " + (retrying_ ? "until it can be opened." : "for this run."));
}

// On success the file's values are merged under the memory's and every memory value is pending, so the
// next commit makes the file hold what the game sees.
bool PrefsStore::Reopen() {
    if (!retrying_ || clock_() < nextRetry_) return false;
    PrefsValues stored;
    PrefsOpenResult opened = OpenFile(stored, kRetryBusyTimeoutMs);
    if (opened.error != PrefsOpenError::None) {
        retrying_ = opened.failure != PrefsFailure::Permanent;
        nextRetry_ = clock_() + retryInterval_;
        if (!(loggedFailures_ & Bit(opened.failure)))
            Log::Warning("Stored settings file \"" + path_ + "\" still cannot be used (" + opened.reason +
                         "); settings stay in memory " +
                         (retrying_ ? "until it can be opened." : "for this run."));
        loggedFailures_ |= Bit(opened.failure);
        return false;
    }
    retrying_ = false;
    reopened_ = true;
    for (const auto& [key, value] : values_)
        pending_.insert_or_assign(key, value);
    if (!clearPending_)
        for (const auto& [key, value] : stored)
            if (!pending_.contains(key)) values_.emplace(key, value);
    return true;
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
    pending_.insert_or_assign(std::string(key), value);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearPending_ = true;
}

bool PrefsStore::Save() {
    if (!file_ && !Reopen()) {
        // Kept while the file may still open: deletions made meanwhile must reach it too.
        if (!retrying_) {
            pending_.clear();
            clearPending_ = false;
        }
        return true;
    }
    if (pending_.empty() && !clearPending_ && !reopened_) return true;
    Status written = file_->Commit(clearPending_, pending_);
    if (!written) {
        if (!writeFailureLogged_)
            Log::Error("Stored settings could not be written to \"" + path_ + "\" (" + written.message() +
                       "); the changes are kept and written at the next save.");
        writeFailureLogged_ = true;
        return false;
    }
    if (reopened_)
        Log::Info("Stored settings file \"" + path_ +
                  "\" can be used again; the settings kept in memory are written to it.");
    else if (writeFailureLogged_)
        Log::Info("Stored settings are written to \"" + path_ + "\" again.");
    reopened_ = false;
    writeFailureLogged_ = false;
    pending_.clear();
    clearPending_ = false;
    syncer_->Request();
    return true;
}

}  // namespace fl
