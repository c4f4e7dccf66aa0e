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
    Open(settings);
}

PrefsStore::~PrefsStore() {
    Save();
    syncer_.reset();
    file_.reset();
}

void PrefsStore::Open(const PrefsSettings& settings) {
    if (settings.inMemory) return;
    fs::path dir(settings.directory);
    path_ = (dir / settings.fileName).string();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return FallBackToMemory("its directory cannot be created: " + ec.message());
    }
    if (fs::is_directory(path_, ec)) return FallBackToMemory("a directory is in its place");
    OpenFile();
}

void PrefsStore::OpenFile() {
    auto file = std::make_unique<PrefsFile>();
    PrefsOpenResult opened = file->Open(path_, values_);
    if (opened.error == PrefsOpenError::Damaged) {
        file.reset();
        values_.clear();
        std::error_code ec;
        std::string aside = SetAside(path_, ec);
        if (aside.empty())
            return FallBackToMemory("it is damaged (" + opened.reason +
                                    ") and cannot be moved aside: " + ec.message());
        Log::Error("Stored settings file \"" + path_ + "\" is damaged (" + opened.reason +
                   "); moved it to \"" + aside + "\" and started an empty store.");
        file = std::make_unique<PrefsFile>();
        opened = file->Open(path_, values_);
    }
    if (opened.error != PrefsOpenError::None) {
        std::error_code ec;
        if (values_.empty() && fs::exists(path_, ec)) PrefsFile().Read(path_, values_);
        return FallBackToMemory(opened.reason);
    }

    std::string error;
    syncer_ = WalSyncer::Start(path_, &error);
    if (!syncer_) return FallBackToMemory("cannot start the disk syncer: " + error);
    file_ = std::move(file);
}

void PrefsStore::FallBackToMemory(const std::string& reason) {
    Log::Error("Stored settings file \"" + path_ + "\" cannot be used (" + reason +
               "); settings are kept in memory for this run.");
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
    if (!file_) {
        pending_.clear();
        clearPending_ = false;
        return true;
    }
    if (pending_.empty() && !clearPending_) return true;
    Status written = file_->Commit(clearPending_, pending_);
    if (!written) {
        if (!writeFailureLogged_)
            Log::Error("Stored settings could not be written to \"" + path_ + "\" (" + written.message() +
                       "); the changes are kept and written at the next save.");
        writeFailureLogged_ = true;
        return false;
    }
    if (writeFailureLogged_) Log::Info("Stored settings are written to \"" + path_ + "\" again.");
    writeFailureLogged_ = false;
    pending_.clear();
    clearPending_ = false;
    syncer_->Request();
    return true;
}

}  // namespace fl
