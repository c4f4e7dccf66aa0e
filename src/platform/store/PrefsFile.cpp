#include "platform/store/PrefsFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string_view>

#include "platform/core/Log.h"

namespace fl {
namespace {

// A frame that finds the syncer holding the write lock waits this long at most (it holds it for one fsync).
constexpr int kBusyTimeoutMs = 2000;
constexpr int kQuickRetries = 3;

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

PrefsFailure FailureOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return PrefsFailure::Full;
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
            return PrefsFailure::Io;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return PrefsFailure::Busy;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return PrefsFailure::Access;
        default:
            return PrefsFailure::Permanent;
    }
}

std::string_view ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string_view();
}

}  // namespace

void PrefsFile::StatementDeleter::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

// close_v2 lets the statements, destroyed after this body, finalize before the connection really closes.
PrefsFile::~PrefsFile() {
    sqlite3_close_v2(db_);
}

PrefsOpenResult PrefsFile::Fail(int rc, const std::string& what) const {
    std::string reason = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if (IsDamage(rc)) return {PrefsOpenError::Damaged, reason};
    return {PrefsOpenError::Unavailable, reason, FailureOf(rc)};
}

PrefsFile::Statement PrefsFile::Prepare(const char* sql, int& rc) const {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Statement(s);
}

int PrefsFile::Run(sqlite3_stmt* statement) const {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// The file is data from outside: a link is never followed, and nothing stored in it (a trigger, a view, a
// function in its schema) runs.
PrefsOpenResult PrefsFile::Connect(const std::string& path, const std::string& name, int flags) {
    path_ = path;
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    for (auto [option, on] :
         {std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1}, std::pair{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
          std::pair{SQLITE_DBCONFIG_ENABLE_VIEW, 0}, std::pair{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0}})
        sqlite3_db_config(db_, option, on, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return {};
}

PrefsOpenResult PrefsFile::ReadRows(PrefsValues& values, bool& hasTable) {
    if (auto r = CheckHealth(); r.error != PrefsOpenError::None) return r;
    if (auto r = CheckSchema(hasTable); r.error != PrefsOpenError::None) return r;
    return hasTable ? Load(values) : PrefsOpenResult{};
}

PrefsOpenResult PrefsFile::Open(const std::string& path, PrefsValues& values, int busyTimeoutMs) {
    bool hasTable = false;
    if (auto r = Connect(path, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        r.error != PrefsOpenError::None)
        return r;
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    if (auto r = ReadRows(values, hasTable); r.error != PrefsOpenError::None) return r;
    if (sqlite3_db_readonly(db_, "main") == 1)
        return {PrefsOpenError::Unavailable, "the file is read-only", PrefsFailure::Access};
    PrefsOpenResult r = PrepareForWriting(!hasTable, busyTimeoutMs);
    // Another copy may have made the table first, and written to it since.
    if (!hasTable && r.error == PrefsOpenError::None) r = Load(values);
    // From here on a lock held by another process fails the write at once (see WaitWhile).
    sqlite3_busy_timeout(db_, 0);
    struct stat st {};
    if (r.error == PrefsOpenError::None && lstat(path.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    return r;
}

void PrefsFile::WaitWhile(std::function<bool()> ours) {
    ours_ = std::move(ours);
    sqlite3_busy_handler(
        db_,
        [](void* self, int attempts) {
            auto* file = static_cast<PrefsFile*>(self);
            if (attempts == 0) file->oursSeenAt_ = 0;
            if (file->ours_ && file->ours_()) {
                file->oursSeenAt_ = attempts;
                sqlite3_sleep(1);
                return attempts < kBusyTimeoutMs ? 1 : 0;
            }
            // Quick retries right away and right after the syncer let go: a lock let go a moment ago can
            // still fail a write that began on the snapshot before it (SQLite reports that as busy too), and
            // the syncer may have let go between our failed try and this look. One more try finds it free; a
            // lock that is still there is another process's, and the write fails at once.
            return attempts - file->oursSeenAt_ < kQuickRetries ? 1 : 0;
        },
        this);
}

bool PrefsFile::Lost() const {
    struct stat st {};
    if (lstat(path_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    return st.st_dev != device_ || st.st_ino != inode_;
}

// A read-only folder cannot hold the shared-memory file that reading a log-mode file needs, so the file and
// its log are copied to a private folder and read there (SQLite replays the log into the copy). Without a
// place for the copy, "immutable" reads the file alone.
PrefsOpenResult PrefsFile::Read(const std::string& path, PrefsValues& values, bool& complete) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool hasLog = fs::file_size(path + "-wal", ec) > 0 && !ec;
    bool hasTable = false;
    std::string scratch = (fs::temp_directory_path(ec) / "fl-prefs-read-XXXXXX").string();
    if (!ec && mkdtemp(scratch.data())) {
        const std::string copy = scratch + "/prefs.db";
        fs::copy_file(path, copy, ec);
        if (!ec && hasLog) fs::copy_file(path + "-wal", copy + "-wal", ec);
        PrefsOpenResult r{PrefsOpenError::Unavailable, "cannot copy the file to read it: " + ec.message(),
                          PrefsFailure::Io};
        if (!ec && (r = Connect(path, copy, SQLITE_OPEN_READWRITE)).error == PrefsOpenError::None)
            r = ReadRows(values, hasTable);
        sqlite3_close(db_);
        db_ = nullptr;
        fs::remove_all(scratch, ec);
        complete = r.error == PrefsOpenError::None;
        if (complete) return r;
        values.clear();
    }
    complete = !hasLog;
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += "?immutable=1";
    if (auto r = Connect(path, uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI); r.error != PrefsOpenError::None)
        return r;
    return ReadRows(values, hasTable);
}

// A whole-file check costs little for a few rows and finds truncation and garbage pages that a plain read of
// the table might step over.
PrefsOpenResult PrefsFile::CheckHealth() {
    int rc = SQLITE_OK;
    Statement check = Prepare("PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return Fail(rc, "cannot read the file");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return Fail(rc, "cannot read the file");
    std::string_view verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return {PrefsOpenError::Damaged, "integrity check failed: " + std::string(verdict)};
    return {};
}

PrefsOpenResult PrefsFile::CheckSchema(bool& hasTable) {
    int rc = SQLITE_OK;
    Statement columns = Prepare("SELECT name, type, pk FROM pragma_table_info('prefs')", rc);
    if (rc != SQLITE_OK) return Fail(rc, "cannot read the schema");
    struct Column {
        std::string_view name, type;
        int pk;
    };
    constexpr Column kExpected[] = {{"key", "TEXT", 1}, {"value", "INTEGER", 0}};
    size_t n = 0;
    bool matches = true;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const Column* want = n < std::size(kExpected) ? &kExpected[n] : nullptr;
        matches = matches && want && ColumnText(columns.get(), 0) == want->name &&
                  ColumnText(columns.get(), 1) == want->type &&
                  sqlite3_column_int(columns.get(), 2) == want->pk;
        ++n;
    }
    if (rc != SQLITE_DONE) return Fail(rc, "cannot read the schema");
    if (n > 0 && (!matches || n != std::size(kExpected)))
        return {PrefsOpenError::Damaged, "the settings table has unexpected columns"};
    hasTable = n > 0;

    // Anything else (a table, an index, a trigger, a view) is not ours: a new file holds nothing, ours holds
    // the one table.
    Statement others =
        Prepare("SELECT type, name FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'prefs')", rc);
    if (rc != SQLITE_OK) return Fail(rc, "cannot read the schema");
    rc = sqlite3_step(others.get());
    if (rc == SQLITE_ROW) {
        if (!hasTable)
            return {PrefsOpenError::Damaged, "the database holds other tables but no settings table"};
        return {PrefsOpenError::Damaged, "the database holds something besides the settings table: " +
                                             std::string(ColumnText(others.get(), 0)) + " \"" +
                                             std::string(ColumnText(others.get(), 1)) + "\""};
    }
    if (rc != SQLITE_DONE) return Fail(rc, "cannot read the schema");
    return {};
}

PrefsOpenResult PrefsFile::Load(PrefsValues& values) {
    int rc = SQLITE_OK;
    Statement rows = Prepare("SELECT key, value FROM prefs", rc);
    if (rc != SQLITE_OK) return Fail(rc, "cannot read the settings");
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        // A key stored as bytes reads as the same text as ours but is another row, one the game never
        // writes: read, it would shadow the real value at every start.
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
            Log::Warning("A stored setting in \"" + path_ + "\" has a key that is not text and was ignored.");
            continue;
        }
        std::string key(ColumnText(rows.get(), 0));
        sqlite3_int64 v = sqlite3_column_int64(rows.get(), 1);
        if (sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max()) {
            Log::Warning("Stored setting \"" + key + "\" in \"" + path_ +
                         "\" is not a whole number in range and was ignored.");
            continue;
        }
        values[key] = static_cast<int>(v);
    }
    if (rc != SQLITE_DONE) return Fail(rc, "cannot read the settings");
    return {};
}

PrefsOpenResult PrefsFile::PrepareForWriting(bool createTable, int busyTimeoutMs) {
    int rc = SQLITE_OK;
    Statement mode = Prepare("PRAGMA journal_mode=WAL", rc);
    // The switch needs the file to itself, and SQLite reports another connection's lock at once rather
    // than wait for it (waiting could deadlock): copies started together on a new file meet here.
    for (int waited = 0; rc == SQLITE_OK; waited += 5) {
        rc = sqlite3_step(mode.get());
        if ((rc & 0xff) != SQLITE_BUSY || waited >= busyTimeoutMs) break;
        sqlite3_reset(mode.get());
        rc = SQLITE_OK;
        sqlite3_sleep(5);
    }
    if (rc != SQLITE_ROW) return Fail(rc, "cannot switch to a write-ahead log");
    if (ColumnText(mode.get(), 0) != "wal")
        return {
            PrefsOpenError::Unavailable,
            "cannot switch to a write-ahead log (mode stays " + std::string(ColumnText(mode.get(), 0)) + ")",
            PrefsFailure::Permanent};
    mode.reset();
    // The syncer checkpoints; here a commit must stay a plain write.
    sqlite3_wal_autocheckpoint(db_, 0);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "cannot set the sync mode");
    if (createTable) {
        // Copies started together on a new folder all find no table: whichever creates it first, the others
        // find it made once they hold the write lock, and check it as if they had read it at the start.
        rc = sqlite3_exec(
            db_,
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
            "PRAGMA user_version = 1;"
            "COMMIT;",
            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            PrefsOpenResult r = Fail(rc, "cannot create the settings table");
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
        bool hasTable = false;
        if (auto r = CheckSchema(hasTable); r.error != PrefsOpenError::None) return r;
    }
    struct {
        Statement& slot;
        const char* sql;
    } statements[] = {
        {begin_, "BEGIN IMMEDIATE"},
        {commit_, "COMMIT"},
        {rollback_, "ROLLBACK"},
        {upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value"},
        // A value that is not a whole number in range was never read, so it has nothing to keep.
        {upsertHighest_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = CASE WHEN "
         "typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 THEN max(value, "
         "excluded.value) "
         "ELSE excluded.value END"},
        {upsertLowest_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = CASE WHEN "
         "typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 THEN min(value, "
         "excluded.value) "
         "ELSE excluded.value END"},
        {erase_, "DELETE FROM prefs WHERE key = ?1"},
        {eraseAll_, "DELETE FROM prefs"},
    };
    for (auto& s : statements) {
        s.slot = Prepare(s.sql, rc);
        if (rc != SQLITE_OK) return Fail(rc, "cannot prepare the writes");
    }
    return {};
}

Status PrefsFile::Commit(bool clearAll, const PrefsChanges& changes, const PrefsKeeps& keeps, bool* busy) {
    int rc = Run(begin_.get());
    if (rc == SQLITE_OK && clearAll) rc = Run(eraseAll_.get());
    for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
        const auto& [key, value] = *it;
        auto keep = keeps.find(key);
        sqlite3_stmt* s = !value                               ? erase_.get()
                          : keep == keeps.end()                ? upsert_.get()
                          : keep->second == PrefsKeep::Highest ? upsertHighest_.get()
                                                               : upsertLowest_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) sqlite3_bind_int(s, 2, *value);
        rc = Run(s);
    }
    if (rc == SQLITE_OK) rc = Run(commit_.get());
    if (rc == SQLITE_OK) return Status::Ok();
    std::string reason = sqlite3_errmsg(db_);
    if (busy) *busy = FailureOf(rc) == PrefsFailure::Busy;
    if (!sqlite3_get_autocommit(db_)) Run(rollback_.get());
    return Status::Fail(reason);
}

}  // namespace fl
