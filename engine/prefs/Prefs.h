#pragma once
// The preference store: 32-bit ints, floats and strings by key, on SQLite.
// Reads and writes go to memory; Save() writes every change since the last save in one
// transaction, durable when it returns. The engine also saves on pause, quit, scene loads and
// at most every few seconds of real time while changes are pending, so a write made every
// frame costs no disk write per frame. A crash loses at most the writes since the last save;
// the file is never torn (SQLite's journal).

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class Prefs {
public:
    using Value = std::variant<int, float, std::string>;
    using Observer = std::function<void(const std::string& key, const Value& value)>;

    // `path` is a database file, or ":memory:" for a store that lives only in memory.
    // `busyMilliseconds` is how long opening waits for another program holding the file.
    Prefs(std::string path, Log& log, int busyMilliseconds = kOpenBusyMilliseconds);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;
    ~Prefs();

    // A missing key, or one stored with another type, reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Writes pending changes durably; returns false (and logs) if the disk write failed.
    bool Save();
    // Pending changes, those of an autosave still being written included.
    bool Dirty() const { return dirtyCount_ > 0 || writing_; }
    // Commits written to the file since the store was made.
    long long Commits() const { return commits_; }
    // Periodic flush, called by the engine once per frame with the real time.
    void Tick(double realtime);
    static constexpr double kAutosaveSeconds = 5.0;
    // Autosaves written by a thread of the store's own, so a frame never waits for the disk
    // (a commit's syncs take milliseconds); the frame after a write finishes takes its result.
    // Save(), pauses and closing still write before they return. Off by default: headless runs
    // keep every save in their frame.
    void SetAutosaveInBackground(bool on);

    // Called after every write (the trace records them).
    void SetObserver(Observer observer) { observer_ = std::move(observer); }
    const std::string& Path() const { return path_; }

    // Why the store is not saving to its file (unusable, locked by another program), for the
    // screen; empty while it works. A locked store is retried at every autosave and on Save().
    const std::string& Problem() const { return problem_; }
    bool Locked() const { return locked_; }
    static constexpr int kOpenBusyMilliseconds = 2000;
    static constexpr int kRetryBusyMilliseconds = 50;

private:
    void Set(const std::string& key, Value value);
    void MarkDirty(const std::string& key);
    bool IsDirty(const std::string& key) const;
    // Opens (or retries) the database; false while it is locked or unusable.
    bool Open(int busyMilliseconds);
    // A failed integrity check (run at every open: the table is small) rebuilds the file from
    // its readable rows, keeping a copy of the damaged one.
    bool CheckIntegrity();
    bool ReadRow(sqlite3_stmt* row, std::string& key, Value& value) const;
    void Load();
    void ReportProblem(const std::string& text);
    void Unusable(const std::string& why);
    // Closes the database with the statements prepared on it.
    void Close();
    // Writes the pending rows (from the store's maps, or the batch an autosave took) in one
    // transaction; the error text is empty on success. From the batch it touches only the
    // database and the batch, so the writer thread may run it.
    std::string Commit(bool fromBatch);
    // Moves the pending rows into `batch_` (their keys no longer pending).
    void TakeBatch();
    void Writer();
    // Waits for the autosave being written and takes its result (logs a failure and marks its
    // rows pending again).
    void FinishWrite(bool wait);
    void StopWriter();

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    // The save's statement, prepared once per open database: autosaves come every few seconds.
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value> values_;
    // Keys changed since the last save (true); a saved key keeps its entry, false, so a value
    // rewritten every frame does not allocate one after each save.
    std::map<std::string, bool> dirty_;
    std::size_t dirtyCount_ = 0;
    long long commits_ = 0;
    Observer observer_;
    double lastSave_ = 0;
    std::string problem_;
    bool problemShown_ = false;
    bool locked_ = false;

    // The background autosave: `batch_` (reused) holds the rows being written while `writing_`;
    // the writer sets `written_` with `writeError_` when done. Shared fields are guarded by
    // `mutex_`; the database is touched by one thread at a time (the writer only while
    // `writing_`).
    bool background_ = false;
    bool writing_ = false;
    std::vector<std::pair<std::string, Value>> batch_;
    std::size_t batchSize_ = 0;
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool start_ = false, written_ = false, stop_ = false;
    std::string writeError_;
};

}  // namespace engine
