#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

namespace engine {

namespace {

// Stored type codes; a row's code decides how its value column reads back.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// Floats are kept as their 32-bit pattern so every value, -0 and NaN included, reads back
// bit for bit (SQLite's REAL drops NaN and may fold -0 into 0).
std::int64_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(std::int64_t stored) {
    const auto bits = static_cast<std::uint32_t>(stored);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql, Log& log, const std::string& path) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    log.Error("Prefs: " + path + ": " + (error ? error : sqlite3_errmsg(db)));
    sqlite3_free(error);
    return false;
}

}  // namespace

Prefs::Prefs(std::string path, Log& log, int busyMilliseconds) : path_(std::move(path)), log_(log) {
    if (path_ != ":memory:") {
        // The store's folder (the user's data folder on first run) is created on demand.
        std::error_code ec;
        const auto parent = std::filesystem::path(path_).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    Open(busyMilliseconds);
}

Prefs::~Prefs() {
    if (Dirty()) Save();
    StopWriter();
    Close();
}

void Prefs::SetAutosaveInBackground(bool on) {
    if (on == background_) return;
    if (!on) {
        FinishWrite(true);
        StopWriter();
    } else if (!writer_.joinable()) {
        stop_ = false;
        writer_ = std::thread([this] { Writer(); });
    }
    background_ = on;
}

void Prefs::StopWriter() {
    FinishWrite(true);
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void Prefs::Writer() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return start_ || stop_; });
        if (stop_ && !start_) return;
        start_ = false;
        lock.unlock();
        // The batch and the database are the main thread's again only once `written_` is set.
        std::string error = Commit(true);
        lock.lock();
        writeError_ = std::move(error);
        written_ = true;
        lock.unlock();
        wake_.notify_all();
    }
}

void Prefs::FinishWrite(bool wait) {
    if (!writing_) return;
    std::string error;
    {
        std::unique_lock lock(mutex_);
        if (!written_ && !wait) return;
        wake_.wait(lock, [this] { return written_; });
        written_ = false;
        error = std::move(writeError_);
        writeError_.clear();
    }
    writing_ = false;
    if (error.empty()) {
        ++commits_;
        return;
    }
    log_.Error(error);
    // The rows stay pending and are retried by the next save, unless changed again since.
    for (std::size_t i = 0; i < batchSize_; ++i) MarkDirty(batch_[i].first);
}

void Prefs::Close() {
    FinishWrite(true);
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::Open(int busyMilliseconds) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (!db_ && sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        Unusable(std::string("cannot open ") + path_ + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        return false;
    }
    // Another instance of the game may hold the file for a moment.
    sqlite3_busy_timeout(db_, busyMilliseconds);
    // A rollback journal synced on every commit: a commit is on disk when it returns, and a
    // crash at any point rolls back to the last commit on the next open.
    int code = SQLITE_OK;
    for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS prefs ("
                            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"}) {
        code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) break;
    }
    if (code != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
            // Held by another program: keep the handle and try again at the next autosave.
            locked_ = true;
            sqlite3_busy_timeout(db_, kRetryBusyMilliseconds);
            ReportProblem(path_ + " is locked by another program (" + why +
                          "); changes are kept in memory and saved once it is free");
            return false;
        }
        // Not a database, or unreadable: leave the file untouched and run from memory.
        Unusable(path_ + " is unusable (" + why + ")");
        return false;
    }
    sqlite3_busy_timeout(db_, kOpenBusyMilliseconds);
    if (!CheckIntegrity()) return false;
    const bool wasLocked = locked_;
    locked_ = false;
    Load();
    if (wasLocked) {
        log_.Warning("Prefs: " + path_ + " is free again; saving the changes kept in memory");
        problem_.clear();
        Save();
    }
    return true;
}

void Prefs::Unusable(const std::string& why) {
    ReportProblem(why + "; changes are kept in memory only");
    Close();
    locked_ = false;
}

void Prefs::ReportProblem(const std::string& text) {
    // A store that stays locked is retried quietly: the problem is said once.
    if (text == problem_) return;
    problem_ = text;
    problemShown_ = false;
    log_.Error("Prefs: " + text);
}

bool Prefs::CheckIntegrity() {
    std::string verdict;
    {
        Statement check(db_, "PRAGMA integrity_check");
        while (check && sqlite3_step(check.get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            if (text && verdict.empty()) verdict = text;
        }
        if (!check) verdict = sqlite3_errmsg(db_);
    }
    if (verdict == "ok") return true;
    // A damaged file (a broken index lets saves add duplicate rows): keep a copy for whoever
    // wants to look, read what the table still holds, and write it into a fresh file.
    std::error_code ec;
    const std::string copy = path_ + ".damaged";
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing, ec);
    std::map<std::string, Value> salvaged;
    {
        // NOT INDEXED reads the rows themselves, past a broken key index; later rows win.
        Statement rows(db_, "SELECT key, type, value FROM prefs NOT INDEXED ORDER BY rowid");
        while (rows && sqlite3_step(rows.get()) == SQLITE_ROW) {
            std::string key;
            Value value;
            if (ReadRow(rows.get(), key, value)) salvaged[key] = std::move(value);
        }
    }
    Close();
    std::filesystem::remove(path_, ec);
    std::filesystem::remove(path_ + "-journal", ec);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK ||
        !Exec(db_, "PRAGMA synchronous=FULL", log_, path_) ||
        !Exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", log_,
              path_)) {
        Unusable(path_ + " was damaged (" + verdict + ") and could not be made anew");
        values_ = std::move(salvaged);
        return false;
    }
    sqlite3_busy_timeout(db_, kOpenBusyMilliseconds);
    log_.Warning("Prefs: " + path_ + " was damaged (" + verdict + "); a copy is at " + copy +
                 "; started afresh with the " + std::to_string(salvaged.size()) + " values it still held");
    for (auto& [key, value] : salvaged) {
        if (values_.count(key)) continue;
        values_[key] = std::move(value);
        MarkDirty(key);
    }
    Save();
    return true;
}

// One stored row as a value; false (and logged) for a row that cannot be read back.
bool Prefs::ReadRow(sqlite3_stmt* row, std::string& key, Value& value) const {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (!keyText) return false;
    key.assign(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int type = sqlite3_column_int(row, 1);
    const std::int64_t number = sqlite3_column_int64(row, 2);
    switch (type) {
        case kInt:
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                log_.Warning("Prefs: ignoring out-of-range value of " + key);
                return false;
            }
            value = static_cast<int>(number);
            return true;
        case kFloat:
            value = BitsFloat(number);
            return true;
        case kString: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            const int bytes = sqlite3_column_bytes(row, 2);
            value = text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
            return true;
        }
        default:
            log_.Warning("Prefs: ignoring " + key + " of unknown type");
            return false;
    }
}

void Prefs::Load() {
    Statement select(db_, "SELECT key, type, value FROM prefs");
    if (!select) {
        log_.Error("Prefs: cannot read " + path_ + ": " + sqlite3_errmsg(db_));
        return;
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key;
        Value value;
        // A value the game wrote while the store was locked is newer than the stored one.
        if (ReadRow(select.get(), key, value) && !IsDirty(key)) values_[key] = std::move(value);
    }
    if (rc != SQLITE_DONE) log_.Error("Prefs: reading " + path_ + " failed: " + sqlite3_errmsg(db_));
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Prefs::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(key, std::move(value)).first;
        MarkDirty(key);
    } else if (it->second != value) {
        // Rewriting the same value (a per-frame write that did not change) leaves nothing to save.
        it->second = std::move(value);
        MarkDirty(key);
    }
    if (observer_) observer_(key, it->second);
}

bool Prefs::Save() {
    FinishWrite(true);
    if (dirtyCount_ == 0) return true;
    if (locked_ && !Open(kRetryBusyMilliseconds)) return false;
    if (dirtyCount_ == 0) return true;
    if (!db_) {
        log_.Error("Prefs: cannot save to " + path_ + ": the store is not open");
        return false;
    }
    // Written straight from the store's maps: nothing is copied.
    const std::string error = Commit(false);
    if (!error.empty()) {
        // The changes stay pending in memory and are retried by the next save.
        log_.Error(error);
        return false;
    }
    for (auto& entry : dirty_) entry.second = false;
    dirtyCount_ = 0;
    ++commits_;
    return true;
}

void Prefs::TakeBatch() {
    batchSize_ = 0;
    for (auto& [key, dirty] : dirty_) {
        if (!dirty) continue;
        dirty = false;
        const auto found = values_.find(key);
        if (found == values_.end()) continue;
        if (batchSize_ == batch_.size()) batch_.emplace_back();
        // Assigned into the reused rows: no allocation once they have grown.
        batch_[batchSize_].first = key;
        batch_[batchSize_].second = found->second;
        ++batchSize_;
    }
    dirtyCount_ = 0;
}

std::string Prefs::Commit(bool fromBatch) {
    auto failed = [this](const std::string& what) {
        std::string error = what + sqlite3_errmsg(db_);
        // Nothing half-written stays: the rows are retried whole.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return "Prefs: " + path_ + ": " + sqlite3_errmsg(db_);
    if (!upsert_)
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                           &upsert_, nullptr);
    if (!upsert_) return failed("Prefs: saving to " + path_ + " failed: ");
    auto row = [&](const std::string& key, const Value& v) {
        sqlite3_stmt* s = upsert_;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* n = std::get_if<int>(&v)) {
            sqlite3_bind_int(s, 2, kInt);
            sqlite3_bind_int64(s, 3, *n);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(s, 2, kFloat);
            sqlite3_bind_int64(s, 3, FloatBits(*f));
        } else {
            const std::string& text = std::get<std::string>(v);
            sqlite3_bind_int(s, 2, kString);
            sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        return sqlite3_step(s) == SQLITE_DONE;
    };
    bool ok = true;
    if (fromBatch) {
        for (std::size_t i = 0; ok && i < batchSize_; ++i) ok = row(batch_[i].first, batch_[i].second);
    } else {
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            if (!it->second) continue;
            const auto found = values_.find(it->first);
            if (found != values_.end()) ok = row(it->first, found->second);
        }
    }
    if (!ok) {
        const std::string error = "Prefs: saving to " + path_ + " failed: " + sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    // Left reset, so it holds nothing open between saves.
    sqlite3_reset(upsert_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("Prefs: " + path_ + ": ");
    return "";
}

void Prefs::MarkDirty(const std::string& key) {
    bool& dirty = dirty_[key];
    if (!dirty) ++dirtyCount_;
    dirty = true;
}

bool Prefs::IsDirty(const std::string& key) const {
    const auto it = dirty_.find(key);
    return it != dirty_.end() && it->second;
}

void Prefs::Tick(double realtime) {
    FinishWrite(false);
    // A problem found while the engine was being built was logged before any sink listened;
    // the first frame, once the game's sinks are attached, says it again.
    if (!problem_.empty() && !problemShown_) {
        problemShown_ = true;
        log_.Error("Prefs: " + problem_);
    }
    if (locked_ && realtime - lastSave_ >= kAutosaveSeconds) {
        lastSave_ = realtime;
        Open(kRetryBusyMilliseconds);
        return;
    }
    if (!Dirty() || realtime - lastSave_ < kAutosaveSeconds) return;
    // Counted from the attempt, so a failing disk is retried every few seconds, not every frame.
    lastSave_ = realtime;
    if (writing_) return;  // the last one is still being written: the next period takes these
    if (!background_ || !db_ || locked_) {
        Save();
        return;
    }
    TakeBatch();
    writing_ = true;
    {
        std::lock_guard lock(mutex_);
        start_ = true;
    }
    wake_.notify_all();
}

}  // namespace engine
